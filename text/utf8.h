#pragma once

#include "unitview.h"

#include <QString>
#include <QVarLengthArray>

// UTF-8 as the engine reads it: bytes checked where they lie, decoded only
// where a result needs UTF-16.
namespace Utf8 {

// Whether the bytes are well-formed UTF-8, exactly as Qt's decoder sees it:
// no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short. Such text decodes without any replacement character.
bool isValid(const char *data, qsizetype size);

// Whether the bytes start with the UTF-8 byte-order mark, which decoding drops.
bool startsWithByteOrderMark(const char *data, qsizetype size);

// The UTF-16 code units of well-formed UTF-8.
using Utf16Buffer = QVarLengthArray<char16_t, 64>;
void decode(UnitView<uchar> text, Utf16Buffer &units);

// Unlike QString::fromUtf8, keeps a U+FEFF at the start: the text is a piece
// of a larger one.
QString toQString(UnitView<uchar> text);

inline QString toQString(UnitView<char16_t> text)
{
    return QString(reinterpret_cast<const QChar *>(text.data), text.size);
}

// Writes one code point's bytes at out and returns the end of them: one to
// four bytes, none of which is checked.
inline char *write(char *out, char32_t point)
{
    if (point < 0x80) {
        *out++ = char(point);
    } else if (point < 0x800) {
        *out++ = char(0xC0 | (point >> 6));
        *out++ = char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        *out++ = char(0xE0 | (point >> 12));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    } else {
        *out++ = char(0xF0 | (point >> 18));
        *out++ = char(0x80 | ((point >> 12) & 0x3F));
        *out++ = char(0x80 | ((point >> 6) & 0x3F));
        *out++ = char(0x80 | (point & 0x3F));
    }
    return out;
}

inline bool isAscii(UnitView<uchar> text)
{
    for (uchar byte : text) {
        if (byte >= 0x80)
            return false;
    }
    return true;
}

} // namespace Utf8
