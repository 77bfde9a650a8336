#include "designreader.h"

#include "form1.h"

#include "module1.h"
#include "designlook.h"
#include "quotedvalue.h"

#include <QDir>

using namespace projectfile;
using namespace Module1;

namespace designfiles {

namespace {

QString groupMark()
{
    return QStringLiteral("visible");
}

// A picture named in the file, or the one of that bare name beside the
// project file.
void loadPicture(rt::Control *c, const Image &i, int k, const QString &folder, QStringList *unloaded)
{
    c->Tag = i.path;
    const Result<> stored = c->LoadPicture(i.path);
    if (stored)
        return;
    // A project moved to another folder, or written on another system,
    // still has its pictures beside it; only the bare name from the file is
    // joined to that folder.
    const QString name = bareFileName(i.path);
    const QString beside = QDir(folder).filePath(name);
    if (!name.isEmpty() && c->LoadPicture(beside))
        c->Tag = beside;
    else if (unloaded)
        *unloaded << qv::escapedControls(QStringLiteral("image %1: %2 (%3)").arg(k).arg(i.path, stored.error()));
}

} // namespace

void applyDesign(Form1 &f, const Design &d, const QString &folder, QStringList *unloaded)
{
    resetcounts();
    if (d.hasFormSize) {
        // Each change of size lays the grid out again.
        f.setHeight(d.formHeight);
        f.setWidth(d.formWidth);
    }

    rt::DesignTarget target;
    target.surface = rt::DesignSurface::canvas;
    target.array = [&f](const QString &name) { return f.controlArray(name); };
    target.loadPicture = [&](rt::Control *c, const Image &i, int k) { loadPicture(c, i, k, folder, unloaded); };
    const int frames = rt::buildDesign(d, target);
    // Behind the other controls, as when they were drawn.
    for (int n = 1; n <= frames; ++n)
        f.sendgroupback(f.radframe(n));

    if (d.dataFile)
        datafile = *d.dataFile;

    // Grouping waits for the whole file: a button's frame may come after it.
    for (int i = 1; i <= radiocount; ++i) {
        rt::Control *c = f.radio1(i);
        if (c->Tag.isEmpty())
            continue;
        // A Tag that names no frame of the file loses its group, as the
        // open command tells the user; the button stays where it stands.
        const int n = frameOfTag(c->Tag, frames);
        if (n != 0) {
            c->setContainer(f.radframe(n));
            f.radframe(n)->Tag = groupMark();
        } else {
            c->Tag.clear();
        }
    }
    for (int n = 1; n <= frames; ++n) {
        if (f.radframe(n)->Tag != groupMark())
            f.radframe.Unload(n);
    }
}

} // namespace designfiles
