/*
 * Wraps one Qt widget, chosen by the control type, and gives it the program's control properties:
 * position and size in twips, caption and text, colours, font, lock state and visibility. The
 * constructor creates the widget and tags it with a property that points back to the Control,
 * which lets fromWidget map widgets to controls. It also installs the Control as event filter on
 * the widget and its children. eventFilter turns mouse events into the program's button and shift
 * codes for onMouseDown, onMouseUp and onMouseMove, refuses input while locked, and decides
 * whether the widget still gets the event. Widget signals feed contentChanged and raiseClick,
 * where m_codeChange and m_binding tell changes made by code apart from the user's.
 */
#include "control.h"

#include "datewidget.h"
#include "drag.h"
#include "linewidget.h"
#include "twips.h"
#include "vbcolor.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace rt {

using detail::LineWidget;

namespace {

// Name of the dynamic property on each widget that holds its owning Control. fromWidget reads it,
// and the destructor clears it on a widget whose deletion is deferred.
const char *ControlProperty = "rtControl";

// Mouse events being handed to the program's handlers right now.
int mouseDeliveries = 0;


// A check box that steps unticked <-> ticked when clicked, leaving the grey
// state to code, as the program's check boxes do.
class CheckWidget : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // Only Checked flips to Unchecked; both Unchecked and PartiallyChecked go to Checked, so a
    // click never produces the grey state.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// An option button stays chosen when clicked again; only choosing another
// one of its group unchooses it.
class OptionWidget : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    // Clicking a button that is already chosen leaves it checked; the toggled handler in
    // createWidget unchecks its siblings.
    void nextCheckState() override { setChecked(true); }
};

// The single button of a press or release as the program's code; any button other than left, right
// or middle gives 0.
int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return button::Left;
    case Qt::RightButton: return button::Right;
    case Qt::MiddleButton: return button::Middle;
    default: return 0;
    }
}

// For moves, where several buttons can be held at once, the codes are ORed, e.g. left and right
// held gives button::Left | button::Right.
int vbButtons(Qt::MouseButtons bs)
{
    int r = 0;
    if (bs & Qt::LeftButton)
        r |= button::Left;
    if (bs & Qt::RightButton)
        r |= button::Right;
    if (bs & Qt::MiddleButton)
        r |= button::Middle;
    return r;
}

// The shift argument sums Shift 1, Ctrl 2 and Alt 4, e.g. Ctrl+Alt gives 6; other modifiers are
// ignored.
int vbShift(Qt::KeyboardModifiers m)
{
    int r = 0;
    if (m & Qt::ShiftModifier)
        r |= 1;
    if (m & Qt::ControlModifier)
        r |= 2;
    if (m & Qt::AltModifier)
        r |= 4;
    return r;
}

} // namespace

// Text boxes, combo boxes and list boxes start with window colours, every other type with button
// colours. Frames, pictures, images and labels start without a border. The name is the array name
// alone when index is below 0, otherwise "name(index)", e.g. array "Opt" with index 3 gives
// "Opt(3)".
Control::Control(ControlType type, const QString &arrayName, int index, QWidget *container,
                 const ControlStyle &style)
    : m_type(type), m_arrayName(arrayName), m_index(index), m_style(style)
{
    const bool textLike = type == ControlType::TextBox || type == ControlType::ComboBox
                          || type == ControlType::ListBox;
    m_foreColor = textLike ? syscolor::WindowText : syscolor::ButtonText;
    m_backColor = textLike ? syscolor::WindowBackground : syscolor::ButtonFace;
    m_borderColor = syscolor::WindowText;
    if (type == ControlType::Frame || type == ControlType::PictureBox || type == ControlType::Image
        || type == ControlType::Label)
        m_borderStyle = 0;
    // The widget must exist before the names, font and colours are applied to it.
    createWidget(container);
    setObjectName(index < 0 ? arrayName : QStringLiteral("%1(%2)").arg(arrayName).arg(index));
    m_widget->setObjectName(objectName());
    // Many controls have no caption of their own (text boxes, lists, date
    // pickers): their name is how assistive tools and scripts tell them apart.
    m_widget->setAccessibleDescription(objectName());
    applyFont();
    applyColors();
}

Control::~Control()
{
    // The shared picture is released, and a drag whose source is this control is cancelled, so
    // that the drag manager keeps no pointer to a destroyed control.
    holdPicture(nullptr);
    if (DragManager::instance().source() == this)
        DragManager::instance().cancel();
    QWidget *w = m_widget.data();
    // Nothing is left to delete once the widget is already gone.
    if (!w)
        return;
    if (mouseDeliveries > 0) {
        // Removed by a handler of a mouse event, as a popup command run from
        // a press removes the pressed control: the toolkit still sends that
        // event's follow-ups (the context-menu event of a right press) to the
        // widget, so it goes only once the event is over.
        w->hide();
        // Nor may that context-menu event open the widget's own menu.
        w->setContextMenuPolicy(Qt::PreventContextMenu);
        for (QWidget *child : w->findChildren<QWidget *>())
            child->setContextMenuPolicy(Qt::PreventContextMenu);
        // Clearing the property makes fromWidget stop mapping the dying widget to this destroyed
        // Control.
        w->setProperty(ControlProperty, QVariant());
        w->setObjectName(QString()); // a new element may take the name at once
        // The deletion is queued to the event loop with the widget as context, so it runs only
        // after the current event has been fully delivered.
        QTimer::singleShot(0, w, [w] { delete w; });
        return;
    }
    delete w;
}

// Every widget starts hidden with m_visible false. The Control filters the events of the widget
// and of each child that exists at this point, so mouse input on inner parts reaches the handlers
// as well.
void Control::createWidget(QWidget *container)
{
    QWidget *w = nullptr;
    switch (m_type) {
    case ControlType::TextBox:
        if (m_style.multiLine) {
            auto *e = new QPlainTextEdit(container);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            e->setTabChangesFocus(true);
            // Both editors report every text change, including those made by setText;
            // contentChanged raises Change for text boxes.
            connect(e, &QPlainTextEdit::textChanged, this, [this] { contentChanged(); });
            w = e;
        } else {
            auto *e = new QLineEdit(container);
            connect(e, &QLineEdit::textChanged, this, [this] { contentChanged(); });
            w = e;
        }
        break;
    case ControlType::Label: {
        auto *l = new QLabel(container);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
    }
    case ControlType::CommandButton: {
        auto *b = new QPushButton(container);
        connect(b, &QPushButton::clicked, this, [this] { raiseClick(true); });
        w = b;
        break;
    }
    case ControlType::ComboBox: {
        auto *c = new QComboBox(container);
        c->setEditable(m_style.editableCombo);
        // Pressing Enter in an editable combo box does not add the typed text as a new item.
        c->setInsertPolicy(QComboBox::NoInsert);
        connect(c, &QComboBox::currentTextChanged, this, [this] { contentChanged(); });
        if (c->lineEdit())
            connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { contentChanged(); });
        w = c;
        break;
    }
    case ControlType::ListBox: {
        auto *l = new QListWidget(container);
        l->setSelectionMode(m_style.multiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
        // A list box reports a change only when its current row moves, and contentChanged raises
        // no Change event for list boxes.
        connect(l, &QListWidget::currentRowChanged, this, [this] { contentChanged(); });
        w = l;
        break;
    }
    case ControlType::PictureBox:
    case ControlType::Image: {
        auto *l = new QLabel(container);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
    }
    case ControlType::CheckBox: {
        auto *c = new CheckWidget(container);
        // Click is raised for changes made by code too, with fromUser false while m_codeChange is
        // set, as during setValue.
        connect(c, &QCheckBox::stateChanged, this, [this] {
            contentChanged();
            raiseClick(!m_codeChange);
        });
        w = c;
        break;
    }
    case ControlType::OptionButton: {
        auto *r = new OptionWidget(container);
        // Qt's own exclusivity is turned off; the handler below unchecks the other radio buttons
        // that share this button's parent widget.
        r->setAutoExclusive(false);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being turned on reports a Click; the buttons it turns off get
            // contentChanged but no Click.
            if (!on)
                return;
            // The platform keeps the option buttons of one container exclusive.
            if (QWidget *parent = m_widget->parentWidget()) {
                for (QObject *o : parent->children()) {
                    auto *other = qobject_cast<QRadioButton *>(o);
                    if (other && other != m_widget && other->isChecked()) {
                        // Blocked so that the sibling's own toggled handler does not run while it
                        // is being unchecked.
                        const QSignalBlocker block(other);
                        other->setChecked(false);
                        if (Control *c = fromWidget(other))
                            c->contentChanged();
                    }
                }
            }
            contentChanged();
            raiseClick(!m_codeChange);
        });
        w = r;
        break;
    }
    case ControlType::Frame: {
        auto *f = new QFrame(container);
        f->setFrameShape(QFrame::NoFrame);
        w = f;
        break;
    }
    case ControlType::DTPicker: {
        auto *d = new DateWidget(container);
        // A special value text is shown when the value equals the minimum, so a date at the
        // year-100 minimum shows as blank.
        d->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
        d->setSpecialValueText(QStringLiteral(" "));
        d->setDateTime(QDateTime::currentDateTime());
        d->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] { contentChanged(); });
        connect(d, &DateWidget::typed, this, [this] { contentChanged(); });
        w = d;
        break;
    }
    case ControlType::Line:
        w = new LineWidget(container);
        break;
    }
    m_widget = w;
    // The back-pointer is stored as a QObject* so that fromWidget can recover it with
    // qobject_cast.
    w->setProperty(ControlProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    w->hide();
    m_visible = false;
    watch(w);
    for (QWidget *child : w->findChildren<QWidget *>())
        watch(child);
}

void Control::watch(QWidget *w)
{
    w->installEventFilter(this);
    // Without mouse tracking, move events reach the filter only while a button is held.
    w->setMouseTracking(false);
}

Control *Control::fromWidget(const QWidget *w)
{
    if (!w)
        return nullptr;
    // Gives null for a widget that was not created by a Control, or whose property the destructor
    // cleared.
    return qobject_cast<Control *>(w->property(ControlProperty).value<QObject *>());
}

// Copies t's design properties into this control. t must be of the same type, since the date
// picker branch casts t's widget to the same class. The contents are copied while m_binding and
// m_codeChange are set and the handlers are removed, so that no handler runs and m_changed stays
// untouched. The control ends up hidden, whatever t's visibility.
void Control::copyFrom(const Control &t)
{
    Tag = t.Tag;
    DataField = t.DataField;
    m_foreColor = t.m_foreColor;
    m_backColor = t.m_backColor;
    m_fontName = t.m_fontName;
    m_fontSize = t.m_fontSize;
    m_fontBold = t.m_fontBold;
    m_fontItalic = t.m_fontItalic;
    m_locked = t.m_locked;
    m_autoSize = t.m_autoSize;
    m_stretch = t.m_stretch;
    m_borderStyle = t.m_borderStyle;
    m_alignment = t.m_alignment;
    m_backTransparent = t.m_backTransparent;
    m_lineStyle = t.m_lineStyle;
    m_borderColor = t.m_borderColor;
    m_eatsMouse = t.m_eatsMouse;
    m_x1 = t.m_x1;
    m_y1 = t.m_y1;
    m_x2 = t.m_x2;
    m_y2 = t.m_y2;
    m_left = t.m_left;
    m_top = t.m_top;
    m_width = t.m_width;
    m_height = t.m_height;
    m_enabled = t.m_enabled;
    // Enabled state and tooltip live on the widget, so they are set there as well as in the
    // fields.
    m_widget->setEnabled(m_enabled);
    m_widget->setToolTip(t.m_widget->toolTip());
    m_picture = t.m_picture;
    holdPicture(t.m_sharedPicture);
    m_picturePath = t.m_picturePath;
    if (auto *d = qobject_cast<QDateTimeEdit *>(m_widget.data())) {
        auto *td = qobject_cast<QDateTimeEdit *>(t.m_widget.data());
        d->setDisplayFormat(td->displayFormat());
    }
    if (auto *e = qobject_cast<QLineEdit *>(m_widget.data()))
        e->setReadOnly(m_locked);
    if (auto *e = qobject_cast<QPlainTextEdit *>(m_widget.data()))
        e->setReadOnly(m_locked);
    {
        const QScopedValueRollback<bool> binding(m_binding, true);
        const QScopedValueRollback<bool> code(m_codeChange, true);
        const QSignalBlocker block(this);
        // The handlers are moved aside instead of relying on the signal blocker: the widgets' own
        // signals still reach contentChanged and raiseClick during the copy.
        auto savedClick = std::move(onClick);
        auto savedChange = std::move(onChange);
        onClick = nullptr;
        onChange = nullptr;
        switch (m_type) {
        case ControlType::TextBox:
        case ControlType::ComboBox:
            for (const QString &item : t.items())
                AddItem(item);
            setText(t.Text());
            break;
        case ControlType::ListBox:
            for (const QString &item : t.items())
                AddItem(item);
            break;
        case ControlType::CheckBox:
        case ControlType::OptionButton:
            setValue(t.Value());
            break;
        case ControlType::DTPicker:
            setDateValue(t.dateValue());
            break;
        default:
            break;
        }
        setCaption(t.m_caption);
        onClick = std::move(savedClick);
        onChange = std::move(savedChange);
    }
    // A freshly copied control counts as unchanged.
    m_changed = false;
    applyFont();
    applyColors();
    applyPicture();
    if (m_type == ControlType::Line)
        setEnds(m_x1, m_y1, m_x2, m_y2);
    applyGeometry();
    setVisible(false);
}

// Geometry -------------------------------------------------------------------

void Control::applyGeometry()
{
    // A line is placed by its end points through setEnds, not by a rectangle.
    if (m_type == ControlType::Line)
        return;
    // Twips are converted to pixels, and a negative width or height is clamped to 0, giving an
    // empty widget.
    m_widget->setGeometry(toPixels(m_left), toPixels(m_top), std::max(0, toPixels(m_width)),
                          std::max(0, toPixels(m_height)));
}

void Control::setLeft(float v)
{
    m_left = v;
    applyGeometry();
}

void Control::setTop(float v)
{
    m_top = v;
    applyGeometry();
}

void Control::setWidth(float v)
{
    m_width = v;
    applyGeometry();
}

void Control::setHeight(float v)
{
    m_height = v;
    applyGeometry();
}

void Control::Move(float left, float top)
{
    m_left = left;
    m_top = top;
    applyGeometry();
}

void Control::Move(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    applyGeometry();
}

// m_visible is kept apart from the widget's visibility, which is also false while the container is
// hidden; setContainer restores the widget from it.
void Control::setVisible(bool v)
{
    m_visible = v;
    m_widget->setVisible(v);
}

void Control::setEnabled(bool v)
{
    m_enabled = v;
    m_widget->setEnabled(v);
}

// Text -------------------------------------------------------------------------

QString Control::Caption() const
{
    return m_caption;
}

// Only labels raise Change on a caption change, and only when the text actually differs.
void Control::setCaption(const QString &s)
{
    const bool changed = s != m_caption;
    m_caption = s;
    switch (m_type) {
    case ControlType::Label:
        static_cast<QLabel *>(m_widget.data())->setText(s);
        applyAutoSize();
        break;
    case ControlType::CommandButton:
        static_cast<QPushButton *>(m_widget.data())->setText(s);
        break;
    case ControlType::CheckBox:
    case ControlType::OptionButton:
        static_cast<QAbstractButton *>(m_widget.data())->setText(s);
        break;
    default:
        break;
    }
    if (changed && m_type == ControlType::Label) {
        contentChanged();
        raiseChange();
    }
}

// Any type not listed returns its caption. A list box returns the current item only when it is
// also selected, and the empty string otherwise.
QString Control::Text() const
{
    switch (m_type) {
    case ControlType::TextBox:
        if (auto *e = qobject_cast<QLineEdit *>(m_widget.data()))
            return e->text();
        // The editor keeps a bare line feed between lines; a multi-line text
        // box's text has CR LF there, as the program reads and stores it.
        return static_cast<QPlainTextEdit *>(m_widget.data())->toPlainText().replace(
            QLatin1Char('\n'), QLatin1String("\r\n"));
    case ControlType::ComboBox:
        return static_cast<QComboBox *>(m_widget.data())->currentText();
    case ControlType::ListBox: {
        auto *l = static_cast<QListWidget *>(m_widget.data());
        QListWidgetItem *item = l->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
    default:
        return m_caption;
    }
}

void Control::setText(const QString &s)
{
    // Set for the whole call, so that any Click raised by the widget's signals is marked as not
    // coming from the user.
    const QScopedValueRollback<bool> code(m_codeChange, true);
    switch (m_type) {
    case ControlType::TextBox:
        if (auto *e = qobject_cast<QLineEdit *>(m_widget.data())) {
            // Unchanged text is left alone, so it raises no textChanged and no Change, and the
            // cursor keeps its place; new text shows from its start.
            if (e->text() != s) {
                e->setText(s);
                e->setCursorPosition(0);
            }
        } else {
            auto *p = static_cast<QPlainTextEdit *>(m_widget.data());
            // Compared in the CR LF form that Text() gives, so passing back a multi-line text read
            // from this control does not rewrite the editor.
            if (Text() != s)
                p->setPlainText(s);
        }
        break;
    case ControlType::ComboBox: {
        auto *c = static_cast<QComboBox *>(m_widget.data());
        if (c->isEditable()) {
            c->setEditText(s);
        } else {
            // findText gives -1 when no item matches, which clears the current item.
            c->setCurrentIndex(c->findText(s, Qt::MatchExactly));
            if (c->currentIndex() < 0 && !s.isEmpty()) {
                // A drop-down list shows only its own items; keep the text as
                // the placeholder so that a sample text is still visible.
                c->setPlaceholderText(s);
            }
        }
        break;
    }
    case ControlType::ListBox: {
        auto *l = static_cast<QListWidget *>(m_widget.data());
        const auto found = l->findItems(s, Qt::MatchExactly);
        // An empty text, or one that matches no item, clears both the current row and the
        // selection; otherwise the first exact match becomes current.
        if (found.isEmpty() || s.isEmpty()) {
            l->setCurrentRow(-1);
            l->clearSelection();
        } else {
            l->setCurrentItem(found.first());
        }
        break;
    }
    default:
        setCaption(s);
        break;
    }
}

QString Control::ToolTipText() const
{
    return m_widget->toolTip();
}

void Control::setToolTipText(const QString &t)
{
    m_widget->setToolTip(t);
}

// Marks the control changed unless binding is in progress. Only text boxes and combo boxes raise
// Change from here; labels raise it in setCaption, and the other types are only marked.
void Control::contentChanged()
{
    if (!m_binding)
        m_changed = true;
    if (m_type == ControlType::TextBox || m_type == ControlType::ComboBox)
        raiseChange();
}

void Control::raiseChange()
{
    if (onChange)
        onChange();
}

void Control::raiseClick(bool fromUser)
{
    // The handler may unload the form that owns this control (an OK button
    // that closes its dialog and opens the next one), so the flag is put back
    // only while the control still exists.
    const QPointer<Control> self(this);
    // Saved and restored, so that a nested click raised from within the handler does not leave its
    // flag behind for the outer one.
    const bool before = m_userClick;
    m_userClick = fromUser;
    if (onClick)
        onClick();
    if (self)
        m_userClick = before;
}

// Container and stacking ------------------------------------------------------------------

QWidget *Control::container() const
{
    return m_widget->parentWidget();
}

Control *Control::containerControl() const
{
    return fromWidget(m_widget->parentWidget());
}

// A null container, or the current one, is ignored. Reparenting hides a widget in Qt, so its
// visibility is restored from m_visible. The geometry is applied again because coordinates are
// relative to the new container.
void Control::setContainer(QWidget *c)
{
    if (!c || c == m_widget->parentWidget())
        return;
    const bool vis = m_visible;
    m_widget->setParent(c);
    applyGeometry();
    if (m_type == ControlType::Line)
        setEnds(m_x1, m_y1, m_x2, m_y2);
    m_widget->setVisible(vis);
}

void Control::setContainer(Control *frame)
{
    if (frame)
        setContainer(frame->widget());
}

// Position 0 brings the widget to the front; any other value sends it to the back.
void Control::ZOrder(int position)
{
    if (position == 0)
        m_widget->raise();
    else
        m_widget->lower();
}

// Action 1 starts a drag with this control as source. Action 2 drops and any other value cancels,
// but both only when this control is the current source.
void Control::Drag(int action)
{
    auto &dm = DragManager::instance();
    switch (action) {
    case 1: dm.begin(this); break;
    case 2:
        if (dm.source() == this)
            dm.drop();
        break;
    default:
        if (dm.source() == this)
            dm.cancel();
        break;
    }
}

// Events ---------------------------------------------------------------------------------

void Control::deliverMouse(int kind, int btn, int shift, QPointF pos)
{
    // Pixels become twips before the handlers see them. The delivery count is raised for the
    // duration and then restored, which tells the destructor that a mouse handler is running.
    const float x = toTwips(pos.x()), y = toTwips(pos.y());
    const QScopedValueRollback<int> delivering(mouseDeliveries, mouseDeliveries + 1);
    switch (kind) {
    case QEvent::MouseButtonPress:
        if (onMouseDown)
            onMouseDown(btn, shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        if (onMouseUp)
            onMouseUp(btn, shift, x, y);
        break;
    case QEvent::MouseMove:
        if (onMouseMove)
            onMouseMove(btn, shift, x, y);
        break;
    default:
        break;
    }
}

bool Control::refusesWhileLocked(QObject *watched, QEvent *event) const
{
    // Editors that are read-only already take the keys and the mouse for
    // selecting and copying; the others would change their value.
    QWidget *w = m_widget.data();
    // For any other combo box, a click, wheel or key on the combo itself falls through to the
    // checks below.
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit() && watched == combo->lineEdit()) {
        // Its text can be selected and copied; the arrow keys would choose another item.
        const bool arrow = event->type() == QEvent::KeyPress
                           && (static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Up
                               || static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Down);
        return arrow || event->type() == QEvent::Wheel;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Tab and Shift+Tab still move the focus and Copy still works; every other key is refused.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !key->matches(QKeySequence::Copy);
    }
    default:
        return false;
    }
}

bool Control::eventFilter(QObject *watched, QEvent *event)
{
    const auto t = event->type();
    // Locking is checked first, so a refused event reaches neither the widget nor the program's
    // handlers.
    if (m_locked && refusesWhileLocked(watched, event))
        return true;
    // A design-time control shows only the menu its handlers show; the
    // widget's own (Copy, Select All, Step up) would come up after it, and
    // on a date picker would change the date that is saved.
    if (t == QEvent::ContextMenu)
        return m_eatsMouse;
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease
        && t != QEvent::MouseButtonDblClick && t != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !m_widget)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    // Positions are in the control's own widget coordinates: an event on a child is mapped, so x
    // and y agree whichever inner part received it.
    const QPointF pos = w == m_widget ? me->position()
                                      : QPointF(w->mapTo(m_widget.data(), me->position().toPoint()));
    // A double click is delivered as another press, so the handlers see MouseDown, MouseUp,
    // MouseDown, MouseUp.
    const int kind = t == QEvent::MouseButtonDblClick ? int(QEvent::MouseButtonPress) : int(t);
    const int btn = t == QEvent::MouseMove ? vbButtons(me->buttons()) : vbButton(me->button());
    // A drag's moves and release belong to the drag manager.
    if (DragManager::instance().active() && t != QEvent::MouseButtonPress)
        return false;
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
        DragManager::instance().notePress(w->mapToGlobal(me->position().toPoint()));
    QPointer<Control> self(this);
    deliverMouse(kind, btn, vbShift(me->modifiers()), pos);
    // When the handler deleted this control, the event is consumed so the widget, now queued for
    // deletion, does not act on it.
    if (!self)
        return true;
    // Presses and releases never reach passive widgets, and reach the others only when m_eatsMouse
    // is false; moves are withheld only when m_eatsMouse is set.
    const bool passive = m_type == ControlType::Label || m_type == ControlType::Frame
                         || m_type == ControlType::PictureBox || m_type == ControlType::Image;
    if (t == QEvent::MouseMove)
        return m_eatsMouse;
    return m_eatsMouse || passive;
}

} // namespace rt
