/*
 * Turns byte offsets in a UTF-8 text into line, column, UTF-16 offset and code point offset, in
 * one pass however many offsets are wanted. add() marks each offset as a bit; walk() then visits
 * the marked ones in ascending order, carrying its counts from one to the next, and stores an
 * answer for each. rankOf() gives the index of an offset's answer, so walk() must run after the
 * last add().
 */
#include "utf8positions.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool startsCodePoint(unsigned char byte)
{
    return (byte & 0xC0) != 0x80;
}

// Counts the code points and UTF-16 units of 16 bytes at once, unless a line
// ends among them; returns whether it did.
template <typename Counts> bool countBlockWithoutLineEnd(const unsigned char *block, Counts &counts)
{
#ifdef __SSE2__
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
    const __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    // Nothing is counted yet, so the caller can go over the same bytes singly.
    if (_mm_movemask_epi8(lineEnd))
        return false;
    // Read as signed: continuation bytes 0x80..0xBF are below -64, lead bytes
    // of four-byte sequences 0xF0..0xF4 between -17 and 0.
    const int continuation = _mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
    const int fourByteLead = _mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)), _mm_cmplt_epi8(bytes, _mm_setzero_si128())));
    // Four four-byte characters have 12 continuation bytes: 4 code points, 8 UTF-16 units.
    const int points = 16 - __builtin_popcount(unsigned(continuation));
    counts.codePoints += points;
    counts.utf16Offset += points + __builtin_popcount(unsigned(fourByteLead));
    return true;
#else
    (void)block;
    (void)counts;
    return false;
#endif
}

} // namespace

// The bytes are not copied and must outlive walk(). The extra word gives the end of the text a bit
// too: offset 64 of 64 bytes is bit 0 of word 1.
Utf8Positions::Utf8Positions(const char *data, int size)
    : bytes(reinterpret_cast<const unsigned char *>(data)), size(size),
      wanted(size_t(size) / 64 + 1, 0)
{
}

void Utf8Positions::add(int byteOffset)
{
    wanted[size_t(byteOffset) / 64] |= uint64_t(1) << (byteOffset % 64);
}

size_t Utf8Positions::rankOf(int byteOffset) const
{
    // With 3, 70 and 75 marked, 75 has one mark in earlier words and one below it in its own: rank
    // 2.
    const size_t word = size_t(byteOffset) / 64;
    const uint64_t before = wanted[word] & ((uint64_t(1) << (byteOffset % 64)) - 1);
    return ranksBefore[word] + size_t(__builtin_popcountll(before));
}

void Utf8Positions::walk()
{
    ranksBefore.resize(wanted.size());
    uint32_t rank = 0;
    for (size_t word = 0; word < wanted.size(); ++word) {
        ranksBefore[word] = rank;
        rank += uint32_t(__builtin_popcountll(wanted[word]));
    }
    answers.resize(rank);
    Counts counts;
    size_t next = 0;
    for (size_t word = 0; word < wanted.size(); ++word) {
        for (uint64_t bits = wanted[word]; bits != 0; bits &= bits - 1) {
            const int byteOffset = int(word * 64) + __builtin_ctzll(bits);
            advanceTo(counts, byteOffset);
            const LineColumn at{counts.line, counts.codePoints - counts.lineStartCodePoints + 1};
            answers[next++] = {counts.utf16Offset, at, counts.codePoints};
        }
    }
}

// Counts from counts.byteOffset up to byteOffset. A carriage return ends its
// line unless a line feed follows, which then ends it.
void Utf8Positions::advanceTo(Counts &counts, int byteOffset) const
{
    int at = counts.byteOffset;
    while (at < byteOffset) {
        if (at + 16 <= byteOffset && countBlockWithoutLineEnd(bytes + at, counts)) {
            at += 16;
            continue;
        }
        // At most 16 bytes go singly, past the line end that stopped the block, before blocks are
        // tried again.
        for (const int stop = std::min(at + 16, byteOffset); at < stop; ++at) {
            const unsigned char byte = bytes[at];
            if (!startsCodePoint(byte))
                continue;
            ++counts.codePoints;
            counts.utf16Offset += byte >= 0xF0 ? 2 : 1;
            // Looks past byteOffset if need be: an offset between CR and LF is still on the line
            // they end.
            const bool endsLine =
                byte == '\n' || (byte == '\r' && (at + 1 == size || bytes[at + 1] != '\n'));
            if (endsLine) {
                ++counts.line;
                counts.lineStartCodePoints = counts.codePoints;
            }
        }
    }
    counts.byteOffset = byteOffset;
}
