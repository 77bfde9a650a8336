/*
 * Keeps a control array's elements in a map ordered by index, with element 0 built here as the
 * invisible template. Load makes each new element as a copy of that template. wire gives each
 * element callbacks that pass its index to the array-wide handlers. Unload erases an element and
 * leaves a hole.
 */
#include "controlarray.h"

namespace rt {

ControlArray::ControlArray(const QString &name, ControlType type, QWidget *container,
                           const ControlStyle &style)
    : m_name(name), m_type(type), m_style(style)
{
    auto t = std::make_unique<Control>(type, name, 0, container, style);
    t->setVisible(false);
    wire(t.get(), 0);
    // Load dereferences tmpl() unchecked, so element 0 must exist from construction on.
    m_elements.emplace(0, std::move(t));
}

ControlArray::~ControlArray()
{
    // Elements inside frames of other arrays go first with their own array;
    // a widget already deleted with its parent is tracked by QPointer.
    m_elements.clear();
}

Control *ControlArray::at(int i) const
{
    const auto it = m_elements.find(i);
    return it == m_elements.end() ? nullptr : it->second.get();
}

Control *ControlArray::Load(int i)
{
    // Loading an index twice fails: the second Load(5) returns nullptr.
    if (i < 1 || i > maxElementIndex || exists(i))
        return nullptr;
    Control *t = tmpl();
    auto c = std::make_unique<Control>(m_type, m_name, i, t->container(), m_style);
    c->copyFrom(*t);
    wire(c.get(), i);
    Control *raw = c.get();
    m_elements.emplace(i, std::move(c));
    return raw;
}

void ControlArray::Unload(int i)
{
    // Index 0 is refused so the template survives; erasing an absent index does nothing.
    if (i < 1)
        return;
    m_elements.erase(i);
}

int ControlArray::UBound() const
{
    // The map is ordered, so its last key is the highest: with elements 0, 3 and 7 this returns 7.
    return m_elements.empty() ? 0 : m_elements.rbegin()->first;
}

QList<int> ControlArray::indexes() const
{
    QList<int> r;
    for (const auto &[i, c] : m_elements)
        if (i >= 1)
            r << i;
    return r;
}

void ControlArray::unloadAll()
{
    // indexes() returns a copy, so erasing elements during the loop is sound.
    for (int i : indexes())
        Unload(i);
}

void ControlArray::wire(Control *c, int index)
{
    // Each handler is looked up when the event fires, so handlers set after Load still receive it.
    c->onMouseDown = [this, index](int b, int s, float x, float y) {
        if (MouseDown)
            MouseDown(index, b, s, x, y);
    };
    c->onMouseUp = [this, index](int b, int s, float x, float y) {
        if (MouseUp)
            MouseUp(index, b, s, x, y);
    };
    c->onMouseMove = [this, index](int b, int s, float x, float y) {
        if (MouseMove)
            MouseMove(index, b, s, x, y);
    };
    c->onDragDrop = [this, index](Control *source, float x, float y) {
        if (DragDrop)
            DragDrop(index, source, x, y);
    };
    c->onClick = [this, index] {
        if (Click)
            Click(index);
    };
    c->onChange = [this, index] {
        if (Change)
            Change(index);
    };
}

} // namespace rt
