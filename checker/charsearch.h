#pragma once

#include <QChar>
#include <QtAlgorithms>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define BRACKWISE_SSE2 1
#endif

// Searches for one or two code units, inline. The tags of real pages are a
// few dozen units apart, so a call into QString::indexOf per tag costs more
// than the search itself; these look at eight units a step, or 32 in long
// runs (SSE2, which every x86-64 processor has; elsewhere one at a time).
namespace CharSearch {

// The first unit at or after from that equals one of the wanted units (one
// or two of them), or end.
template <char16_t first, char16_t second = first>
inline const QChar *findEither(const QChar *from, const QChar *end)
{
#ifdef BRACKWISE_SSE2
    const __m128i wantedFirst = _mm_set1_epi16(short(first));
    const __m128i wantedSecond = _mm_set1_epi16(short(second));
    const auto matches = [&](const QChar *at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i isFirst = _mm_cmpeq_epi16(units, wantedFirst);
        return first == second ? isFirst
                               : _mm_or_si128(isFirst, _mm_cmpeq_epi16(units, wantedSecond));
    };
    const auto firstMatch = [&](const QChar *at) -> const QChar * {
        const int found = _mm_movemask_epi8(matches(at));
        return found ? at + qCountTrailingZeroBits(quint32(found)) / 2 : nullptr;
    };
    // Most searches end within a few steps; long runs go 32 units a step.
    for (int step = 0; step < 4 && end - from >= 8; ++step, from += 8) {
        if (const QChar *found = firstMatch(from))
            return found;
    }
    for (; end - from >= 32; from += 32) {
        const __m128i any = _mm_or_si128(_mm_or_si128(matches(from), matches(from + 8)),
                                         _mm_or_si128(matches(from + 16), matches(from + 24)));
        if (_mm_movemask_epi8(any))
            break;
    }
    for (; end - from >= 8; from += 8) {
        if (const QChar *found = firstMatch(from))
            return found;
    }
#endif
    for (; from < end; ++from) {
        if (from->unicode() == first || from->unicode() == second)
            return from;
    }
    return end;
}

// Offset of the first wanted unit at or after from in text[0, size), or -1.
template <char16_t wanted> inline int indexOf(const QChar *text, int size, int from)
{
    if (from >= size)
        return -1;
    const QChar *found = findEither<wanted>(text + from, text + size);
    return found == text + size ? -1 : int(found - text);
}

} // namespace CharSearch
