#include "utf8positions.h"

#include "simd.h"

#include <QtAlgorithms>
#include <algorithm>

namespace {

bool startsCodePoint(unsigned char byte)
{
    return (byte & 0xC0) != 0x80;
}

// Bits set, without the population count instruction, which the baseline
// x86-64 lacks (the compiler would call a library function for it).
int bitCount(uint64_t bits)
{
    bits = bits - ((bits >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((bits * 0x0101010101010101ull) >> 56);
}

#ifdef BRACKWISE_SSE2
// The bytes of a 64-byte block that have a property, one bit per byte.
struct BlockBits
{
    uint64_t lineFeeds = 0;
    uint64_t returns = 0;
    uint64_t lineFeedsNext = 0; // a line feed follows
    uint64_t continuation = 0;
    uint64_t fourByteLeads = 0;
};

BlockBits bitsOf(const unsigned char *block)
{
    BlockBits bits;
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (int part = 0; part < 4; ++part) {
        const unsigned char *at = block + 16 * part;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i following = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        const auto bitsWhere = [part](__m128i where) {
            return uint64_t(uint16_t(_mm_movemask_epi8(where))) << (16 * part);
        };
        bits.lineFeeds |= bitsWhere(_mm_cmpeq_epi8(bytes, lineFeed));
        bits.returns |= bitsWhere(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        bits.lineFeedsNext |= bitsWhere(_mm_cmpeq_epi8(following, lineFeed));
        // Read as signed: continuation bytes 0x80..0xBF are below -64, lead
        // bytes of four-byte sequences 0xF0..0xF4 between -17 and 0.
        bits.continuation |= bitsWhere(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64)));
        bits.fourByteLeads |= bitsWhere(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)),
                                                      _mm_cmplt_epi8(bytes, _mm_setzero_si128())));
    }
    return bits;
}
#endif

// Counts 64 bytes at once, where the byte after them can be read too (it
// tells whether a carriage return at the end ends its line); returns false
// where that cannot be done.
template <typename Counts> bool countBlock(const unsigned char *block, Counts &counts)
{
#ifdef BRACKWISE_SSE2
    const BlockBits bits = bitsOf(block);
    const int continuation = bits.continuation ? bitCount(bits.continuation) : 0;
    if (const uint64_t lineEnds = bits.lineFeeds | (bits.returns & ~bits.lineFeedsNext)) {
        const int last = 63 - int(qCountLeadingZeroBits(quint64(lineEnds)));
        const uint64_t upToLast = last == 63 ? ~uint64_t(0) : (uint64_t(2) << last) - 1;
        counts.line += bitCount(lineEnds);
        counts.lineStartCodePoints =
            counts.codePoints + last + 1 - bitCount(bits.continuation & upToLast);
    }
    const int points = 64 - continuation;
    counts.codePoints += points;
    counts.utf16Offset += points + (bits.fourByteLeads ? bitCount(bits.fourByteLeads) : 0);
    return true;
#else
    (void)block;
    (void)counts;
    return false;
#endif
}

} // namespace

Utf8Positions::Utf8Positions(const char *data, int size)
    : bytes(reinterpret_cast<const unsigned char *>(data)), size(size),
      wanted(size_t(size) / 64 + 1, 0)
{
}

void Utf8Positions::add(int byteOffset, bool listedToo)
{
    const uint64_t bit = uint64_t(1) << (byteOffset % 64);
    wanted[size_t(byteOffset) / 64] |= bit;
    if (!listedToo)
        return;
    if (listed.empty())
        listed.assign(wanted.size(), 0);
    listed[size_t(byteOffset) / 64] |= bit;
}

size_t Utf8Positions::rankOf(int byteOffset) const
{
    const size_t word = size_t(byteOffset) / 64;
    const uint64_t before = wanted[word] & ((uint64_t(1) << (byteOffset % 64)) - 1);
    return ranksBefore[word] + size_t(bitCount(before));
}

void Utf8Positions::walk()
{
    ranksBefore.resize(wanted.size());
    uint32_t rank = 0;
    for (size_t word = 0; word < wanted.size(); ++word) {
        ranksBefore[word] = rank;
        rank += uint32_t(bitCount(wanted[word]));
    }
    answers.resize(rank);
    Counts counts;
    size_t next = 0;
    for (size_t word = 0; word < wanted.size(); ++word) {
        for (uint64_t bits = wanted[word]; bits != 0; bits &= bits - 1) {
            const int byteOffset = int(word * 64) + int(qCountTrailingZeroBits(quint64(bits)));
            advanceTo(counts, byteOffset);
            const LineColumn at{counts.line, counts.codePoints - counts.lineStartCodePoints + 1};
            answers[next++] = {counts.utf16Offset, at, counts.codePoints};
            if (!listed.empty() && (listed[word] & (bits & (~bits + 1))))
                listedPoints.append(answers[next - 1]);
        }
    }
}

// Counts from counts.byteOffset up to byteOffset. A carriage return ends its
// line unless a line feed follows, which then ends it.
void Utf8Positions::advanceTo(Counts &counts, int byteOffset) const
{
    int at = counts.byteOffset;
    while (at < byteOffset) {
        if (at + 64 <= byteOffset && at + 65 <= size && countBlock(bytes + at, counts)) {
            at += 64;
            continue;
        }
        for (const int stop = std::min(at + 64, byteOffset); at < stop; ++at) {
            const unsigned char byte = bytes[at];
            if (!startsCodePoint(byte))
                continue;
            ++counts.codePoints;
            counts.utf16Offset += byte >= 0xF0 ? 2 : 1;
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
