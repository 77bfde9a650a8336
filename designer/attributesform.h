#pragma once

#include "control.h"
#include "form.h"

#include <memory>

namespace rt {
class CommonDialog;
}

// The properties dialog "Attributes & Properties": a control's text, size,
// data field name, list contents, font, colour and picture. Callers set the
// enable flags (and editexisting for editing), show it modally and read the
// results from the program-wide exchange. It is loaded afresh each time it
// is shown and unloaded when it closes.
class attributesform : public rt::Form
{
    Q_OBJECT

public:
    attributesform();

    // Opening: empties or fills the boxes, disables what the flags turn off.
    void Form_Load();

    std::unique_ptr<rt::Control> Label1;
    std::unique_ptr<rt::Control> displaytext;
    std::unique_ptr<rt::Control> fontbutton;
    std::unique_ptr<rt::Control> Label4;
    std::unique_ptr<rt::Control> Label5;
    std::unique_ptr<rt::Control> Label3;
    std::unique_ptr<rt::Control> sizewidth;
    std::unique_ptr<rt::Control> Label2;
    std::unique_ptr<rt::Control> sizeheight;
    std::unique_ptr<rt::Control> colourbutton;
    std::unique_ptr<rt::Control> Label7;
    std::unique_ptr<rt::Control> imagelocation;
    std::unique_ptr<rt::Control> imagebutton;
    std::unique_ptr<rt::Control> Label6;
    std::unique_ptr<rt::Control> datafieldtext;
    std::unique_ptr<rt::Control> Label8;
    std::unique_ptr<rt::Control> listconttext;
    std::unique_ptr<rt::Control> okbutton;
    std::unique_ptr<rt::Control> cancelbutton;

    void fontbutton_Click();
    void colourbutton_Click();
    void imagebutton_Click();
    void okbutton_Click();
    void cancelbutton_Click();

    // The messages of OK's checks.
    static QString numericNameMessage();
    static QString duplicateNameMessage();
    static QString refusedNameMessage(const QString &reason);
    static QString doubleQuoteMessage(const QString &boxCaption);
    static QString unstorableCharacterMessage(const QString &boxCaption, char32_t character);
    static QString pictureCharacterMessage(char32_t character);
    static QString pictureQuoteMessage();
    static QString listEndMessage();
    static QString sizeLimitsMessage();
    // Why the database could not take `name` as a column; empty when it can.
    static QString refusedNameReason(const QString &name);

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void opening();
    void fillFromSelection();
    void applyFlags();
    bool nameIsUsedElsewhere() const;
    bool sizesFit();
    void focusBox(rt::Control *box, bool selectAll);
    rt::CommonDialog &commonDialog();
    void keepOnlyStorable();

    // What the opening gave the results that a Cancel hands on: nothing for
    // a new control, the edited control's own text, name and picture.
    QString m_openedText, m_openedField, m_openedImage;
};

using attributesformInstance = rt::FormInstance<attributesform>;
