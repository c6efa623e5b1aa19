#pragma once

#include <QStringView>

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

// Inline: names are short, and a call to memcmp costs more than the loop.
template <typename Unit> bool operator==(UnitView<Unit> a, UnitView<Unit> b)
{
    if (a.size != b.size)
        return false;
    for (int i = 0; i < a.size; ++i) {
        if (a.data[i] != b.data[i])
            return false;
    }
    return true;
}

inline UnitView<char16_t> unitsOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), int(text.size())};
}
