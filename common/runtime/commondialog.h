#pragma once

#include <QString>

namespace rt {

// The bits of CommonDialog::Flags the program sets, by their numbers in the
// project's history (tests and callers compare the sum).
namespace dialogFlag {
// Save: ask before a file is overwritten.
inline constexpr int overwritePrompt = 2;
// Font: which fonts are offered, and the effects box (the colour beside the font).
inline constexpr int screenFonts = 1;
inline constexpr int printerFonts = 2;
inline constexpr int effects = 256;
} // namespace dialogFlag

// The common dialog: file open and save, font, colour and printer, with the
// properties the program sets before showing one and reads after. A
// cancelled dialog raises no error and leaves the results as they were.
class CommonDialog
{
public:
    QString FileName;
    QString FileTitle;
    QString Filter;
    int FilterIndex = 0;
    QString DefaultExt;
    QString InitDir;
    QString DialogTitle;
    int Flags = 0;
    qint32 Color = 0;
    QString FontName;
    float FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    int Copies = 1;

    // Each returns whether the user confirmed the dialog.
    bool ShowOpen();
    bool ShowSave();
    bool ShowFont();
    bool ShowColor();
    bool ShowPrinter();
};

} // namespace rt
