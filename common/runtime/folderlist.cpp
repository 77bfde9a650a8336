#include "folderlist.h"

#include "drivelist.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace rt {

namespace {

constexpr int PathRole = Qt::UserRole;

QTreeWidgetItem *folderItem(const QString &name, const QString &path, QStyle::StandardPixmap icon)
{
    auto *item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, PathRole, path);
    item->setIcon(0, QApplication::style()->standardIcon(icon));
    item->setToolTip(0, path);
    return item;
}

// The folders stand indented under each other, all of them open: there is
// nothing to fold, so no branch marks are drawn.
class FolderTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
};

} // namespace

FolderList::FolderList(const QString &name, QWidget *container)
    : WidgetControl(name, new FolderTree(container))
    , m_tree(static_cast<QTreeWidget *>(widget()))
{
    m_tree->setFont(listFont(m_tree->font()));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setIndentation(8);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->installEventFilter(this);
    // Opening a folder rebuilds the list, so it waits until the view is done
    // with the event that activated the item.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString path = item->data(0, PathRole).toString();
        QTimer::singleShot(0, this, [this, path] {
            if (path != m_path && !setPath(path))
                QApplication::beep();
        });
    });
    (void)setPath(QDir::currentPath());
}

void FolderList::scrollToOpen()
{
    // The folders above first, then as much as fits of what the open one
    // holds. A list not yet shown has no height to measure that by: it is
    // done again once the list is on the screen.
    m_tree->scrollToTop();
    QTreeWidgetItem *open = m_tree->currentItem();
    if (open && m_tree->isVisible())
        m_tree->scrollToItem(open, QAbstractItemView::EnsureVisible);
}

bool FolderList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::Show)
        QTimer::singleShot(0, this, [this] { scrollToOpen(); });
    return QObject::eventFilter(watched, event);
}

Result<> FolderList::setPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    const QFileInfo info(clean);
    if (!info.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(clean));
    if (!info.isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(clean));
    QDir folder(clean);
    if (!folder.isReadable())
        return fail(QStringLiteral("the folder %1 cannot be read").arg(clean));
    m_path = clean;
    m_subfolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    show();
    if (onChange)
        onChange();
    return {};
}

Result<> FolderList::openSubfolder(const QString &name)
{
    if (!m_subfolders.contains(name))
        return fail(QStringLiteral("%1 holds no folder %2").arg(m_path, name));
    return setPath(QDir(m_path).filePath(name));
}

void FolderList::show()
{
    m_tree->clear();
    // The folders above, from the root down to the open one.
    QStringList chain;
    for (QDir d(m_path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    QTreeWidgetItem *parent = nullptr;
    for (const QString &p : chain) {
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        QTreeWidgetItem *item = folderItem(name, p, QStyle::SP_DirOpenIcon);
        if (parent)
            parent->addChild(item);
        else
            m_tree->addTopLevelItem(item);
        parent = item;
    }
    for (const QString &name : m_subfolders)
        parent->addChild(folderItem(name, QDir(m_path).filePath(name), QStyle::SP_DirClosedIcon));
    m_tree->expandAll();
    m_tree->setCurrentItem(parent);
    scrollToOpen();
}

} // namespace rt
