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

inline bool isAscii(UnitView<uchar> text)
{
    for (uchar byte : text) {
        if (byte >= 0x80)
            return false;
    }
    return true;
}

} // namespace Utf8
