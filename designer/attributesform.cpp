/*
 * The designer's attributes dialog edits the text, size, font, colour, picture, data field name
 * and list contents of a new control, or of the control selected on the canvas (Form1). On opening
 * it either clears the shared values for a new control or fills its boxes from the selection by
 * kind. Then it disables each box whose want flag in Module1 is 0. OK runs its checks in a fixed
 * order and stops at the first failure with a message. When every check passes, it writes the
 * results to Module1's shared values and unloads. Cancel keeps only storable values and sets
 * attrcancel to -1. Font and colour choices stay in the canvas's common dialog.
 */
#include "attributesform.h"

#include "form1.h"
#include "placingrules.h"

#include "tabledef.h"
#include "kinds.h"
#include "module1.h"
#include "canvasstate.h"
#include "projectfile.h"
#include "quotedvalue.h"
#include "commondialog.h"
#include "dialogs.h"
#include "pictures.h"
#include "vbconv.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Module1;
using rt::ControlType;

namespace {

// The largest sizes, in pixels, whose box sizes (16 twips a pixel of width,
// 32 of height) still fit the program's 16-bit integers.
constexpr double MaxWidthPixels = 2047;
// 2047 × 16 = 32752 and 1023 × 32 = 32736, both within 32767; one more pixel of width, 2048 × 16 =
// 32768, would overflow.
constexpr double MaxHeightPixels = 1023;

// Converts twips to pixels at the given rate; 1500 twips at 15 a pixel gives "100".
QString sizeText(double twips, double perPixel)
{
    return vb::doubleText(twips / perPixel);
}

// Each item ends in CR LF, the last one too, so two items give "a\r\nb\r\n". An empty list gives
// an empty string.
QString listContents(const rt::Control *list)
{
    QString text;
    for (const QString &item : list->items())
        text += item + QLatin1String("\r\n");
    return text;
}

} // namespace

attributesform::attributesform() : rt::Form(QStringLiteral("attributesform"))
{
    setCaption(QStringLiteral("Attributes & Properties"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setClientSize(4680, 5595);

    // Each control is created visible at its position, with the given style, and this form as its
    // parent.
    auto make = [this](ControlType type, const char *name, float left, float top, float width, float height,
                       const rt::ControlStyle &style = {}) {
        auto c = std::make_unique<rt::Control>(type, QString::fromLatin1(name), -1, this, style);
        c->Move(left, top, width, height);
        c->setVisible(true);
        return c;
    };
    auto caption = [&make](const char *name, const QString &text, int alignment, float left, float top,
                           float width, float height) {
        auto c = make(ControlType::Label, name, left, top, width, height);
        c->setFontName(QStringLiteral("MS Sans Serif"));
        c->setFontSize(8.25f);
        c->setFontBold(true);
        c->setAlignment(alignment);
        c->setCaption(text);
        return c;
    };
    auto button = [&make](const char *name, const QString &text, float left, float top, float width,
                          float height) {
        auto c = make(ControlType::CommandButton, name, left, top, width, height);
        c->setCaption(text);
        return c;
    };
    const int right = 1, centre = 2;

    // Created in the order the Tab key visits them.
    Label1 = caption("Label1", QStringLiteral("Text to display"), right, 60, 180, 1335, 315);
    displaytext = make(ControlType::TextBox, "displaytext", 1560, 120, 3015, 315);
    fontbutton = button("fontbutton", QStringLiteral("&Font"), 3960, 600, 615, 315);
    Label4 = caption("Label4", QStringLiteral("Width"), centre, 1560, 720, 795, 195);
    Label5 = caption("Label5", QStringLiteral("Height"), centre, 2880, 720, 795, 195);
    Label3 = caption("Label3", QStringLiteral("Control Size"), right, 300, 1020, 1095, 315);
    sizewidth = make(ControlType::TextBox, "sizewidth", 1560, 960, 795, 315);
    Label2 = caption("Label2", QStringLiteral("X"), centre, 2520, 1020, 195, 315);
    sizeheight = make(ControlType::TextBox, "sizeheight", 2880, 960, 795, 315);
    colourbutton = button("colourbutton", QStringLiteral("C&olour"), 3960, 1020, 615, 315);
    Label7 = caption("Label7", QStringLiteral("Image File"), right, 420, 1740, 975, 255);
    imagelocation = make(ControlType::Label, "imagelocation", 1560, 1680, 3015, 255);
    imagelocation->setBorderStyle(1);
    imagebutton = button("imagebutton", QStringLiteral("&Browse"), 3720, 1980, 855, 315);
    // Its width is the one its caption needs; kept fixed so that its right
    // edge lines up with the other captions whatever font the screen has.
    Label6 = caption("Label6", QStringLiteral("Data Field Name"), right, 0, 2640, 1425, 195);
    datafieldtext = make(ControlType::TextBox, "datafieldtext", 1560, 2580, 3015, 315);
    Label8 = caption("Label8", QStringLiteral("List Contents"), right, 120, 3360, 1275, 255);
    listconttext = make(ControlType::TextBox, "listconttext", 1560, 3300, 3015, 1335, rt::ControlStyle{true});
    okbutton = button("okbutton", QStringLiteral("&OK"), 720, 4980, 1155, 435);
    cancelbutton = button("cancelbutton", QStringLiteral("&Cancel"), 2640, 4980, 1155, 435);

    fontbutton->onClick = [this] { fontbutton_Click(); };
    colourbutton->onClick = [this] { colourbutton_Click(); };
    imagebutton->onClick = [this] { imagebutton_Click(); };
    okbutton->onClick = [this] { okbutton_Click(); };
    cancelbutton->onClick = [this] { cancelbutton_Click(); };
    // Enter is OK and Esc is Cancel, but Enter in "List Contents" starts a
    // new item there.
    setDialogButtons(okbutton.get(), cancelbutton.get());
    // Setting Qt's "default" property on OK's widget draws it as the default button.
    okbutton->widget()->setProperty("default", true);
    centreOnScreen();
}

// Messages -------------------------------------------------------------------

QString attributesform::numericNameMessage()
{
    return QStringLiteral("You cannot specify a numeric value for the Data Field Name.");
}

QString attributesform::duplicateNameMessage()
{
    return QStringLiteral("This Data Field Name has already been used. Please choose another name.");
}

QString attributesform::refusedNameMessage(const QString &reason)
{
    return QStringLiteral("This Data Field Name cannot be used for a column of the database. %1 Please "
                          "choose another name.")
        .arg(reason);
}

QString attributesform::doubleQuoteMessage(const QString &boxCaption)
{
    return QStringLiteral("The \"%1\" box holds a double quote (\"), which the project file cannot store. "
                          "Please remove it.")
        .arg(boxCaption);
}

QString attributesform::unstorableCharacterMessage(const QString &boxCaption, char32_t character)
{
    return QStringLiteral("The \"%1\" box holds the character %2, which the project file cannot store. Please "
                          "remove it.")
        .arg(boxCaption, qv::characterName(character));
}

QString attributesform::pictureCharacterMessage(char32_t character)
{
    return QStringLiteral("The name of the picture file holds the character %1, which the project file cannot "
                          "store. Please choose another picture, or rename this one.")
        .arg(qv::characterName(character));
}

QString attributesform::pictureQuoteMessage()
{
    return QStringLiteral("The name of the picture file holds a double quote (\"), which the project file cannot "
                          "store. Please choose another picture, or rename this one.");
}

QString attributesform::listEndMessage()
{
    return QStringLiteral("The \"List Contents\" box holds the line %1, which the project file uses to end a list. "
                          "Please change or remove that line.")
        .arg(sections::endlistcontents);
}

QString attributesform::sizeLimitsMessage()
{
    return QStringLiteral("The Width can be a number of pixels from 0 to 2047 and the Height a number of "
                          "pixels from 0 to 1023. Please enter sizes within these limits.");
}

QString attributesform::refusedNameReason(const QString &name)
{
    if (name.isEmpty())
        return QString(); // asked for later, by the data field check
    // The comparison ignores case, so "RecNumber" is refused as well.
    if (name.compare(QLatin1String("recnumber"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The field name '%1' is kept for the record number that the database gives "
                              "every record.")
            .arg(name);
    // Otherwise the database's own rule for column names decides. An empty reason means the name
    // is accepted, which is how okbutton reads it.
    return dao::TableDef::invalidNameReason(name);
}

// Opening --------------------------------------------------------------------

void attributesform::Form_Load()
{
    opening();
}

// The Font, Colour and Browse buttons use the current canvas's cmmndialog1, so what is chosen
// stays there for the canvas. With no canvas, one static dialog shared by every call stands in, so
// the buttons still work.
rt::CommonDialog &attributesform::commonDialog()
{
    if (Form1 *canvas = Form1::current())
        return canvas->cmmndialog1;
    static rt::CommonDialog none;
    return none;
}

void attributesform::opening()
{
    // An editexisting of 0 means a new control: the shared text and picture are cleared, and so
    // are the values Cancel falls back on. Otherwise the boxes are filled from the selection, and
    // what they show is recorded for keepOnlyStorable.
    if (editexisting == 0) {
        imagefile.clear();
        disptext.clear();
        m_openedText.clear();
        m_openedField.clear();
        m_openedImage.clear();
    } else {
        fillFromSelection();
        m_openedText = displaytext->Text();
        m_openedField = datafieldtext->Text();
        m_openedImage = imagefile;
    }
    applyFlags();
    // attrcancel is reset at each opening, so only a Cancel of this showing leaves -1.
    attrcancel = 0;
}

void attributesform::fillFromSelection()
{
    // Without a canvas or a selected control the boxes are left as they are.
    Form1 *canvas = Form1::current();
    rt::Control *sel = selcontrol;
    if (!canvas || !sel)
        return;
    const int i = selindex;
    auto fillSize = [this](const rt::Control *c, double perWidth, double perHeight) {
        sizewidth->setText(sizeText(c->Width(), perWidth));
        sizeheight->setText(sizeText(c->Height(), perHeight));
    };
    auto fontAndColour = [this](const rt::Control *c) {
        rt::CommonDialog &cd = commonDialog();
        cd.Color = c->ForeColor();
        cd.FontName = c->FontName();
        cd.FontSize = c->FontSize();
        cd.FontBold = c->FontBold();
        cd.FontItalic = c->FontItalic();
    };
    // Each kind fills only the boxes it uses. A radio frame fills none.
    switch (placingrules::kindOf(sel)) {
    case controlkind::textbox:
        fillSize(sel, 15, 15);
        datafieldtext->setText(sel->DataField);
        break;
    case controlkind::label:
        displaytext->setText(sel->Caption());
        fillSize(sel, 15, 15);
        fontAndColour(sel);
        break;
    case controlkind::multilinetext:
        // The width less 745 twips and the height less 75 are converted at 16 and 32 twips a
        // pixel. These are the rates okbutton uses for boxwidth and boxheight. A Width of 2345
        // shows as (2345 − 745) / 16 = 100.
        sizewidth->setText(sizeText(double(sel->Width()) - 745, 16));
        sizeheight->setText(sizeText(double(sel->Height()) - 75, 32));
        // The data field is read from the canvas's mltext1 at selindex, not from the selected
        // control. Combo boxes and radio buttons work the same way through comboxcombo and
        // radiocap.
        if (rt::Control *text = canvas->mltext1(i))
            datafieldtext->setText(text->DataField);
        break;
    case controlkind::combobox:
        fillSize(sel, 15, 15);
        if (rt::Control *list = canvas->comboxcombo(i)) {
            datafieldtext->setText(list->DataField);
            listconttext->setText(listContents(list));
        }
        break;
    case controlkind::listbox:
        // A list box is converted at 16 and 32, the box rates, rather than 15.
        fillSize(sel, 16, 32);
        datafieldtext->setText(sel->DataField);
        listconttext->setText(listContents(sel));
        break;
    case controlkind::image:
        // An image's file path is kept in its Tag. It fills both the label and imagefile, so OK
        // and Cancel see it unchanged unless Browse is used.
        imagelocation->setCaption(sel->Tag);
        imagefile = sel->Tag;
        break;
    case controlkind::checkbox:
        displaytext->setText(sel->Caption());
        fillSize(sel, 15, 15);
        datafieldtext->setText(sel->DataField);
        fontAndColour(sel);
        break;
    case controlkind::radiobutton:
        displaytext->setText(sel->Caption());
        fillSize(sel, 15, 15);
        if (rt::Control *cap = canvas->radiocap(i))
            datafieldtext->setText(cap->DataField);
        fontAndColour(sel);
        break;
    case controlkind::calendar:
        datafieldtext->setText(sel->DataField);
        break;
    case controlkind::radioframe:
        break;
    }
}

void attributesform::applyFlags()
{
    // The flags only turn boxes off. A flag of 0 disables the box together with its captions.
    auto off = [](std::initializer_list<rt::Control *> controls) {
        for (rt::Control *c : controls)
            c->setEnabled(false);
    };
    if (wanttext == 0)
        off({displaytext.get(), Label1.get()});
    // Label2, the "X" between the sizes, goes off when either size is off.
    if (wantwidth == 0)
        off({sizewidth.get(), Label4.get(), Label2.get()});
    if (wantheight == 0)
        off({sizeheight.get(), Label5.get(), Label2.get()});
    if (wantfont == 0)
        off({fontbutton.get()});
    if (wantcolour == 0)
        off({colourbutton.get()});
    if (wantimage == 0)
        off({Label7.get(), imagelocation.get(), imagebutton.get()});
    if (wantfield == 0)
        off({Label6.get(), datafieldtext.get()});
    if (wantlist == 0)
        off({Label8.get(), listconttext.get()});
    // "Control Size" goes off only when both the Width and the Height captions are off.
    if (!Label4->Enabled() && !Label5->Enabled())
        Label3->setEnabled(false);
}

// Buttons --------------------------------------------------------------------

void attributesform::fontbutton_Click()
{
    rt::CommonDialog &cd = commonDialog();
    // Screen and printer fonts are offered with effects. The font chosen stays in the common
    // dialog.
    cd.Flags = rt::dialogFlag::screenFonts | rt::dialogFlag::printerFonts | rt::dialogFlag::effects;
    cd.ShowFont();
}

void attributesform::colourbutton_Click()
{
    commonDialog().ShowColor();
}

void attributesform::imagebutton_Click()
{
    rt::CommonDialog &cd = commonDialog();
    // FileName is cleared before the dialog shows, and whatever it holds afterwards becomes
    // imagefile and the label's caption.
    cd.FileName.clear();
    cd.Filter = QStringLiteral("All files|*.*|");
    cd.DefaultExt.clear();
    cd.ShowOpen();
    imagefile = cd.FileName;
    imagelocation->setCaption(imagefile);
}

// Compares fieldname, which okbutton sets before calling this, with the data field of every
// carrier of every field kind from index 1 to UBound. Missing carriers and carriers without a name
// are skipped. The comparison keeps case, so "Name" and "name" do not clash.
bool attributesform::nameIsUsedElsewhere() const
{
    Form1 *canvas = Form1::current();
    if (!canvas)
        return false;
    const rt::Control *own = nullptr;
    if (editexisting != 0 && selcontrol)
        own = placingrules::fieldcarrier(*canvas, placingrules::kindOf(selcontrol), selindex);
    for (controlkind kind : fieldkinds) {
        const rt::ControlArray *carriers = placingrules::carrierarray(*canvas, kind);
        // A kind with no array gives 0, and its loop does not run.
        const int top = carriers ? carriers->UBound() : 0;
        for (int n = 1; n <= top; ++n) {
            const rt::Control *c = placingrules::fieldcarrier(*canvas, kind, n);
            if (!c || c == own || c->DataField.isEmpty())
                continue;
            if (c->DataField == fieldname)
                return true;
        }
    }
    return false;
}

void attributesform::focusBox(rt::Control *box, bool selectAll)
{
    QWidget *w = box->widget();
    // Only line and plain-text edits have their text selected; any other widget just takes the
    // focus.
    if (selectAll) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->selectAll();
    }
    w->setFocus(Qt::OtherFocusReason);
}

bool attributesform::sizesFit()
{
    // A box reading 0 or empty stands for the standard 100 by 21 pixels, the same sizes okbutton
    // later writes into the boxes.
    auto effective = [](const QString &text, const char *standard) {
        return text == QLatin1String("0") || text.isEmpty() ? QString::fromLatin1(standard) : text;
    };
    const double w = vb::Val(effective(sizewidth->Text(), "100"));
    const double h = vb::Val(effective(sizeheight->Text(), "21"));
    const bool widthFits = w >= 0 && w <= MaxWidthPixels;
    const bool heightFits = h >= 0 && h <= MaxHeightPixels;
    if (widthFits && heightFits)
        return true;
    rt::MsgBox(sizeLimitsMessage());
    // The focus goes to the box that is out of range, or to the width when both are.
    focusBox(widthFits ? sizeheight.get() : sizewidth.get(), true);
    return false;
}

void attributesform::okbutton_Click()
{
    disptext = displaytext->Text();
    // disptext and fieldname are set before any check runs, so a refused OK leaves them set.
    // Cancel then keeps them only if they can be stored.
    fieldname = datafieldtext->Text();

    if (vb::IsNumeric(fieldname)) {
        rt::MsgBox(numericNameMessage());
        // A numeric name is cleared from the box, and the focus is put back there.
        datafieldtext->setText(QString());
        focusBox(datafieldtext.get(), false);
        return;
    }
    if (nameIsUsedElsewhere()) {
        rt::MsgBox(duplicateNameMessage());
        // opening() runs again. For an existing control, the boxes are refilled from the
        // selection. For a new one, the shared text and picture are cleared.
        opening();
        return;
    }
    // A name the database would refuse would leave the control without a
    // column when the database is built, and what is entered into it lost.
    if (const QString reason = refusedNameReason(fieldname); !reason.isEmpty()) {
        rt::MsgBox(refusedNameMessage(reason));
        focusBox(datafieldtext.get(), true);
        return;
    }
    // The project file's strings have no escape for a double quote.
    const std::pair<rt::Control *, QString> quoted[] = {
        {displaytext.get(), QStringLiteral("Text to display")},
        {datafieldtext.get(), QStringLiteral("Data Field Name")},
        {listconttext.get(), QStringLiteral("List Contents")},
    };
    // The boxes are checked in the order listed, and the first one holding a quote is reported.
    for (const auto &[box, boxCaption] : quoted) {
        if (box->Text().contains(QLatin1Char('"'))) {
            rt::MsgBox(doubleQuoteMessage(boxCaption));
            focusBox(box, false);
            return;
        }
    }
    // Nor can it hold half of a character pair, for which no file has a
    // form: the control would be left out of the saved file. Every letter
    // is welcome.
    for (const auto &[box, boxCaption] : quoted) {
        if (const auto c = qv::loneSurrogate(box->Text())) {
            rt::MsgBox(unstorableCharacterMessage(boxCaption, *c));
            focusBox(box, false);
            return;
        }
    }
    // An item that reads as the end of the list would end it early when the
    // file is read back; the writer would leave the whole control out.
    if (placingrules::listitems(listconttext->Text()).contains(sections::endlistcontents)) {
        rt::MsgBox(listEndMessage());
        focusBox(listconttext.get(), false);
        return;
    }
    // A picture is stored by its file name, beside the project file.
    const QString pictureName = wantimage != 0 ? projectfile::bareFileName(imagefile) : QString();
    if (pictureName.contains(QLatin1Char('"'))) {
        rt::MsgBox(pictureQuoteMessage());
        return;
    }
    if (const auto c = qv::loneSurrogate(pictureName)) {
        rt::MsgBox(pictureCharacterMessage(*c));
        return;
    }
    if (!sizesFit())
        return;

    // editexisting is cleared only once every check has passed, so a refused OK goes on editing
    // the same control.
    editexisting = 0;
    // Sizes of 0 or empty are written back as the standards, matching what sizesFit checked.
    if (sizewidth->Text() == QLatin1String("0") || sizewidth->Text().isEmpty())
        sizewidth->setText(QStringLiteral("100"));
    if (sizeheight->Text() == QLatin1String("0") || sizeheight->Text().isEmpty())
        sizeheight->setText(QStringLiteral("21"));
    const double w = vb::Val(sizewidth->Text());
    const double h = vb::Val(sizeheight->Text());
    // Within the limits sizesFit keeps, every product fits 16 bits.
    ctlwidth = vb::CInt(w * 15).value_or(0);
    ctlheight = vb::CInt(h * 15).value_or(0);
    boxwidth = vb::CInt(w * 16).value_or(0);
    boxheight = vb::CInt(h * 32).value_or(0);
    // The list is handed on as raw text, line breaks included.
    listtext = listconttext->Text();
    attributesformInstance::unload();
}

// Cancel hands on what a refused OK took from the boxes and the picture
// Browse chose, but never a value the project file cannot store: placed
// or kept on the canvas, it would be dropped from the file at the next
// Save. Such a value goes back to what the dialog opened with.
void attributesform::keepOnlyStorable()
{
    // A non-empty unstorable part means the value cannot be written to the project file, so the
    // value the dialog opened with replaces it.
    if (!projectfile::unstorablePart(disptext).isEmpty())
        disptext = m_openedText;
    if (!projectfile::unstorablePart(fieldname).isEmpty())
        fieldname = m_openedField;
    if (!projectfile::unstorablePart(projectfile::bareFileName(imagefile)).isEmpty())
        imagefile = m_openedImage;
}

void attributesform::cancelbutton_Click()
{
    keepOnlyStorable();
    // -1 tells the caller the dialog was cancelled. editexisting is cleared here as OK clears it.
    attrcancel = -1;
    editexisting = 0;
    attributesformInstance::unload();
}

void attributesform::closeEvent(QCloseEvent *e)
{
    // The close itself is refused, and Cancel's path does the unloading.
    e->ignore();
    cancelbutton_Click();
}

void attributesform::hideEvent(QHideEvent *e)
{
    rt::Form::hideEvent(e);
    // Hidden by anything but a minimise, the dialog is over: the next showing
    // loads it afresh.
    if (!e->spontaneous() && attributesformInstance::ifLoaded() == this)
        attributesformInstance::unload();
}
