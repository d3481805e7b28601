/*
 * Keeps a tree as a flat vector in which each parent stands directly before its descendants, so
 * inserting a child renumbers the items behind it and the parent links to them.
 */
#include "tests/support/SimpleOutline.h"

#include <stdexcept>

namespace testsupport {

std::int32_t SimpleOutline::AddObject(std::string_view text, TFileList* data) {
    m_items.push_back({std::string(text), data, 0, 0});
    return ItemCount();
}

std::int32_t SimpleOutline::AddChildObject(std::int32_t parent, std::string_view text,
                                           TFileList* data) {
    if (parent < 1 || parent > ItemCount()) throw std::out_of_range("no such outline item");
    const int level = At(parent).Level + 1;
    // Behind the parent's last descendant.
    std::size_t pos = static_cast<std::size_t>(parent);
    // Item numbers start at 1, so index parent is the element right behind the parent. With levels
    // 0, 1, 2, 0 and parent 1, the scan stops at index 3 and the new item becomes number 4.
    while (pos < m_items.size() && m_items[pos].Level >= level)
        ++pos;
    // Children added later shift the items behind them; keep the parents' numbers right.
    for (Item& item : m_items)
        if (item.Parent > static_cast<std::int32_t>(pos)) ++item.Parent;
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos),
                   {std::string(text), data, parent, level});
    return static_cast<std::int32_t>(pos) + 1;
}

void SimpleOutline::BeginUpdate() {
    ++m_openUpdates;
    ++m_beginCalls;
}

void SimpleOutline::EndUpdate() {
    if (m_openUpdates == 0) throw std::logic_error("EndUpdate without BeginUpdate");
    --m_openUpdates;
}

} // namespace testsupport
