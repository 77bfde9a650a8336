/*
 * Builds the grid-size dialog in code and turns its entry into the shared design grid size in
 * twips. The constructor lays out a label, a text box and OK and Cancel buttons, and wires the two
 * buttons' clicks. OK checks the text, stores the result in gridsize, has the current canvas
 * redraw its grid and unloads the dialog instance. Cancel and the window's close button both just
 * unload it, so gridsize is left as it was.
 */
#include "optionsform.h"

#include "form1.h"

#include "module1.h"
#include "dialogs.h"
#include "pictures.h"
#include "vbconv.h"

#include <QCloseEvent>
#include <QLineEdit>

using namespace Module1;
using rt::ControlType;

optionsform::optionsform() : rt::Form(QStringLiteral("optionsform"))
{
    setCaption(QStringLiteral("Korvel DataBase - Options"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setClientSize(4680, 3195);

    Label1 = std::make_unique<rt::Control>(ControlType::Label, QStringLiteral("Label1"), -1, this);
    Label1->setFontName(QStringLiteral("MS Sans Serif"));
    Label1->setFontSize(8.25f);
    Label1->setFontBold(true);
    Label1->setCaption(QStringLiteral("Design Grid Size (pixels)"));
    Label1->Move(420, 360, 2235, 255);
    gridsizetext = std::make_unique<rt::Control>(ControlType::TextBox, QStringLiteral("gridsizetext"), -1, this);
    gridsizetext->Move(2760, 300, 615, 375);
    optionsok = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("optionsok"), -1, this);
    optionsok->setCaption(QStringLiteral("&OK"));
    optionsok->Move(840, 2460, 1155, 435);
    optionscancel = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("optionscancel"), -1, this);
    optionscancel->setCaption(QStringLiteral("&Cancel"));
    optionscancel->Move(2520, 2460, 1155, 435);
    for (rt::Control *c : {Label1.get(), gridsizetext.get(), optionsok.get(), optionscancel.get()})
        c->setVisible(true);
    optionsok->onClick = [this] { optionsok_Click(); };
    optionscancel->onClick = [this] { optionscancel_Click(); };
    // Marks OK as the default button, so pressing Enter in the text box confirms the entry.
    optionsok->widget()->setProperty("default", true);
    setDialogButtons(optionsok.get(), optionscancel.get());
    centreOnScreen();
}

QString optionsform::badEntryMessage()
{
    // What OK takes: any number of pixels that comes to a whole twip or
    // more, and the standard grid for a number above 1500, an empty box or 0.
    return QStringLiteral("The grid size is a number of pixels above 1/30 (a pixel is 15 twips, and the grid needs "
                          "at least 1 twip). A number above 1500, an empty box or 0 gives the standard grid of "
                          "400 twips.");
}

void optionsform::optionsok_Click()
{
    const QString t = gridsizetext->Text();
    qint16 size;
    // An empty box or the text "0" takes the standard 400 twips before any parsing is done.
    if (t == QLatin1String("0") || t.isEmpty()) {
        size = 400;
    } else {
        const double v = vb::Val(t);
        // A value above 1500 falls back to 400 instead of being refused. The cap also keeps the
        // product at most 1500 × 15 = 22500 twips, inside qint16's range.
        if (v > 1500) {
            size = 400;
        } else {
            // For example, "2" gives 2 × 15 = 30 twips, and "-1" gives -15.
            const auto twips = vb::CInt(v * 15);
            // A conversion that gives no value is refused, and so is a result under one twip, as
            // from zero or negative input.
            if (!twips || *twips < 1) {
                // A grid below one twip cannot be laid out; the dialog says
                // what it takes and keeps the entry for correcting.
                rt::MsgBox(badEntryMessage());
                if (auto *e = qobject_cast<QLineEdit *>(gridsizetext->widget())) {
                    e->selectAll();
                    e->setFocus();
                }
                return;
            }
            size = *twips;
        }
    }
    // gridsize is set before redrawgrid is called, so the redraw uses the new spacing. With no
    // current canvas the value is only stored.
    gridsize = size;
    if (Form1 *canvas = Form1::current())
        canvas->redrawgrid();
    optionsformInstance::unload();
}

void optionsform::optionscancel_Click()
{
    optionsformInstance::unload();
}

void optionsform::closeEvent(QCloseEvent *e)
{
    // Ignoring the event leaves the closing to unload, so the title-bar close button acts exactly
    // like Cancel.
    e->ignore();
    optionscancel_Click();
}
