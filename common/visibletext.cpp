/*
 * Converts text to UTF-8 in which control characters other than tab, and surrogates without a
 * partner, show as backslash escapes. Plain text takes a short path; the rest is walked by code
 * point, joining pairs before deciding between escape and appendUtf8. A backslash already in the
 * text stays single, so the result is for reading and cannot be reliably turned back.
 */
#include "visibletext.h"

namespace {

// Where a path's byte that is not UTF-8 is kept undecoded, as Python's
// "surrogateescape" does: U+DC80 + the byte.
const char32_t escapedByteFirst = 0xDC80;
const char32_t escapedByteLast = 0xDCFF;

bool isControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

QByteArray hex(char32_t value)
{
    return QByteArray::number(uint(value), 16);
}

QByteArray escape(char32_t c)
{
    if (c >= escapedByteFirst && c <= escapedByteLast)
        return "\\x" + hex(c - escapedByteFirst + 0x80);
    if (c < 0x80)
        return "\\x" + hex(c).rightJustified(2, '0');
    return "\\u{" + hex(c) + '}';
}

// Surrogates must be ruled out before the call. U+20AC takes the three-byte branch and gives E2 82
// AC.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool needsEscape(char32_t c)
{
    return isControl(c) || isSurrogate(c);
}

// Most text has nothing to escape and takes Qt's own conversion.
bool isPlain(const QString &text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Even a valid pair counts as not plain, because only the slower loop checks whether
        // halves match.
        if ((unit < 0x20 && unit != '\t') || (unit >= 0x7F && unit <= 0x9F) || isSurrogate(unit))
            return false;
    }
    return true;
}

} // namespace

QByteArray visibleUtf8(const QString &text)
{
    if (isPlain(text))
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        // The bounds test guards a high half at the very end, and ++i consumes the low half so
        // that it is not seen again alone.
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        if (needsEscape(c))
            out += escape(c);
        else
            appendUtf8(out, c);
    }
    return out;
}
