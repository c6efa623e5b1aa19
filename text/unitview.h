#pragma once

#include <QString>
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

// Whether the units are exactly the ASCII string.
template <typename Unit> bool equalsAscii(UnitView<Unit> units, const char *ascii)
{
    int i = 0;
    for (; ascii[i]; ++i) {
        if (i == units.size || units[i] != Unit(uchar(ascii[i])))
            return false;
    }
    return i == units.size;
}

// The units as a string: UTF-16, or UTF-8 decoded.
inline QString stringOf(UnitView<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(units.data), units.size);
}

inline QString stringOf(UnitView<uchar> units)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(units.data), units.size);
}
