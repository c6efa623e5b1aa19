/*
 * Checks UTF-8 bytes in place and turns well-formed ones into UTF-16. Validation skips runs of
 * ASCII, then uses each lead byte to find the sequence's length and the range of its second byte.
 * Decoding repeats none of these checks, so its input must be well-formed and cut only between
 * characters.
 */
#include "utf8.h"

#include "simd.h"

#include <QtAlgorithms>

namespace Utf8 {

namespace {

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The allowed range of the second byte for each lead byte (Unicode's table of
// well-formed sequences); later bytes are plain continuation bytes.
struct Lead
{
    int length;
    uchar secondLow;
    uchar secondHigh;
};

Lead leadOf(uchar byte)
{
    // 0xC0 and 0xC1 are left out, since they could only encode values below 0x80, which fit one
    // byte.
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    // A lower second byte would be overlong: E0 9F BF would give 0x7FF, which fits two bytes.
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F}; // no surrogates
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F}; // nothing above U+10FFFF
    return {0, 0, 0};
}

// The first byte at or after from that is not ASCII, or size.
qsizetype skipAscii(const uchar *bytes, qsizetype from, qsizetype size)
{
#ifdef BRACKWISE_SSE2
    for (; from + 16 <= size; from += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + from));
        // The mask collects each byte's top bit, so its lowest set bit marks the first non-ASCII
        // byte.
        if (const int high = _mm_movemask_epi8(block))
            return from + int(qCountTrailingZeroBits(unsigned(high)));
    }
#endif
    while (from < size && bytes[from] < 0x80)
        ++from;
    return from;
}

} // namespace

bool isValid(const char *data, qsizetype size)
{
    const uchar *bytes = reinterpret_cast<const uchar *>(data);
    for (qsizetype i = skipAscii(bytes, 0, size); i < size; i = skipAscii(bytes, i, size)) {
        const Lead lead = leadOf(bytes[i]);
        // Must come before the reads below: it ensures that the whole sequence lies inside the
        // data.
        if (lead.length == 0 || size - i < lead.length)
            return false;
        if (bytes[i + 1] < lead.secondLow || bytes[i + 1] > lead.secondHigh)
            return false;
        for (int k = 2; k < lead.length; ++k) {
            if (!isContinuation(bytes[i + k]))
                return false;
        }
        i += lead.length;
    }
    return true;
}

bool startsWithByteOrderMark(const char *data, qsizetype size)
{
    return size >= 3 && uchar(data[0]) == 0xEF && uchar(data[1]) == 0xBB && uchar(data[2]) == 0xBF;
}

void decode(UnitView<uchar> text, Utf16Buffer &units)
{
    // Replaces what the buffer held, so a caller can reuse one buffer for several pieces.
    units.clear();
    for (int i = 0; i < text.size;) {
        const uchar lead = text[i];
        if (lead < 0x80) {
            units.append(lead);
            ++i;
            continue;
        }
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // The mask keeps the lead's payload bits. For E2 82 AC it is 0x0F, leaving 2; the loop
        // then makes 0x82 and 0x20AC.
        char32_t codePoint = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            codePoint = (codePoint << 6) | (text[i + k] & 0x3F);
        i += length;
        if (codePoint < 0x10000) {
            units.append(char16_t(codePoint));
            continue;
        }
        units.append(QChar::highSurrogate(codePoint));
        units.append(QChar::lowSurrogate(codePoint));
    }
}

QString toQString(UnitView<uchar> text)
{
    Utf16Buffer units;
    decode(text, units);
    // QString copies the units here, so the local buffer can go away on return.
    return QString(reinterpret_cast<const QChar *>(units.constData()), int(units.size()));
}

} // namespace Utf8
