#pragma once

#include "control.h"
#include "form.h"

#include <memory>

// The grid-size dialog: the design grid's spacing in pixels.
class optionsform : public rt::Form
{
    Q_OBJECT

public:
    optionsform();
    void Form_Load() {}

    std::unique_ptr<rt::Control> Label1;
    std::unique_ptr<rt::Control> gridsizetext;
    std::unique_ptr<rt::Control> optionsok;
    std::unique_ptr<rt::Control> optionscancel;

    void optionsok_Click();
    void optionscancel_Click();

    // The message shown for an entry that gives no usable grid.
    static QString badEntryMessage();

protected:
    void closeEvent(QCloseEvent *e) override;
};

using optionsformInstance = rt::FormInstance<optionsform>;
