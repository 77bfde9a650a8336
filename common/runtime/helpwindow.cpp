#include "helpwindow.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rt {

HelpWindow::HelpWindow()
{
    setObjectName(QStringLiteral("helpwindow"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser);
    resize(640, 520);
}

HelpWindow *HelpWindow::open(const QString &file, int context)
{
    static QPointer<HelpWindow> window;
    if (!window)
        window = new HelpWindow;
    window->show(file, context);
    return window;
}

void HelpWindow::show(const QString &file, int context)
{
    m_file = file;
    m_context = context;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        m_browser->setHtml(QString::fromUtf8(f.readAll()));
        setWindowTitle(m_browser->documentTitle().isEmpty() ? tr("Help") : m_browser->documentTitle());
        if (context != 0)
            m_browser->scrollToAnchor(QStringLiteral("context-%1").arg(context));
    } else {
        m_browser->setPlainText(tr("The help file %1 cannot be opened: %2").arg(file, f.errorString()));
        setWindowTitle(tr("Help"));
    }
    QWidget::show();
    raise();
    activateWindow();
}

} // namespace rt
