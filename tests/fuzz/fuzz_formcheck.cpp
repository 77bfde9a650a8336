// The user program's check of a project file before it builds a form from
// it, on any bytes: it never crashes, a refusal names the file, and a file
// it lets through is one the form can be built from: it has its form size,
// each kind's count fits the 16-bit counts the form keeps, and all its
// controls together are no more than a form can paint, its form is no
// larger than a form's window may be, and every control's place and size lie
// within their limit; and its option buttons' groups are read one way, each
// one without a frame told.

#include "fuzzcheck.h"

#include "projectfile.h"

#include <QByteArray>

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QStringLiteral("/projects/p.dbd");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<projectfile::Design> checked = projectfile::readCheckedDesign(bytes, path);
    if (!checked) {
        FUZZ_CHECK(checked.error().startsWith(QStringLiteral("The project file %1 cannot be read: ").arg(path)),
                   "error: %s", qPrintable(checked.error()));
        return 0;
    }
    const projectfile::Design &d = *checked;
    FUZZ_CHECK(d.hasFormSize, "a design without its form size was let through");
    const qsizetype counts[] = {d.textboxes.size(), d.labels.size(), d.multilines.size(), d.combos.size(),
                                d.listboxes.size(), d.images.size(), d.checks.size(),     d.radios.size(),
                                d.frames.size(),    d.calendars.size()};
    for (const qsizetype n : counts)
        FUZZ_CHECK(n <= std::numeric_limits<qint16>::max(), "%lld sections of a kind were let through",
                   static_cast<long long>(n));
    FUZZ_CHECK(projectfile::controlCount(d) <= projectfile::maxControls, "%lld controls were let through",
               static_cast<long long>(projectfile::controlCount(d)));
    FUZZ_CHECK(d.formHeight <= projectfile::maxFormTwips && d.formWidth <= projectfile::maxFormTwips,
               "a form of %g x %g twips was let through", double(d.formHeight), double(d.formWidth));
    const auto within = [](float twips) { return std::fabs(twips) <= projectfile::maxPlaceTwips; };
    const auto placed = [&](const projectfile::Geometry &g) {
        return within(g.top) && within(g.left) && within(g.height) && within(g.width);
    };
    bool allPlaced = true;
    const auto each = [&](const auto &elements) {
        for (const auto &e : elements)
            allPlaced = allPlaced && placed(e.g);
    };
    each(d.textboxes);
    each(d.labels);
    each(d.combos);
    each(d.listboxes);
    each(d.images);
    each(d.checks);
    each(d.radios);
    each(d.frames);
    for (const auto &m : d.multilines)
        allPlaced = allPlaced && placed(m.frame) && placed(m.text) && placed(m.button);
    for (const auto &c : d.calendars)
        allPlaced = allPlaced && within(c.top) && within(c.left);
    FUZZ_CHECK(allPlaced, "a control beyond the limit of its place or size was let through");
    // What was let through is what the file holds.
    FUZZ_CHECK(projectfile::parse(bytes).ok(), "the file itself cannot be read");
    // The groups as both programs read them: a Tag names one of the file's
    // frames or none, and each button whose Tag names none is told once.
    const int frames = int(d.frames.size());
    qsizetype without = 0;
    for (const projectfile::Radio &r : d.radios) {
        const int n = projectfile::frameOfTag(r.tag, frames);
        FUZZ_CHECK(n >= 0 && n <= frames, "a Tag named frame %d of %d", n, frames);
        if (!r.tag.isEmpty() && n == 0)
            ++without;
    }
    const QStringList told = projectfile::buttonsWithoutFrame(d, path);
    FUZZ_CHECK(told.size() == without, "%lld buttons without a frame, %lld told", static_cast<long long>(without),
               static_cast<long long>(told.size()));
    for (const QString &sentence : told)
        FUZZ_CHECK(sentence.startsWith(QStringLiteral("Option button ")), "told: %s", qPrintable(sentence));
    return 0;
}
