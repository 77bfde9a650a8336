#pragma once

#include "control.h"

#include <QList>
#include <functional>
#include <map>
#include <memory>

namespace rt {

// The highest index an element can have: indexes are 16-bit numbers.
inline constexpr int maxElementIndex = 32767;

// A control array: element 0 is an invisible template whose properties every
// new element copies; placed elements are loaded at an index, unloaded again,
// and leave holes that loops skip. A missing element is nullptr.
class ControlArray
{
public:
    ControlArray(const QString &name, ControlType type, QWidget *container, const ControlStyle &style = {});
    ~ControlArray();
    ControlArray(const ControlArray &) = delete;
    ControlArray &operator=(const ControlArray &) = delete;

    QString name() const { return m_name; }
    ControlType type() const { return m_type; }

    Control *tmpl() const { return at(0); }
    Control *at(int i) const;
    Control *operator()(int i) const { return at(i); }
    bool exists(int i) const { return at(i) != nullptr; }

    // Creates element i as a copy of element 0: invisible, in element 0's
    // container. Fails (nullptr) when i is taken, below 1 or above
    // maxElementIndex.
    Control *Load(int i);
    void Unload(int i);
    // The highest loaded index; 0 when only the template is there.
    int UBound() const;
    // Loaded elements, the template included.
    int Count() const { return int(m_elements.size()); }
    // The loaded indexes from 1 up, in order.
    QList<int> indexes() const;
    // Unloads every element but the template.
    void unloadAll();

    // Handlers of the whole array; each gets the element's index first.
    std::function<void(int index, int button, int shift, float x, float y)> MouseDown;
    std::function<void(int index, int button, int shift, float x, float y)> MouseUp;
    std::function<void(int index, int button, int shift, float x, float y)> MouseMove;
    std::function<void(int index, Control *source, float x, float y)> DragDrop;
    std::function<void(int index)> Click;
    std::function<void(int index)> Change;

private:
    void wire(Control *c, int index);

    QString m_name;
    ControlType m_type;
    ControlStyle m_style;
    std::map<int, std::unique_ptr<Control>> m_elements;
};

} // namespace rt
