/*
 * The long-text editor copies one multi-line text of the loaded data-entry form into a large box,
 * and on Close writes it back unless the box is locked. Every method finds that text through
 * editedText, so nothing is read or written when Form2 is not loaded. The close box accepts the
 * close and unloads without writing anything back.
 */
#include "form4.h"

#include "form2.h"

#include "module1.h"
#include "pictures.h"

#include <QCloseEvent>

using rt::ControlType;

namespace {

// Gives null when Form2 is not loaded, or when its mltext1 has nothing at Module1::mltextindex;
// the callers then skip their work.
rt::Control *editedText()
{
    Form2 *form = Form2Instance::ifLoaded();
    return form ? form->mltext1(Module1::mltextindex) : nullptr;
}

} // namespace

Form4::Form4() : rt::Form(QStringLiteral("Form4"))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Korvel DataBase"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);
    setClientSize(6300, 5640);

    mltextlarge = std::make_unique<rt::Control>(ControlType::TextBox, QStringLiteral("mltextlarge"), -1, this,
                                                rt::ControlStyle{true});
    mltextlarge->Move(120, 120, 5355, 5415);
    mltextlarge->setVisible(true);
    closemltext = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("closemltext"), -1, this);
    closemltext->setCaption(QStringLiteral("Close"));
    closemltext->setToolTipText(QStringLiteral("Return to database and update"));
    closemltext->Move(5580, 5220, 675, 315);
    closemltext->setVisible(true);
    closemltext->onClick = [this] { closemltext_Click(); };
    centreOnScreen();
}

void Form4::Form_Load()
{
    // The editor takes typing where the form's own text does: in VIEW it
    // shows the text to read, select and copy, but not to change.
    if (rt::Control *text = editedText()) {
        mltextlarge->setText(text->Text());
        mltextlarge->setLocked(text->Locked());
    }
}

void Form4::closemltext_Click()
{
    // A locked box, which means the form's own text was locked at load, never writes back, so a
    // text shown in VIEW stays as it was.
    if (rt::Control *text = editedText(); text && !mltextlarge->Locked())
        text->setText(mltextlarge->Text());
    Form4Instance::unload();
}

void Form4::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Unloads only when this window is the loaded instance, so closing any other Form4 object
    // leaves the loaded one alone.
    if (Form4Instance::ifLoaded() == this)
        Form4Instance::unload();
}
