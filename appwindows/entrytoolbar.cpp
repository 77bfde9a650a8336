/*
 * Holds the data-entry form's toolbar and status bar as fixed tables and turns them into
 * Toolbar::ButtonDef and PanelDef lists. The form and the canvas's reference copy can both build
 * from the same lists. addEntryStatusPanels adds a prefix of the panels to a given StatusBar.
 */
#include "entrytoolbar.h"

#include "pictures.h"

namespace rt {

QList<Toolbar::ButtonDef> entryToolbarButtons(int iconSize)
{
    struct Row {
        const char *caption;
        const char *tooltip;
        Toolbar::Style style;
    };
    // The row order is the toolbar order. Separator rows carry empty text, and "Bak" has no
    // tooltip.
    static const Row rows[] = {
        {"Exit", "Exit Database application", Toolbar::Button},
        {"Cnct", "Connect to a Database", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"View", "Select VIEW Mode", Toolbar::Button},
        {"Edit", "Select EDIT mode", Toolbar::Button},
        {"Add", "Select ADD mode", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"QRY", "QUERY the database", Toolbar::Button},
        {"Start", "Start the Query", Toolbar::Button},
        {"Ret", "Return to main database", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"Print", "Print", Toolbar::DropDown},
        {"", "", Toolbar::Separator},
        {"Upd", "Update with New Entry", Toolbar::Button},
        {"Quit", "Quit ADD mode (return to VIEW)", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"Sve", "Save EDITS", Toolbar::Button},
        {"Cncl", "Cancel EDITS", Toolbar::Button},
        {"Del", "Delete Current Record", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"First", "GoTo First Record in database", Toolbar::Button},
        {"Prev", "GoTo Previous record in database", Toolbar::Button},
        {"Next", "GoTo Next record in database", Toolbar::Button},
        {"Last", "GoTo Last record in database", Toolbar::Button},
        {"", "", Toolbar::Separator},
        {"", "", Toolbar::Separator},
        {"Bak", "", Toolbar::Button},
    };
    QList<Toolbar::ButtonDef> defs;
    for (const Row &r : rows) {
        Toolbar::ButtonDef d;
        d.caption = QString::fromLatin1(r.caption);
        d.tooltip = QString::fromLatin1(r.tooltip);
        d.style = r.style;
        // Separators get no picture. Each other caption is looked up in the pictures glyph table,
        // and an unknown caption would get a grey tile showing its first letter.
        if (r.style != Toolbar::Separator)
            d.picture = pictures::toolbarIcon(d.caption, iconSize);
        // Only Print is a DropDown, and its menu gets the two print choices.
        if (r.style == Toolbar::DropDown)
            d.menuItems = {QStringLiteral("Form Image"), QStringLiteral("Form Text")};
        defs << d;
    }
    return defs;
}

QList<PanelDef> entryStatusPanels()
{
    // Each tip is shared by a caption panel and the value panel beside it.
    const QString recTip = QStringLiteral("Unique number identifying this record in the database");
    const QString countTip = QStringLiteral("Total number of records in the database or query search");
    const QString statusTip = QStringLiteral("Displays the STATUS of the database");
    // Each entry gives the text, the tooltip, the width and then the minimum width passed to
    // addPanel.
    return {
        {QStringLiteral("Record Number"), recTip, 1485, 1440},
        {QStringLiteral("NUM"), recTip, 585, 440},
        {QStringLiteral("Number of Records"), countTip, 1800, 1440},
        {QStringLiteral("NUM"), countTip, 585, 440},
        {QStringLiteral("STATUS"), statusTip, 900, 440},
        {QStringLiteral("VIEW"), statusTip, 645, 440},
    };
}

void addEntryStatusPanels(StatusBar &bar, int count)
{
    const QList<PanelDef> panels = entryStatusPanels();
    // The loop stops at whichever comes first, count or the six panels. A count of 9 adds six
    // panels, and 0 or a negative count adds none.
    for (int i = 0; i < count && i < panels.size(); ++i)
        bar.addPanel(panels[i].text, panels[i].tooltip, panels[i].width, panels[i].minWidth);
}

} // namespace rt
