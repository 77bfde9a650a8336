#pragma once

#include "boundcontrol.h"

#include "result.h"

#include <QDateTime>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace rt {

class Form;

enum class ControlType {
    TextBox,
    Label,
    CommandButton,
    ComboBox,
    ListBox,
    PictureBox,
    Image,
    CheckBox,
    OptionButton,
    Frame,
    DTPicker,
    Line,
};

// Mouse buttons as the program's handlers number them.
namespace button {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
} // namespace button

// Settings fixed when a control (a template) is made; elements copy them.
struct ControlStyle {
    bool multiLine = false;      // text box: several lines with a vertical scroll bar
    bool editableCombo = false;  // combo box: text can be typed as well as chosen
    bool multiSelect = false;    // list box
};

// One control of a form: a Qt widget with the properties the program reads
// and writes, kept in twips relative to its container. Reading a size back
// gives the twips that were set, not a rounded pixel value.
class Control : public QObject, public dao::BoundControl
{
    Q_OBJECT

public:
    Control(ControlType type, const QString &arrayName, int index, QWidget *container,
            const ControlStyle &style = {});
    ~Control() override;

    ControlType type() const { return m_type; }
    QString arrayName() const { return m_arrayName; }
    int index() const { return m_index; }
    QWidget *widget() const { return m_widget; }
    const ControlStyle &style() const { return m_style; }

    // Copies every property of a template (element 0 of an array); the new
    // control starts invisible.
    void copyFrom(const Control &tmpl);

    // Geometry, twips, relative to the container.
    float Left() const { return m_left; }
    float Top() const { return m_top; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    void setLeft(float v);
    void setTop(float v);
    void setWidth(float v);
    void setHeight(float v);
    void Move(float left, float top);
    void Move(float left, float top, float width, float height);

    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool v);

    QString Tag;
    QString DataField;

    QString Caption() const;
    void setCaption(const QString &s);
    QString Text() const;
    void setText(const QString &s);

    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 c);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 c);

    QString FontName() const { return m_fontName; }
    float FontSize() const { return m_fontSize; }
    bool FontBold() const { return m_fontBold; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontName(const QString &n);
    void setFontSize(float s);
    void setFontBold(bool b);
    void setFontItalic(bool i);

    // Check box: 0 unticked, 1 ticked, 2 greyed. Option button: -1 chosen, 0 not.
    int Value() const;
    void setValue(int v);
    bool chosen() const { return Value() != 0; }

    // Date picker; a null value shows an empty picker. What was typed and
    // makes no date is no value; notADate() gives it as typed ("" when the
    // picker holds a date or none).
    QDateTime dateValue() const;
    void setDateValue(const QDateTime &d);
    QString notADate() const;
    void setCustomFormat(const QString &format);

    // List items of combo boxes and list boxes.
    void AddItem(const QString &item);
    void setListItem(int i, const QString &item); // grows the list by one at the end
    void Clear();
    int ListCount() const;
    QString List(int i) const;
    QStringList items() const;
    int ListIndex() const;
    void setListIndex(int i);
    bool Selected(int i) const;

    // Pictures (picture boxes and image controls).
    // Shows the picture of a file; the picture is shared with every other
    // control that shows the same file. The error says why it did not load.
    Result<> LoadPicture(const QString &path);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &p);

    bool Locked() const { return m_locked; }
    void setLocked(bool l);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool a);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool s);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int b);
    int Alignment() const { return m_alignment; } // 0 left, 1 right, 2 centre
    void setAlignment(int a);
    bool BackTransparent() const { return m_backTransparent; }
    void setBackTransparent(bool t);
    QString ToolTipText() const;
    void setToolTipText(const QString &t);

    // Lines: end points in the container's twips, and the pen.
    float X1() const { return m_x1; }
    float Y1() const { return m_y1; }
    float X2() const { return m_x2; }
    float Y2() const { return m_y2; }
    void setX1(float v);
    void setY1(float v);
    void setX2(float v);
    void setY2(float v);
    void setEnds(float x1, float y1, float x2, float y2);
    // 1 solid, 2 dash, 3 dot, 4 dash-dot
    int LineStyle() const { return m_lineStyle; }
    void setLineStyle(int s);
    qint32 BorderColor() const { return m_borderColor; }
    void setBorderColor(qint32 c);

    // The container: the form's client area or a frame. The Left and Top
    // numbers stay and are then read in the new container.
    QWidget *container() const;
    Control *containerControl() const;
    void setContainer(QWidget *container);
    void setContainer(Control *frame);
    // 0 brings the control to the front, 1 sends it to the back.
    void ZOrder(int position = 0);

    // Manual drag: 1 begins (an outline follows the pointer), 2 ends and drops
    // where the pointer is, 0 cancels.
    void Drag(int action);

    // Event handlers; arrays wire them to their own handlers with the index.
    std::function<void(int button, int shift, float x, float y)> onMouseDown;
    std::function<void(int button, int shift, float x, float y)> onMouseUp;
    std::function<void(int button, int shift, float x, float y)> onMouseMove;
    std::function<void(Control *source, float x, float y)> onDragDrop;
    std::function<void()> onClick;
    std::function<void()> onChange;
    // Whether the Click being handled comes from the user's mouse or key,
    // rather than from code that set the value.
    bool clickFromUser() const { return m_userClick; }

    // A design-time control: presses reach only its handlers, not the widget
    // (a locked sample text, a date picker that does not drop down), and the
    // widget shows no context menu of its own.
    bool eatsMouse() const { return m_eatsMouse; }
    void setEatsMouse(bool e);

    // Data binding.
    QString boundField() const override { return DataField; }
    QVariant boundValue() const override;
    void setBoundValue(const QVariant &v) override;
    bool boundChanged() const override { return m_changed; }
    void setBoundChanged(bool changed) override { m_changed = changed; }
    // A picker holding keys that make no date: the message names the field,
    // what was typed and the order a date is written in.
    QString boundRefusal() const override;

    // The control a widget belongs to, if any.
    static Control *fromWidget(const QWidget *w);

    // Delivered by the runtime's event filter.
    void deliverMouse(int kind, int button, int shift, QPointF posInWidgetPx);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool refusesWhileLocked(QObject *watched, QEvent *event) const;

private:
    void createWidget(QWidget *container);
    void applyGeometry();
    void applyFont();
    void applyColors();
    void applyAutoSize();
    void applyPicture();
    void watch(QWidget *w);
    void raiseClick(bool fromUser);
    void raiseChange();
    void contentChanged();

    ControlType m_type;
    QString m_arrayName;
    int m_index;
    ControlStyle m_style;
    QPointer<QWidget> m_widget;

    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_enabled = true;
    qint32 m_foreColor;
    qint32 m_backColor;
    QString m_fontName = QStringLiteral("MS Sans Serif");
    float m_fontSize = 8.25f;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    QString m_caption;
    QPixmap m_picture;
    // Keeps a loaded file's picture shared while this control shows it,
    // counted in the ledger of the form it shows it on.
    void holdPicture(std::shared_ptr<const QPixmap> picture);
    Form *pictureForm() const;
    std::shared_ptr<const QPixmap> m_sharedPicture;
    QPointer<Form> m_pictureForm;
    QString m_picturePath;
    bool m_locked = false;
    bool m_autoSize = false;
    bool m_stretch = false;
    int m_borderStyle = 1;
    int m_alignment = 0;
    bool m_backTransparent = false;
    float m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_lineStyle = 1;
    qint32 m_borderColor;
    bool m_eatsMouse = false;

    bool m_changed = false;
    bool m_binding = false;  // the data control is writing the value
    bool m_codeChange = false;
    bool m_userClick = false;
    int m_lastValue = 0;
};

} // namespace rt
