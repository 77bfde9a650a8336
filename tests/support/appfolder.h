#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh copy of the laid-out program folder (without the program files),
// made the program folder for the test's lifetime.
class AppFolder
{
public:
    AppFolder();
    // The copy in the folder `below` (a path relative to a fresh temporary
    // folder, made as needed), as a user may keep the programs in a folder
    // of any name: "Mes documents/\u0141\u00f3d\u017a \u2013 dane".
    explicit AppFolder(const QString &below);
    ~AppFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_path; }
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Every program-wide value (Module1) back to what it is when a program
// starts, so that no test case sees what another left behind.
void resetProgramValues();

// Copies the program folder as the layout makes it: the executables of the
// build, what users made in its projects, databases, packages and printed
// records, and their changes to the settings file are left out.
bool copyLayout(const QString &from, const QString &to);

} // namespace testsupport
