/*
 * Scans the text once for line starts and surrogate pairs, then answers each query by binary
 * search in those two sorted lists.
 */
#include "textpositions.h"

#include <algorithm>

TextPositions::TextPositions(const QString &text)
{
    lineStarts.push_back(0);
    const QChar *data = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort c = data[i].unicode();
        // Ordinary characters can neither end a line nor start a pair, so they leave early.
        if (c > '\r' && c < 0xD800)
            continue;
        if (c == '\n') {
            lineStarts.push_back(i + 1);
        } else if (c == '\r') {
            if (i + 1 < size && data[i + 1] == QLatin1Char('\n'))
                ++i;
            lineStarts.push_back(i + 1);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            pairEnds.push_back(i);
        }
    }
}

LineColumn TextPositions::lineColumnAt(int offset) const
{
    // The count of starts at or before offset is the line, from 1. The start at 0 keeps lineEnd -
    // 1 valid for any offset from 0 up.
    const auto lineEnd = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const int line = int(lineEnd - lineStarts.begin());
    const int lineStart = *(lineEnd - 1);
    const auto pairsBefore = [this](int at) {
        return std::lower_bound(pairEnds.begin(), pairEnds.end(), at) - pairEnds.begin();
    };
    // With one pair at offsets 1 and 2, offset 3 has column 3 - 0 - 1 + 1 = 3.
    const int pairs = int(pairsBefore(offset) - pairsBefore(lineStart));
    return {line, offset - lineStart - pairs + 1};
}
