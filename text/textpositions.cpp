/*
 * Scans the text once, recording where lines start and where surrogate pairs end, then answers
 * queries by binary search in those two ascending lists. The scan jumps between the units that may
 * matter, eight at a time where SSE2 is available. Columns and code point offsets are UTF-16
 * distances less the pairs that end before the offset.
 */
#include "textpositions.h"

#include "simd.h"

#include <QtAlgorithms>
#include <algorithm>

namespace {

// Deliberately loose: a tab passes too, and the constructor ignores it. The SSE2 test must accept
// the same units.
bool mayMatter(ushort c)
{
    return c <= '\r' || (c & 0xF800) == 0xD800;
}

// The first unit at or after from that may end a line or start a surrogate
// pair; most text has neither, so whole blocks are skipped at once.
int nextThatMayMatter(const ushort *data, int from, int size)
{
    int i = from;
#ifdef BRACKWISE_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i carriageReturn = _mm_set1_epi16('\r');
    const __m128i surrogateBits = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        // Saturating subtraction leaves zero exactly for units up to 13, an unsigned comparison
        // SSE2 lacks.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(units, carriageReturn), zero);
        const __m128i pairHalf = _mm_cmpeq_epi16(_mm_and_si128(units, surrogateBits), surrogate);
        // The mask has two bits per unit, hence the halving: a match in unit 3 first sets bit 6.
        const int found = _mm_movemask_epi8(_mm_or_si128(control, pairHalf));
        if (found != 0)
            return i + int(qCountTrailingZeroBits(unsigned(found))) / 2;
    }
#endif
    while (i < size && !mayMatter(data[i]))
        ++i;
    return i;
}

} // namespace

TextPositions::TextPositions(const QString &text)
{
    lineStarts.push_back(0);
    const ushort *data = text.utf16();
    const int size = text.size();
    for (int i = nextThatMayMatter(data, 0, size); i < size;
         i = nextThatMayMatter(data, i + 1, size)) {
        const ushort c = data[i];
        if (c == '\n') {
            lineStarts.push_back(i + 1);
        } else if (c == '\r') {
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
            lineStarts.push_back(i + 1);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size &&
                   QChar::isLowSurrogate(data[i + 1])) {
            ++i;
            pairEnds.push_back(i);
        }
    }
}

LineColumn TextPositions::lineColumnAt(int offset) const
{
    const auto lineEnd = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const int line = int(lineEnd - lineStarts.begin());
    const int lineStart = *(lineEnd - 1);
    const int pairs = pairsBefore(offset) - pairsBefore(lineStart);
    return {line, offset - lineStart - pairs + 1};
}

int TextPositions::codePointOffset(int offset) const
{
    return offset - pairsBefore(offset);
}

int TextPositions::pairsBefore(int offset) const
{
    // For a pair at 3 and 4, offset 4 counts no pair, offset 5 counts one.
    return int(std::lower_bound(pairEnds.begin(), pairEnds.end(), offset) - pairEnds.begin());
}

int TextPositions::lineStart(int line) const
{
    const int index = std::clamp(line, 1, lineCount()) - 1;
    return lineStarts[size_t(index)];
}
