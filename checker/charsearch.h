#pragma once

#include <QChar>
#include <QStringView>
#include <QtAlgorithms>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define BRACKWISE_SSE2 1
#endif

// Searches for one code unit, inline. The tags of real pages are a few dozen
// units apart, so a call into QString::indexOf per tag costs more than the
// search itself; this one looks at eight units a step, or 32 in long runs
// (SSE2, which every x86-64 processor has; elsewhere Qt's own search).
namespace CharSearch {

inline const QChar *find(const QChar *from, const QChar *end, char16_t c)
{
#ifdef BRACKWISE_SSE2
    const __m128i wanted = _mm_set1_epi16(short(c));
    const auto matches = [wanted](const QChar *at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_cmpeq_epi16(units, wanted);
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
    for (; from < end; ++from) {
        if (from->unicode() == c)
            return from;
    }
    return end;
#else
    const qsizetype found = QStringView(from, end).indexOf(QChar(c));
    return found < 0 ? end : from + found;
#endif
}

// Offset of the first c at or after from in text[0, size), or -1.
inline int indexOf(const QChar *text, int size, char16_t c, int from)
{
    if (from >= size)
        return -1;
    const QChar *found = find(text + from, text + size, c);
    return found == text + size ? -1 : int(found - text);
}

} // namespace CharSearch
