#pragma once

#include <QString>

namespace rt {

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
