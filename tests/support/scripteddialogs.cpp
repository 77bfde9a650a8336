#include "scripteddialogs.h"

#include "app.h"
#include "commondialog.h"
#include "form.h"
#include "printer.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace rt {

ScriptedDialogs::ScriptedDialogs()
{
    setDialogs(this);
    // Help requests are only recorded, as a file and context pair, in helpShown.
    setHelpHandler([this](const QString &file, int context) { helpShown.append({file, context}); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(nullptr);
    setHelpHandler(nullptr);
}

// The texts of message boxes only, in the order they were shown.
QStringList ScriptedDialogs::messages() const
{
    QStringList r;
    for (const Shown &s : shown)
        if (s.kind == QLatin1String("msgbox"))
            r << s.text;
    return r;
}

// Also drops answers never used, so a leftover cannot reach the next case.
void ScriptedDialogs::clear()
{
    shown.clear();
    unexpected.clear();
    helpShown.clear();
    m_answers.clear();
}

void ScriptedDialogs::answer(int result)
{
    Answer a;
    a.kind = QStringLiteral("msgbox");
    a.result = result;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerFile(const QString &path)
{
    Answer a;
    a.kind = QStringLiteral("file");
    a.text = path;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelFile()
{
    Answer a;
    a.kind = QStringLiteral("file");
    // ok false makes the file dialog report a cancel.
    a.ok = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerFont(const QString &name, float size, bool bold, bool italic, qint32 colour)
{
    Answer a;
    a.kind = QStringLiteral("font");
    a.text = name;
    a.size = size;
    a.bold = bold;
    a.italic = italic;
    a.colour = colour;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelFont()
{
    Answer a;
    a.kind = QStringLiteral("font");
    a.ok = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerColour(qint32 colour)
{
    Answer a;
    a.kind = QStringLiteral("color");
    a.colour = colour;
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelColour()
{
    Answer a;
    a.kind = QStringLiteral("color");
    a.ok = false;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerPrinter(bool ok)
{
    Answer a;
    a.kind = QStringLiteral("printer");
    a.ok = ok;
    m_answers.push_back(a);
}

void ScriptedDialogs::answerPopup(const QString &itemText)
{
    Answer a;
    a.kind = QStringLiteral("popup");
    a.text = itemText;
    m_answers.push_back(a);
}

void ScriptedDialogs::onModal(const QString &formName, std::function<void(Form *)> action)
{
    Answer a;
    a.kind = QStringLiteral("modal");
    a.text = formName;
    a.action = std::move(action);
    m_answers.push_back(a);
}

// Copies out and removes the first answer of this kind. Later answers of the same kind wait their
// turn; answers of other kinds are untouched.
bool ScriptedDialogs::take(const QString &kind, Answer *out)
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->kind == kind) {
            *out = *it;
            m_answers.erase(it);
            return true;
        }
    }
    return false;
}

int ScriptedDialogs::msgBox(const QString &text, int style, const QString &, const QString &helpFile,
                            int context)
{
    shown.append({QStringLiteral("msgbox"), text, style, helpFile, context});
    for (;;) {
        Answer a;
        if (!take(QStringLiteral("msgbox"), &a)) {
            // The low three bits of style give the button set.
            const int buttons = style & 7;
            // An OK-only box needs no answer. Any other box with none is logged and closed as No
            // for Yes/No, or as Cancel otherwise.
            if (buttons == vbOKOnly)
                return vbOK;
            unexpected << QStringLiteral("no answer for: ") + text;
            return buttons == vbYesNo ? vbNo : vbCancel;
        }
        // A help answer leaves the box open: the help is shown, and the loop takes the next msgbox
        // answer.
        if (a.result == vbHelpPressed) {
            // The box stays open: the help opens and the next answer is taken.
            showHelp(helpFile, context);
            continue;
        }
        return a.result;
    }
}

// Shared by the open and save dialogs. `shown` records which one it was, but both take from the
// one "file" queue.
bool ScriptedDialogs::fileAnswer(CommonDialog &d, const QString &kind)
{
    shown.append({kind, d.DialogTitle, d.Flags, {}, 0});
    Answer a;
    if (!take(QStringLiteral("file"), &a)) {
        unexpected << QStringLiteral("no answer for the %1 dialog: %2").arg(kind, d.DialogTitle);
        return false;
    }
    if (!a.ok)
        return false;
    d.FileName = a.text;
    // The title is the last path component: "/tmp/a/b.krv" gives "b.krv".
    d.FileTitle = QFileInfo(a.text).fileName();
    return true;
}

bool ScriptedDialogs::showOpen(CommonDialog &d)
{
    return fileAnswer(d, QStringLiteral("open"));
}

bool ScriptedDialogs::showSave(CommonDialog &d)
{
    return fileAnswer(d, QStringLiteral("save"));
}

bool ScriptedDialogs::showFont(CommonDialog &d)
{
    shown.append({QStringLiteral("font"), {}, d.Flags, {}, 0});
    Answer a;
    if (!take(QStringLiteral("font"), &a)) {
        unexpected << QStringLiteral("no answer for the font dialog");
        return false;
    }
    if (!a.ok)
        return false;
    d.FontName = a.text;
    d.FontSize = a.size;
    d.FontBold = a.bold;
    d.FontItalic = a.italic;
    // The colour is written only when the dialog asks for effects; otherwise d.Color keeps its
    // value.
    if (d.Flags & dialogFlag::effects)
        d.Color = a.colour;
    return true;
}

bool ScriptedDialogs::showColor(CommonDialog &d)
{
    shown.append({QStringLiteral("color"), {}, d.Flags, {}, 0});
    Answer a;
    if (!take(QStringLiteral("color"), &a)) {
        unexpected << QStringLiteral("no answer for the colour dialog");
        return false;
    }
    if (!a.ok)
        return false;
    d.Color = a.colour;
    return true;
}

bool ScriptedDialogs::showPrinter(CommonDialog &)
{
    shown.append({QStringLiteral("printer"), {}, 0, {}, 0});
    Answer a;
    if (!take(QStringLiteral("printer"), &a)) {
        unexpected << QStringLiteral("no answer for the printer dialog");
        return false;
    }
    if (a.ok)
        printer().setNextDestination(PrintDestination{});
    return a.ok;
}

void ScriptedDialogs::popup(QMenu *menu)
{
    shown.append({QStringLiteral("popup"), menu->objectName(), 0, {}, 0});
    Answer a;
    if (!take(QStringLiteral("popup"), &a)) {
        unexpected << QStringLiteral("no answer for the popup ") + menu->objectName();
        return;
    }
    // An empty item text closes the popup without choosing anything.
    if (a.text.isEmpty())
        return;
    for (QAction *act : menu->actions()) {
        // The text must match exactly, ampersands included.
        if (act->text() == a.text) {
            if (act->isEnabled() && act->isVisible())
                act->trigger();
            else
                shown.append({QStringLiteral("popup-disabled"), a.text, 0, {}, 0});
            return;
        }
    }
    unexpected << QStringLiteral("no item %1 in the popup %2").arg(a.text, menu->objectName());
}

void ScriptedDialogs::modalShown(Form *form)
{
    shown.append({QStringLiteral("modal"), form->objectName(), 0, {}, 0});
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        // Modal actions are matched by form name as well as kind, so each form gets its own
        // action.
        if (it->kind == QLatin1String("modal") && it->text == form->objectName()) {
            auto action = std::move(it->action);
            // The entry is removed before the action runs, so the action can queue answers or open
            // further modals without finding it again.
            m_answers.erase(it);
            action(form);
            return;
        }
    }
    unexpected << QStringLiteral("no action for the modal form ") + form->objectName();
    // With no action the form is hidden, so it does not stay open.
    form->hide();
}

} // namespace rt
