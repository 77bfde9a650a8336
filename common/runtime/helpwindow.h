#pragma once

#include <QWidget>

class QTextBrowser;

namespace rt {

// The program's help: an HTML document of our own shown in a small window.
// A help context is an anchor "context-<number>" in the document.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    static HelpWindow *open(const QString &file, int context);
    QString file() const { return m_file; }
    int context() const { return m_context; }

private:
    HelpWindow();
    void show(const QString &file, int context);
    void bringToFront();
    void placeBeside(QWidget *modal);
    QWidget *waitingModal() const;
    // Keeps the window usable beside the modal window that waits now.
    void followModal();
    QTextBrowser *m_browser;
    QString m_file;
    int m_context = 0;
};

} // namespace rt
