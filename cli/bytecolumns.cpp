#include "bytecolumns.h"

#include <algorithm>

namespace {

// Walks a text once, unit by unit, counting UTF-16 code units and UTF-8
// bytes, and notes the byte column at each fault's start. unitSizes(units,
// i, size) gives unit i's share of UTF-16 code units (-1 for a byte that
// continues a character) and of UTF-8 bytes.
template <typename Unit, typename Sizes>
void walk(const QVector<Fault> &faults, const Unit *units, qint64 size, Sizes unitSizes,
          std::vector<std::pair<int, int>> &found)
{
    // The faults' starts and the related tags their sentences name, in order.
    std::vector<int> offsets;
    offsets.reserve(size_t(faults.size()));
    for (const Fault &fault : faults) {
        offsets.push_back(fault.offset);
        for (const RelatedTag *related : {&fault.endedBy, &fault.element}) {
            if (related->exists())
                offsets.push_back(related->offset);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    qint64 i = 0;
    qint64 utf16 = 0;
    qint64 byte = 0;
    qint64 lineStart = 0; // in bytes
    for (const int offset : offsets) {
        // The bytes after a character's first belong to it, wherever it stops.
        while (i < size && (utf16 < offset || unitSizes(units, i, size).first < 0)) {
            const std::pair<int, int> sizes = unitSizes(units, i, size);
            const Unit unit = units[i++];
            utf16 += std::max(sizes.first, 0);
            byte += sizes.second;
            // A line ends at LF, CR LF or a lone CR: after either, a line starts.
            if (unit == Unit('\n') || unit == Unit('\r'))
                lineStart = byte;
        }
        found.emplace_back(offset, int(byte - lineStart + 1));
    }
}

std::pair<int, int> utf8ByteSizes(const char *bytes, qint64 i, qint64)
{
    const uchar b = uchar(bytes[i]);
    if ((b & 0xC0) == 0x80)
        return {-1, 1}; // a continuation byte: no code unit of its own
    return {b >= 0xF0 ? 2 : 1, 1};
}

// A surrogate pair is four bytes in UTF-8, all counted at its high half; a
// lone surrogate, which UTF-8 cannot hold, is written as U+FFFD, three bytes.
std::pair<int, int> utf16UnitSizes(const QChar *units, qint64 i, qint64 size)
{
    const char16_t u = units[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < size && units[i + 1].isLowSurrogate())
        return {1, 4};
    if (QChar::isLowSurrogate(u) && i > 0 && units[i - 1].isHighSurrogate())
        return {1, 0};
    return {1, u < 0x80 ? 1 : u < 0x800 ? 2 : 3};
}

} // namespace

ByteColumns::ByteColumns(const QVector<Fault> &faults, const char *utf8, qint64 size,
                         const FaultPositions &positions)
    : positions(positions)
{
    walk(faults, utf8, size, utf8ByteSizes, starts);
}

ByteColumns::ByteColumns(const QVector<Fault> &faults, const QString &text,
                         const FaultPositions &positions)
    : positions(positions)
{
    walk(faults, text.constData(), text.size(), utf16UnitSizes, starts);
}

LineColumn ByteColumns::lineColumnAt(int offset) const
{
    const auto at = std::lower_bound(
        starts.begin(), starts.end(), offset,
        [](const std::pair<int, int> &start, int wanted) { return start.first < wanted; });
    LineColumn place = positions.lineColumnAt(offset);
    if (at != starts.end() && at->first == offset)
        place.column = at->second;
    return place;
}
