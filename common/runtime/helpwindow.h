#pragma once

#include <QPointer>
#include <QWidget>

class QTextBrowser;

namespace rt {

// The program's help: an HTML document of our own shown in a small window.
// A help context is an anchor "context-<number>" in the document.
//
// The help window is a window of its own that belongs to the window help was
// asked from: the question that waits (whose modality then leaves the help
// usable) or the window F1 was pressed in. A window manager keeps it in
// front of that window. It opens beside its owner, clear of the owner's
// toolbars, and Esc closes it.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    static HelpWindow *open(const QString &file, int context);
    QString file() const { return m_file; }
    int context() const { return m_context; }
    // The window the help belongs to now, null for none.
    QWidget *ownerWindow() const { return m_owner; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    HelpWindow();
    void show(const QString &file, int context);
    void bringToFront();
    void placeBeside(QWidget *owner);
    QWidget *waitingModal() const;
    // The window help is asked from now: the waiting question, else the
    // active window, else the one it belonged to before.
    QWidget *currentOwner() const;
    // Makes `owner` the window the help belongs to. The window manager reads
    // that when the window is mapped, so a shown help window is mapped
    // afresh, without taking the focus from the window that has it.
    void belongTo(QWidget *owner);
    // Keeps the window usable beside the modal window that waits now.
    void followModal();
    QTextBrowser *m_browser;
    QString m_file;
    int m_context = 0;
    QPointer<QWidget> m_owner;
    bool m_remapping = false;
};

} // namespace rt
