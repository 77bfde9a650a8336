#pragma once

#include "widgetcontrol.h"

#include "result.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QWidget;

namespace rt {

// A folder list: the folder it has open, with the folders above it down from
// the root, and the folders inside it to open next (a double click or Enter
// opens one). Path is the folder it has open, never a folder only marked.
class FolderList : public WidgetControl
{
    Q_OBJECT

public:
    FolderList(const QString &name, QWidget *container);

    // The open folder, an absolute path without a trailing separator (but
    // "/" for the root).
    QString Path() const { return m_path; }
    // Opens a folder and raises Change; a folder that is missing or cannot
    // be listed fails and leaves the list as it was.
    Result<> setPath(const QString &path);

    // The folders inside the open one, by name, as listed.
    QStringList subfolders() const { return m_subfolders; }
    // Opens the listed folder inside the open one, as a double click on it does.
    Result<> openSubfolder(const QString &name);

    std::function<void()> onChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moved() override { scrollToOpen(); }

private:
    void show();
    void scrollToOpen();

    QTreeWidget *m_tree;
    QString m_path;
    QStringList m_subfolders;
};

} // namespace rt
