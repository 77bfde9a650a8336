#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QToolButton;
class QHBoxLayout;
class QLabel;

namespace rt {

// A toolbar of buttons addressed by index from 1: caption under its picture,
// tooltip, enabled flag; separators; a button with a drop-down menu. It is
// aligned to the top of its form and spans its width.
class Toolbar : public QWidget
{
    Q_OBJECT

public:
    enum Style { Button = 0, Separator = 3, DropDown = 5 };
    struct ButtonDef {
        QString caption;
        QString tooltip;
        QIcon picture;
        Style style = Button;
        QStringList menuItems;
    };

    Toolbar(const QString &name, QWidget *form, float heightTwips, int iconSize);
    void addButton(const ButtonDef &def);
    void addSeparator();
    int count() const { return int(m_buttons.size()); }

    QToolButton *button(int index) const;
    bool isSeparator(int index) const;
    QString caption(int index) const;
    QString tooltip(int index) const;
    bool buttonEnabled(int index) const;
    void setButtonEnabled(int index, bool enabled);
    QStringList menuItems(int index) const;
    // Ignores the buttons' clicks (a reference copy that only shows).
    void setInert(bool inert) { m_inert = inert; }

    // What a click on an enabled button does; tests call it as a user's click.
    void click(int index);
    void clickMenu(int index, int item);

    std::function<void(int index)> ButtonClick;
    std::function<void(int index, int item)> ButtonMenuClick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    struct Entry {
        QWidget *widget = nullptr;
        QToolButton *button = nullptr;
        ButtonDef def;
    };
    QList<Entry> m_buttons;
    QHBoxLayout *m_layout;
    int m_iconSize;
    bool m_inert = false;
};

// A status bar of panels addressed by index from 1, aligned to the bottom of
// its form.
class StatusBar : public QWidget
{
    Q_OBJECT

public:
    StatusBar(const QString &name, QWidget *form, float heightTwips);
    void addPanel(const QString &text, const QString &tooltip, float widthTwips, float minWidthTwips);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    QString panelTooltip(int index) const;
    float panelWidth(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    struct Panel {
        QLabel *label;
        float width;
        float minWidth;
    };
    QList<Panel> m_panels;
    QHBoxLayout *m_layout;
};

} // namespace rt
