#include "dialogs.h"

#include "app.h"
#include "commondialog.h"
#include "fontcolourdialog.h"
#include "printer.h"
#include "vbcolor.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt {

namespace {

// A question without a Cancel button (Yes and No) has no way out but its
// buttons: Esc and the window's close box do nothing there, as on the
// platform the program comes from, so that a key pressed by chance never
// answers it.
class MessageBoxDialog : public QDialog
{
public:
    MessageBoxDialog(QWidget *parent, bool canCancel) : QDialog(parent), m_canCancel(canCancel)
    {
        if (!canCancel)
            setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
    void reject() override
    {
        if (m_canCancel)
            QDialog::reject();
    }

private:
    bool m_canCancel;
};

// A message box whose Help button opens the help file and leaves the
// question open, which a QMessageBox does not do.
int showMessageBox(const QString &text, int style, const QString &title, const QString &helpFile,
                   int context)
{
    const int buttons = style & 7;
    const bool canCancel = buttons == vbOKCancel || buttons == vbYesNoCancel || buttons == vbOKOnly;
    MessageBoxDialog box(QApplication::activeWindow(), canCancel);
    box.setObjectName(QStringLiteral("msgbox"));
    box.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&box);
    // A message box keeps the size its text gives it, so a window manager
    // offers no maximise box for it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *label = new QLabel(text, &box);
    label->setWordWrap(true);
    label->setMinimumWidth(280);
    label->setMaximumWidth(520);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addStretch();
    layout->addLayout(row);
    int result = vbCancel;
    const int defaultButton = (style & vbDefaultButton2) ? 2 : 1;
    int added = 0;
    auto add = [&](const QString &caption, int code) {
        const bool isDefault = ++added == defaultButton;
        auto *b = new QPushButton(caption, &box);
        b->setDefault(isDefault);
        b->setAutoDefault(isDefault);
        row->addWidget(b);
        // Space, as Enter, answers with the default.
        if (isDefault)
            b->setFocus();
        QObject::connect(b, &QPushButton::clicked, &box, [&, code] {
            result = code;
            box.accept();
        });
        return b;
    };
    switch (buttons) {
    case vbOKCancel:
        add(QObject::tr("OK"), vbOK);
        add(QObject::tr("Cancel"), vbCancel);
        break;
    case vbYesNoCancel:
        add(QObject::tr("&Yes"), vbYes);
        add(QObject::tr("&No"), vbNo);
        add(QObject::tr("Cancel"), vbCancel);
        break;
    case vbYesNo:
        add(QObject::tr("&Yes"), vbYes);
        add(QObject::tr("&No"), vbNo);
        break;
    default:
        add(QObject::tr("OK"), vbOK);
        break;
    }
    if (style & vbMsgBoxHelpButton) {
        auto *help = new QPushButton(QObject::tr("Help"), &box);
        help->setAutoDefault(false);
        row->addWidget(help);
        QObject::connect(help, &QPushButton::clicked, &box, [=] { showHelp(helpFile, context); });
    }
    row->addStretch();
    if (box.exec() != QDialog::Accepted)
        return buttons == vbOKOnly ? vbOK : vbCancel;
    return result;
}

QString toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

// Qt's file dialog reads double quotes in the typed name as marks around
// several names ("a" "b"): a"b would come back as b, and in an Open dialog
// a name it cannot split into existing files leaves its button greyed with
// no word. These dialogs choose one file, so a typed name that holds a
// double quote is taken as it stands, the one file it names.
class OneFileDialog : public QFileDialog
{
public:
    OneFileDialog(QWidget *parent, const QString &title, const QString &folder)
        : QFileDialog(parent, title, folder)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        m_edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (m_edit) {
            // After the dialog's own check of the name, which greys the
            // button for what it reads as a list of missing files.
            connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
                if (!text.contains(u'"'))
                    return;
                if (auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
                    for (QAbstractButton *b : buttons->buttons())
                        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                            b->setEnabled(true);
            });
        }
    }

    // The file a quoted name chose, or "" when the dialog's own reading holds.
    QString typedFile() const { return m_typed; }

    void accept() override
    {
        const QString typed = m_edit ? m_edit->text() : QString();
        if (!typed.contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        QString path = QDir(directory()).absoluteFilePath(typed);
        if (!defaultSuffix().isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += u'.' + defaultSuffix();
        const QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            m_edit->clear();
            return;
        }
        if (acceptMode() == QFileDialog::AcceptOpen) {
            if (!info.isFile()) {
                MsgBox(QStringLiteral("There is no file %1, so nothing can be opened. A name typed here is read as "
                                      "it stands, double quotes included: please check it, or choose the file "
                                      "from the list.")
                           .arg(info.absoluteFilePath()),
                       vbOKOnly, windowTitle());
                return;
            }
        } else if (info.exists() && !testOption(QFileDialog::DontConfirmOverwrite)) {
            if (MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(info.fileName()), vbYesNo,
                       windowTitle())
                != vbYes)
                return;
        }
        m_typed = info.absoluteFilePath();
        QDialog::accept();
    }

private:
    QLineEdit *m_edit = nullptr;
    QString m_typed;
};

bool fileDialog(CommonDialog &d, bool save)
{
    OneFileDialog fd(QApplication::activeWindow(), d.DialogTitle, d.InitDir);
    fd.setObjectName(QStringLiteral("filedialog"));
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fd.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !(d.Flags & dialogFlag::overwritePrompt))
        fd.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filter = toQtFilter(d.Filter);
    if (!filter.isEmpty()) {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        fd.setNameFilters(filters);
        if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size())
            fd.selectNameFilter(filters[d.FilterIndex - 1]);
    }
    if (!d.DefaultExt.isEmpty())
        fd.setDefaultSuffix(d.DefaultExt);
    if (!d.FileName.isEmpty())
        fd.selectFile(d.FileName);
    if (fd.exec() != QDialog::Accepted)
        return false;
    QString path = fd.typedFile();
    if (path.isEmpty()) {
        if (fd.selectedFiles().isEmpty())
            return false;
        path = QFileInfo(fd.selectedFiles().first()).absoluteFilePath();
    }
    d.FileName = path;
    d.FileTitle = QFileInfo(path).fileName();
    return true;
}

class QtDialogs : public Dialogs
{
public:
    int msgBox(const QString &text, int style, const QString &title, const QString &helpFile,
               int context) override
    {
        return showMessageBox(text, style, title, helpFile, context);
    }
    bool showOpen(CommonDialog &d) override { return fileDialog(d, false); }
    bool showSave(CommonDialog &d) override { return fileDialog(d, true); }
    bool showFont(CommonDialog &d) override
    {
        FontColourDialog fd(QApplication::activeWindow(), (d.Flags & dialogFlag::effects) != 0);
        fd.setChoice(d.FontName, d.FontSize, d.FontBold, d.FontItalic, d.Color);
        if (fd.exec() != QDialog::Accepted)
            return false;
        d.FontName = fd.fontName();
        d.FontSize = fd.fontSize();
        d.FontBold = fd.bold();
        d.FontItalic = fd.italic();
        if (d.Flags & dialogFlag::effects)
            d.Color = fd.colour();
        return true;
    }
    bool showColor(CommonDialog &d) override
    {
        const QColor c = QColorDialog::getColor(toQColor(d.Color), QApplication::activeWindow());
        if (!c.isValid())
            return false;
        d.Color = fromQColor(c);
        return true;
    }
    bool showPrinter(CommonDialog &d) override
    {
        // Without a printer the dialog offers the PDF file in the printed
        // folder that the document would get.
        QPrinter device(QPrinter::HighResolution);
        const QString system = defaultPrinterName();
        const QString printedFile = printer().nextPrintedFile();
        if (system.isEmpty()) {
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(printedFile);
        } else {
            device.setPrinterName(system);
        }
        device.setCopyCount(std::max(1, d.Copies));
        QPrintDialog pd(&device, QApplication::activeWindow());
        pd.setObjectName(QStringLiteral("printerdialog"));
        pd.setOption(QAbstractPrintDialog::PrintToFile, true);
        pd.setOption(QAbstractPrintDialog::PrintSelection, false);
        pd.setOption(QAbstractPrintDialog::PrintPageRange, false);
        pd.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        if (pd.exec() != QDialog::Accepted)
            return false;
        PrintDestination dest;
        dest.copies = device.copyCount();
        if (device.outputFormat() == QPrinter::PdfFormat) {
            const QString chosen = device.outputFileName();
            if (!chosen.isEmpty()) {
                dest.pdfFile = QFileInfo(chosen).absoluteFilePath();
                // The dialog asked before it let another existing file be
                // chosen; the offered name never replaces an earlier print.
                dest.replace = dest.pdfFile != QFileInfo(printedFile).absoluteFilePath();
            }
        } else {
            dest.printerName = device.printerName();
        }
        d.Copies = dest.copies;
        printer().setNextDestination(dest);
        return true;
    }
    void popup(QMenu *menu) override { menu->exec(QCursor::pos()); }
};

Dialogs *&current()
{
    static Dialogs *d = nullptr;
    return d;
}

} // namespace

QString Dialogs::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

Dialogs &dialogs()
{
    static QtDialogs real;
    return current() ? *current() : real;
}

void setDialogs(Dialogs *d)
{
    current() = d;
}

int MsgBox(const QString &text, int style, const QString &title, const QString &helpFile, int context)
{
    const QString t = title.isEmpty() ? QCoreApplication::applicationName() : title;
    return dialogs().msgBox(text, style, t, helpFile, context);
}

void PopupMenu(QMenu *menu)
{
    dialogs().popup(menu);
}

bool CommonDialog::ShowOpen()
{
    return dialogs().showOpen(*this);
}

bool CommonDialog::ShowSave()
{
    return dialogs().showSave(*this);
}

bool CommonDialog::ShowFont()
{
    return dialogs().showFont(*this);
}

bool CommonDialog::ShowColor()
{
    return dialogs().showColor(*this);
}

bool CommonDialog::ShowPrinter()
{
    return dialogs().showPrinter(*this);
}

} // namespace rt
