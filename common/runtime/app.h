#pragma once

#include <QString>
#include <functional>

class QApplication;

namespace rt {

// The program folder is the executable's folder; tests point it at a copy of
// the laid-out program folder.
QString programFolder();
void setProgramFolder(const QString &folder);
// A path inside the program folder.
QString programPath(const QString &relative);

// The program's help file. F1 opens it (in a help window of our own) once set.
void setHelpFile(const QString &path);
QString helpFile();
// Opens a help file at a context (0: its start). Tests can watch the calls.
void showHelp(const QString &file, int context = 0);
void setHelpHandler(std::function<void(const QString &file, int context)> handler);

// Sends one key press to the active window; "{F1}" is the only key the
// program sends.
void SendKeys(const QString &keys);

// Ends the program at once: no closing handler, question or settings write
// runs. Tests install a handler that records the end instead; code that
// calls it returns right after.
void endProgram();
void setEndHandler(std::function<void()> handler);

// Things every program does at start: the F1 key, the style.
void initApplication(QApplication &app, const QString &name);

} // namespace rt
