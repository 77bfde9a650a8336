#pragma once

#include "dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace rt {

// The answerer tests install: it records every message and dialog shown and
// gives back the answers queued by the test, in order. A question with no
// queued answer is recorded in `unexpected` and answered with Cancel (or No,
// or OK where that is the only button); a modal form with no queued action is
// recorded and hidden, so that a test never hangs.
class ScriptedDialogs : public Dialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    struct Shown {
        QString kind;  // "msgbox", "open", "save", "font", "color", "printer", "popup", "modal"
        QString text;  // the message, the dialog's title, the menu's or form's name
        int style = 0;
        QString helpFile;
        int context = 0;
    };
    QList<Shown> shown;
    QStringList unexpected;
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    void clear();

    // Answers, each used once, in the order queued.
    void answer(int msgBoxResult);            // vbOK, vbYes, vbNo, vbCancel, vbHelpPressed
    void answerFile(const QString &path);     // open or save: FileName and FileTitle
    void cancelFile();
    void answerFont(const QString &name, float size, bool bold, bool italic, qint32 colour);
    void cancelFont();
    void answerColour(qint32 colour);
    void cancelColour();
    void answerPrinter(bool ok);
    void answerPopup(const QString &itemText);   // the text of the menu item; "" closes the menu
    void onModal(const QString &formName, std::function<void(Form *)> action);

    int msgBox(const QString &text, int style, const QString &title, const QString &helpFile,
               int context) override;
    bool showOpen(CommonDialog &d) override;
    bool showSave(CommonDialog &d) override;
    bool showFont(CommonDialog &d) override;
    bool showColor(CommonDialog &d) override;
    // A confirmed printer dialog sends the document to a PDF file in the
    // printed folder.
    bool showPrinter(CommonDialog &d) override;
    // Tests never reach a printer of the machine: documents printed without
    // the dialog go to the printed folder as well.
    QString defaultPrinterName() override { return {}; }
    void popup(QMenu *menu) override;
    void modalShown(Form *form) override;

    // The help shown by message-box Help buttons and F1, in order.
    QList<QPair<QString, int>> helpShown;

private:
    struct Answer {
        QString kind;
        int result = 0;
        QString text;
        float size = 0;
        bool bold = false, italic = false, ok = true;
        qint32 colour = 0;
        std::function<void(Form *)> action;
    };
    bool take(const QString &kind, Answer *out);
    bool fileAnswer(CommonDialog &d, const QString &kind);
    std::deque<Answer> m_answers;
};

} // namespace rt
