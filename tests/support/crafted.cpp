/*
 * Builds raw project-file bytes: a "[Form Size]" header, then `count` copies of one section.
 */
#include "crafted.h"

namespace testsupport {

QByteArray crowdedDesign(int count, const QByteArray &section)
{
    QByteArray bytes = "\"[Form Size]\"\r\n4425\r\n9885\r\n";
    // The product is taken in qsizetype, so a large count times the section size does not overflow
    // int.
    bytes.reserve(bytes.size() + qsizetype(count) * section.size());
    for (int i = 0; i < count; ++i)
        bytes += section;
    return bytes;
}

QByteArray textboxSection()
{
    return "\"[Textbox]\"\r\n\"Name\"\r\n900\r\n200\r\n285\r\n1935\r\n-2147483640\r\n";
}

} // namespace testsupport
