#pragma once

#include "control.h"
#include "form.h"

#include <memory>

// The project chooser: the project files of the program's database folder.
// Opening it unloads the data-entry form; Open and Cancel show that form
// again, and so rebuild it from the project chosen last.
class Form3 : public rt::Form
{
    Q_OBJECT

public:
    Form3();

    // Lists the database folder and unloads the data-entry form.
    void Form_Load();

    // The list of "*.dbd" files of one folder.
    std::unique_ptr<rt::Control> File1;
    std::unique_ptr<rt::Control> Command1;
    std::unique_ptr<rt::Control> cancelbutton;

    // The folder File1 lists.
    QString File1Path() const { return m_folder; }
    void setFile1Path(const QString &folder);

    void Command1_Click();
    void cancelbutton_Click();

protected:
    // Without a control box: only Open and Cancel lead on; a close box that a
    // window manager draws all the same is Cancel.
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_folder;
};

using Form3Instance = rt::FormInstance<Form3>;
