#include "form3.h"

#include "form2.h"

#include "module1.h"
#include "app.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>

using rt::ControlType;

Form3::Form3() : rt::Form(QStringLiteral("Form3"))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setCaption(QStringLiteral("Choose a Database"));
    setWindowIcon(QIcon(rt::pictures::programIcon()));
    setAutoFillBackground(true);
    setClientSize(2910, 1980);

    File1 = std::make_unique<rt::Control>(ControlType::ListBox, QStringLiteral("File1"), -1, this);
    File1->Move(60, 60, 1935, 1845);
    File1->setVisible(true);
    Command1 = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("Command1"), -1, this);
    Command1->setCaption(QStringLiteral("&Open"));
    Command1->Move(2160, 1140, 675, 315);
    Command1->setVisible(true);
    cancelbutton = std::make_unique<rt::Control>(ControlType::CommandButton, QStringLiteral("cancelbutton"), -1, this);
    cancelbutton->setCaption(QStringLiteral("&Cancel"));
    cancelbutton->Move(2160, 1560, 675, 315);
    cancelbutton->setVisible(true);

    Command1->onClick = [this] { Command1_Click(); };
    cancelbutton->onClick = [this] { cancelbutton_Click(); };
    // As list dialogs take the keyboard and the mouse: Enter opens the
    // project chosen in the list (or presses the button that has the focus),
    // Esc cancels, and a double click on a project opens it.
    setDialogButtons(Command1.get(), cancelbutton.get());
    if (auto *list = qobject_cast<QListWidget *>(File1->widget())) {
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
            if (item)
                Command1_Click();
        });
        // Enter opens the project the list's cursor is on, chosen or not.
        list->installEventFilter(this);
    }
    centreOnScreen();
}

bool Form3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == File1->widget() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *list = static_cast<QListWidget *>(File1->widget());
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentItem())
            list->currentItem()->setSelected(true);
    }
    return rt::Form::eventFilter(watched, event);
}

void Form3::showEvent(QShowEvent *e)
{
    rt::Form::showEvent(e);
    // The list takes the keys from the start, so the arrows choose a project.
    File1->widget()->setFocus(Qt::ActiveWindowFocusReason);
}

void Form3::setFile1Path(const QString &folder)
{
    m_folder = folder;
    File1->Clear();
    // A folder that is missing lists nothing, as an empty one does.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.dbd")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        File1->AddItem(name);
}

void Form3::Form_Load()
{
    setFile1Path(rt::programPath(QStringLiteral("database")));
    Form2Instance::unload();
}

void Form3::Command1_Click()
{
    const QString chosen = File1->Text();
    if (chosen.isEmpty())
        return;
    Module1::designfilepath = QDir(m_folder).filePath(chosen);
    Form2::showModeless();
    Form3Instance::unload();
}

void Form3::cancelbutton_Click()
{
    Form2::showModeless();
    Form3Instance::unload();
}

void Form3::closeEvent(QCloseEvent *e)
{
    // A window manager may draw a close box all the same: it is Cancel,
    // which shows the data-entry form again (the form is not left without a
    // window to come back through).
    e->ignore();
    if (Form3Instance::ifLoaded() == this)
        cancelbutton_Click();
}
