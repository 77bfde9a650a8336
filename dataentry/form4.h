#pragma once

#include "control.h"
#include "form.h"

#include <memory>

// The long-text editor: the text of one multi-line text of the data-entry
// form, in a large box. "Close" writes it back as a typed change would; the
// close box discards the edit.
class Form4 : public rt::Form
{
    Q_OBJECT

public:
    Form4();

    // Takes the text of Form2's mltext1(mltextindex).
    void Form_Load();

    std::unique_ptr<rt::Control> mltextlarge;
    std::unique_ptr<rt::Control> closemltext;

    void closemltext_Click();

protected:
    void closeEvent(QCloseEvent *e) override;
};

using Form4Instance = rt::FormInstance<Form4>;
