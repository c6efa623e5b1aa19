#pragma once

#include <QtAlgorithms>

#include <cstdint>

#include "simd.h"

// Searches for a few ASCII code units, inline, in UTF-16 text (char16_t)
// or UTF-8 text (uchar). The tags of real pages are a few dozen units apart,
// so a call into a library search per tag costs more than the search itself;
// these look at one vector a step, or four in long runs (SSE2, which every
// x86-64 processor has; elsewhere one unit at a time).
namespace CharSearch {

#ifdef BRACKWISE_SSE2
template <typename Unit> struct Lanes;

template <> struct Lanes<char16_t>
{
    static constexpr int count = 8;
    static __m128i broadcast(char16_t unit) { return _mm_set1_epi16(short(unit)); }
    static __m128i equal(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
    // Unsigned a < b, by signed comparison with the sign bits flipped.
    static __m128i below(__m128i a, char16_t b)
    {
        const __m128i sign = _mm_set1_epi16(short(0x8000));
        return _mm_cmplt_epi16(_mm_xor_si128(a, sign), _mm_set1_epi16(short(b ^ 0x8000)));
    }
    static int firstLane(int mask) { return qCountTrailingZeroBits(quint32(mask)) / 2; }
};

template <> struct Lanes<uchar>
{
    static constexpr int count = 16;
    static __m128i broadcast(uchar unit) { return _mm_set1_epi8(char(unit)); }
    static __m128i equal(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
    static __m128i below(__m128i a, uchar b)
    {
        const __m128i sign = _mm_set1_epi8(char(0x80));
        return _mm_cmplt_epi8(_mm_xor_si128(a, sign), _mm_set1_epi8(char(b ^ 0x80)));
    }
    static int firstLane(int mask) { return qCountTrailingZeroBits(quint32(mask)); }
};
#endif

// The first unit in [from, end) that equals one of the wanted units, or end.
template <char16_t... wanted, typename Unit>
inline const Unit *findAny(const Unit *from, const Unit *end)
{
    static_assert(sizeof...(wanted) > 0 && ((wanted < 0x80) && ...),
                  "only ASCII units are searched for");
#ifdef BRACKWISE_SSE2
    using L = Lanes<Unit>;
    constexpr int lanes = L::count;
    const auto matches = [&](const Unit *at) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i any = _mm_setzero_si128();
        ((any = _mm_or_si128(any, L::equal(units, L::broadcast(Unit(wanted))))), ...);
        return any;
    };
    const auto firstMatch = [&](const Unit *at) -> const Unit * {
        const int found = _mm_movemask_epi8(matches(at));
        return found ? at + L::firstLane(found) : nullptr;
    };
    // Most searches end within a few steps; long runs go four vectors a step.
    for (int step = 0; step < 4 && end - from >= lanes; ++step, from += lanes) {
        if (const Unit *found = firstMatch(from))
            return found;
    }
    for (; end - from >= 4 * lanes; from += 4 * lanes) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(matches(from), matches(from + lanes)),
                         _mm_or_si128(matches(from + 2 * lanes), matches(from + 3 * lanes)));
        if (_mm_movemask_epi8(any))
            break;
    }
    for (; end - from >= lanes; from += lanes) {
        if (const Unit *found = firstMatch(from))
            return found;
    }
#endif
    for (; from < end; ++from) {
        if (((*from == wanted) || ...))
            return from;
    }
    return end;
}

// The first unit in [from, end) that may end a tag's name: '/', '>', or any
// unit up to ' ', the white space among them; three tests a vector instead of
// seven. The caller tells white space from the other control characters.
template <typename Unit> inline const Unit *findNameEndOrControl(const Unit *from, const Unit *end)
{
#ifdef BRACKWISE_SSE2
    using L = Lanes<Unit>;
    constexpr int lanes = L::count;
    const __m128i slash = L::broadcast(Unit('/'));
    const __m128i close = L::broadcast(Unit('>'));
    for (; end - from >= lanes; from += lanes) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const __m128i found = _mm_or_si128(_mm_or_si128(L::equal(units, slash), L::equal(units, close)),
                                           L::below(units, Unit(0x21)));
        if (const int mask = _mm_movemask_epi8(found))
            return from + L::firstLane(mask);
    }
#endif
    for (; from < end; ++from) {
        if (*from <= Unit(' ') || *from == Unit('/') || *from == Unit('>'))
            return from;
    }
    return end;
}

} // namespace CharSearch
