#include "helper_canvasmouse.h"

#include "module1.h"
#include "canvasstate.h"
#include "drag.h"

#include <QAction>
#include <QTest>

using namespace Module1;
using rt::Control;

void resetCanvasState()
{
    selindex = 0;
    selcontrol = nullptr;
    grabx = graby = grableft = grabtop = 0;
    boxstartx = boxstarty = boxendx = boxendy = 0;
    groupmode = 0;
    ctlindex = 0;
    rt::DragManager::instance().cancel();
}

CanvasFixture::CanvasFixture()
{
    resetCanvasState();
    menu.setObjectName(QStringLiteral("mnuchangeprop"));
    options = menu.addAction(QStringLiteral("&Options Dialog"));
    deleteItem = menu.addAction(QStringLiteral("&Delete Control"));
    exitItem = menu.addAction(QStringLiteral("&Exit Menu"));
    auto note = [this](const QString &what) {
        commandsRun << what + (options->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    };
    QObject::connect(options, &QAction::triggered, [this, note] {
        note(QStringLiteral("options"));
        canvas.editselected();
    });
    QObject::connect(deleteItem, &QAction::triggered, [this, note] {
        note(QStringLiteral("delete"));
        canvas.deleteselected();
    });
    QObject::connect(exitItem, &QAction::triggered, [note] { note(QStringLiteral("exit")); });
    canvas.setPopupMenu(&menu, options);
    canvas.setClientSize(9885, 4425);
    canvas.show();
    m_shown = QTest::qWaitForWindowExposed(&canvas);
    canvas.Form_Load();
}

CanvasFixture::~CanvasFixture()
{
    rt::DragManager::instance().cancel();
}

Control *CanvasFixture::placeTextbox()
{
    const int n = canvas.textb1.UBound() + 1;
    Control *t = canvas.textb1.Load(n);
    t->setTop(700);
    t->setLeft(200);
    t->setText(QStringLiteral("Textbox %1").arg(n));
    t->setWidth(1500);
    t->setHeight(315);
    t->setVisible(true);
    return t;
}

Control *CanvasFixture::placeLabel()
{
    const int n = canvas.deslabel1.UBound() + 1;
    Control *l = canvas.deslabel1.Load(n);
    l->setTop(700);
    l->setLeft(200);
    l->setCaption(QStringLiteral("Label %1").arg(n));
    l->setVisible(true);
    l->ZOrder(0);
    return l;
}

Control *CanvasFixture::placeMultiline()
{
    const int n = canvas.mltextframe1.UBound() + 1;
    Control *frame = canvas.mltextframe1.Load(n);
    Control *button = canvas.mltextbutton1.Load(n);
    Control *text = canvas.mltext1.Load(n);
    text->setContainer(frame);
    button->setContainer(frame);
    frame->setTop(700);
    frame->setLeft(200);
    frame->setCaption(QStringLiteral("mltextframe %1").arg(n));
    text->Move(0, 0);
    text->setText(QStringLiteral("MultiLine Text %1").arg(n));
    text->setWidth(1635);
    text->setHeight(675);
    button->setTop(text->Top() + text->Height() - 255);
    button->setLeft(text->Left() + text->Width() + 105);
    frame->setWidth(text->Width() + 745);
    frame->setHeight(text->Height() + 75);
    frame->setVisible(true);
    button->setVisible(true);
    text->setVisible(true);
    return frame;
}

Control *CanvasFixture::placeCombobox()
{
    const int n = canvas.combox1.UBound() + 1;
    Control *picture = canvas.combox1.Load(n);
    Control *caption = canvas.comboboxlabel.Load(n);
    Control *list = canvas.comboxcombo.Load(n);
    picture->Move(200, 700);
    caption->Move(260, 760);
    list->Move(200, 700);
    caption->setCaption(QStringLiteral("Combo Box %1").arg(n));
    picture->setWidth(1500);
    picture->setHeight(315);
    picture->setVisible(true);
    caption->setVisible(true);
    picture->ZOrder(0);
    caption->ZOrder(0);
    return picture;
}

Control *CanvasFixture::placeListbox()
{
    const int n = canvas.listbox1.UBound() + 1;
    Control *l = canvas.listbox1.Load(n);
    l->setWidth(1600);
    l->setHeight(672);
    l->setTop(700);
    l->setLeft(200);
    l->setVisible(true);
    return l;
}

Control *CanvasFixture::placeImage()
{
    const int n = canvas.Image1.UBound() + 1;
    Control *i = canvas.Image1.Load(n);
    i->setTop(700);
    i->setLeft(200);
    i->Tag = QStringLiteral("/opt/korvel/zodaz.ico");
    i->setVisible(true);
    return i;
}

Control *CanvasFixture::placeCheckbox()
{
    const int n = canvas.Check1.UBound() + 1;
    Control *c = canvas.Check1.Load(n);
    c->setTop(700);
    c->setLeft(200);
    c->setValue(0);
    c->setCaption(QStringLiteral("Checkbox %1").arg(n));
    c->setVisible(true);
    return c;
}

Control *CanvasFixture::placeRadio()
{
    const int n = canvas.radio1.UBound() + 1;
    Control *r = canvas.radio1.Load(n);
    Control *cap = canvas.radiocap.Load(n);
    r->Move(200, 700);
    cap->Move(200, 700);
    r->setCaption(QStringLiteral("Radio button %1").arg(n));
    r->Tag.clear();
    r->setVisible(true);
    cap->setVisible(false);
    cap->setCaption(QStringLiteral("0"));
    return r;
}

Control *CanvasFixture::placeCalendar()
{
    const int n = canvas.datebox1.UBound() + 1;
    Control *d = canvas.datebox1.Load(n);
    d->setTop(700);
    d->setLeft(200);
    d->setWidth(1515);
    d->setHeight(315);
    d->setVisible(true);
    return d;
}

Control *CanvasFixture::placeGroupFrame(float left, float top, float width, float height)
{
    Control *f = canvas.radframe.Load(canvas.radframe.UBound() + 1);
    f->setVisible(true);
    f->Move(left, top, width, height);
    f->ZOrder(1);
    return f;
}

void CanvasFixture::group(Control *radio, Control *frame, float left, float top)
{
    radio->setContainer(frame);
    radio->Tag = QString::number(frame->index());
    radio->Move(left, top);
}

Control *CanvasFixture::place(const QString &kind)
{
    if (kind == QLatin1String("textbox"))
        return placeTextbox();
    if (kind == QLatin1String("label"))
        return placeLabel();
    if (kind == QLatin1String("multilinetext"))
        return placeMultiline();
    if (kind == QLatin1String("combobox"))
        return placeCombobox();
    if (kind == QLatin1String("listbox"))
        return placeListbox();
    if (kind == QLatin1String("image"))
        return placeImage();
    if (kind == QLatin1String("checkbox"))
        return placeCheckbox();
    if (kind == QLatin1String("radiobutton"))
        return placeRadio();
    if (kind == QLatin1String("calendar"))
        return placeCalendar();
    return nullptr;
}

Control *CanvasFixture::pressedElement(const QString &kind, int index)
{
    if (kind == QLatin1String("multilinetext"))
        return canvas.mltext1(index);
    Control *placed = nullptr;
    for (rt::ControlArray *a : {&canvas.textb1, &canvas.deslabel1, &canvas.combox1, &canvas.listbox1,
                                &canvas.Image1, &canvas.Check1, &canvas.radio1, &canvas.datebox1}) {
        const QString name = a->name();
        if ((kind == QLatin1String("textbox") && name == QLatin1String("textb1"))
            || (kind == QLatin1String("label") && name == QLatin1String("deslabel1"))
            || (kind == QLatin1String("combobox") && name == QLatin1String("combox1"))
            || (kind == QLatin1String("listbox") && name == QLatin1String("listbox1"))
            || (kind == QLatin1String("image") && name == QLatin1String("Image1"))
            || (kind == QLatin1String("checkbox") && name == QLatin1String("Check1"))
            || (kind == QLatin1String("radiobutton") && name == QLatin1String("radio1"))
            || (kind == QLatin1String("calendar") && name == QLatin1String("datebox1")))
            placed = a->at(index);
    }
    return placed;
}

void CanvasFixture::press(Control *c, QPoint px, Qt::MouseButton b)
{
    QTest::mousePress(c->widget(), b, {}, px);
}

void CanvasFixture::release(QWidget *w, QPoint px, Qt::MouseButton b)
{
    QTest::mouseRelease(w, b, {}, px);
}

void CanvasFixture::move(QWidget *w, QPoint px)
{
    QTest::mouseMove(w, px);
}
