/*
 * Toolbar and StatusBar are child widgets pinned to the top and bottom edges of their form. An
 * event filter on the form re-places them on each resize. Their widgets go in before a trailing
 * stretch, so they pack to the left. Toolbar entries, separators included, are numbered from 1 in
 * the order added. Each click runs through click or clickMenu, which check the inert and enabled
 * flags before calling ButtonClick or ButtonMenuClick.
 */
#include "toolbar.h"

#include "twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace rt {

Toolbar::Toolbar(const QString &name, QWidget *form, float heightTwips, int iconSize)
    : QWidget(form), m_iconSize(iconSize)
{
    setObjectName(name);
    setAccessibleDescription(name);
    setProperty("rtDropBlock", true);
    setAutoFillBackground(true);
    // Height in twips to pixels: 420 twips gives 28 pixels.
    setFixedHeight(toPixels(heightTwips));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 1, 2, 1);
    m_layout->setSpacing(0);
    // The stretch stays last: each widget is inserted at count() - 1, just before it.
    m_layout->addStretch();
    // Resize events of the form reach eventFilter, which calls follow to keep the bar the form's
    // width.
    form->installEventFilter(this);
    follow();
}

void Toolbar::follow()
{
    if (QWidget *p = parentWidget())
        setGeometry(0, 0, p->width(), height());
    // Raising puts the bar above the siblings present at this moment.
    raise();
}

bool Toolbar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched, never consumed, so the form still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void Toolbar::addButton(const ButtonDef &def)
{
    Entry e;
    e.def = def;
    if (def.style == Separator) {
        auto *gap = new QWidget(this);
        // A gap gives way first when the toolbar is narrow.
        gap->setMinimumWidth(0);
        gap->setMaximumWidth(8);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // In a toolbar squeezed below its buttons' widths the gap overlaps
        // its neighbour (the Print button's menu arrow); it has no action,
        // so the clicks go through to the button.
        gap->setAttribute(Qt::WA_TransparentForMouseEvents);
        e.widget = gap;
    } else {
        auto *b = new QToolButton(this);
        // The index counts separators too. After two buttons and a separator, this button is 4.
        // The lambdas capture it, so a button keeps its number.
        const int index = int(m_buttons.size()) + 1;
        b->setObjectName(QStringLiteral("%1.button%2").arg(objectName()).arg(index));
        b->setText(def.caption);
        b->setToolTip(def.tooltip);
        b->setIcon(def.picture);
        b->setIconSize(QSize(m_iconSize, m_iconSize));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // Room for the picture and a little padding: a toolbar narrower than
        // its buttons' natural widths shrinks them towards this, and never
        // below it, so that no button lies over its neighbour.
        b->setMinimumWidth(m_iconSize + 8);
        // The button height is taken from the toolbar at the time of adding, minus the layout's
        // 1-pixel top and bottom margins.
        b->setFixedHeight(height() - 2);
        connect(b, &QToolButton::clicked, this, [this, index] {
            if (!m_inert)
                click(index);
        });
        if (def.style == DropDown) {
            auto *menu = new QMenu(b);
            for (int i = 0; i < def.menuItems.size(); ++i) {
                QAction *a = menu->addAction(def.menuItems[i]);
                connect(a, &QAction::triggered, this, [this, index, i] {
                    if (!m_inert)
                        clickMenu(index, i + 1);
                });
            }
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
            // The arrow takes room of its own: a toolbar squeezed to its
            // buttons' minimum widths must still show the caption.
            b->setMinimumWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
        }
        e.widget = b;
        e.button = b;
    }
    m_layout->insertWidget(m_layout->count() - 1, e.widget);
    m_buttons.append(e);
}

void Toolbar::addSeparator()
{
    ButtonDef d;
    d.style = Separator;
    addButton(d);
}

QToolButton *Toolbar::button(int index) const
{
    // A separator's entry has no button, so it gives nullptr.
    return index >= 1 && index <= count() ? m_buttons[index - 1].button : nullptr;
}

bool Toolbar::isSeparator(int index) const
{
    return index >= 1 && index <= count() && m_buttons[index - 1].def.style == Separator;
}

QString Toolbar::caption(int index) const
{
    return index >= 1 && index <= count() ? m_buttons[index - 1].def.caption : QString();
}

QString Toolbar::tooltip(int index) const
{
    return index >= 1 && index <= count() ? m_buttons[index - 1].def.tooltip : QString();
}

QStringList Toolbar::menuItems(int index) const
{
    return index >= 1 && index <= count() ? m_buttons[index - 1].def.menuItems : QStringList();
}

bool Toolbar::buttonEnabled(int index) const
{
    if (index < 1 || index > count())
        return false;
    // A separator answers with its gap widget's state.
    return m_buttons[index - 1].widget->isEnabled();
}

void Toolbar::setButtonEnabled(int index, bool enabled)
{
    if (index >= 1 && index <= count())
        m_buttons[index - 1].widget->setEnabled(enabled);
}

void Toolbar::click(int index)
{
    // The checks are repeated here because tests call click directly, bypassing the lambda's
    // check.
    if (m_inert || !buttonEnabled(index))
        return;
    if (ButtonClick)
        ButtonClick(index);
}

void Toolbar::clickMenu(int index, int item)
{
    if (m_inert || !buttonEnabled(index))
        return;
    if (ButtonMenuClick)
        ButtonMenuClick(index, item);
}

StatusBar::StatusBar(const QString &name, QWidget *form, float heightTwips) : QWidget(form)
{
    setObjectName(name);
    setAccessibleDescription(name);
    setProperty("rtDropBlock", true);
    setAutoFillBackground(true);
    setFixedHeight(toPixels(heightTwips));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(2);
    m_layout->addStretch();
    form->installEventFilter(this);
    follow();
}

void StatusBar::follow()
{
    // Pinned to the bottom edge: on a form 400 pixels high, a 22-pixel bar sits at y 378.
    if (QWidget *p = parentWidget())
        setGeometry(0, p->height() - height(), p->width(), height());
    raise();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void StatusBar::addPanel(const QString &text, const QString &tooltip, float widthTwips, float minWidthTwips)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QStringLiteral("%1.panel%2").arg(objectName()).arg(m_panels.size() + 1));
    l->setToolTip(tooltip);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // The panel takes the larger of its width and its minimum: 1200 and 1500 twips give 100
    // pixels.
    l->setFixedWidth(std::max(toPixels(widthTwips), toPixels(minWidthTwips)));
    l->setContentsMargins(2, 0, 2, 0);
    QFont f = l->font();
    // A fixed 11-pixel size, whatever the form's font.
    f.setPixelSize(11);
    l->setFont(f);
    m_layout->insertWidget(m_layout->count() - 1, l);
    // Widths are kept in twips as given, so panelWidth reports the width asked for, not the
    // minimum that may have won.
    m_panels.append({l, widthTwips, minWidthTwips});
}

QString StatusBar::panelText(int index) const
{
    return index >= 1 && index <= panelCount() ? m_panels[index - 1].label->text() : QString();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 1 && index <= panelCount())
        m_panels[index - 1].label->setText(text);
}

QString StatusBar::panelTooltip(int index) const
{
    return index >= 1 && index <= panelCount() ? m_panels[index - 1].label->toolTip() : QString();
}

float StatusBar::panelWidth(int index) const
{
    return index >= 1 && index <= panelCount() ? m_panels[index - 1].width : 0;
}

} // namespace rt
