#pragma once

#include <QStringView>

#include <algorithm>

// A view of code units: UTF-16 (char16_t) or UTF-8 (uchar). The engine reads
// either kind of text through it, unchanged.
template <typename Unit> struct UnitView
{
    const Unit *data = nullptr;
    int size = 0;

    const Unit *begin() const { return data; }
    const Unit *end() const { return data + size; }
    Unit operator[](int index) const { return data[index]; }
    UnitView mid(int from, int length) const { return {data + from, length}; }
};

template <typename Unit> bool operator==(UnitView<Unit> a, UnitView<Unit> b)
{
    return a.size == b.size && std::equal(a.begin(), a.end(), b.begin());
}

inline UnitView<char16_t> unitsOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), int(text.size())};
}
