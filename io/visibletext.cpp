#include "visibletext.h"

#include "utf8.h"

namespace {

// Where a path's byte that is not UTF-8 is kept undecoded, as Python's
// "surrogateescape" does: U+DC80 + the byte.
const char32_t escapedByteFirst = 0xDC80;
const char32_t escapedByteLast = 0xDCFF;
// The longest a code unit can grow to: "\u{dfff}".
const int longestEscape = 8;

bool isControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// The formatting characters of bidirectional text: an override or an
// isolate makes a terminal show what follows in another order, so that the
// text read is not the text written ("Trojan Source").
bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

char *writeHex(char *out, char32_t value, int minimumDigits)
{
    static const char digits[] = "0123456789abcdef";
    int count = 1;
    while (count < 8 && (value >> (4 * count)) != 0)
        ++count;
    count = qMax(count, minimumDigits);
    for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
        *out++ = digits[(value >> shift) & 0xF];
    return out;
}

char *writeEscape(char *out, char32_t c)
{
    *out++ = '\\';
    if (c >= escapedByteFirst && c <= escapedByteLast) {
        *out++ = 'x';
        return writeHex(out, c - escapedByteFirst + 0x80, 2);
    }
    if (c < 0x80) {
        *out++ = 'x';
        return writeHex(out, c, 2);
    }
    *out++ = 'u';
    *out++ = '{';
    out = writeHex(out, c, 1);
    *out++ = '}';
    return out;
}

} // namespace

void appendVisibleUtf8(QByteArray &out, const QString &text)
{
    const int start = out.size();
    const int size = text.size();
    out.resize(start + size * longestEscape);
    char *write = out.data() + start;
    const QChar *units = text.constData();
    for (int i = 0; i < size; ++i) {
        char32_t c = units[i].unicode();
        if (c - 0x20 < 0x7F - 0x20) { // printable ASCII: most of any text
            *write++ = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && units[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), units[++i].unicode());
        write = isControl(c) || isSurrogate(c) || isBidiControl(c) ? writeEscape(write, c)
                                                                   : Utf8::write(write, c);
    }
    out.resize(int(write - out.constData()));
}

QByteArray visibleUtf8(const QString &text)
{
    QByteArray out;
    appendVisibleUtf8(out, text);
    return out;
}

QByteArray visibleMessageUtf8(const QString &text)
{
    const int longestWord = 300;
    const int keptEachSide = 120;
    QString shortened;
    int wordStart = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace())
            continue;
        const int length = i - wordStart;
        if (length > longestWord) {
            shortened += QStringView(text).mid(wordStart, keptEachSide).toString();
            shortened += QLatin1String("...");
            shortened += QStringView(text).mid(i - keptEachSide, keptEachSide).toString();
        } else {
            shortened += QStringView(text).mid(wordStart, length).toString();
        }
        if (i < text.size())
            shortened += text.at(i);
        wordStart = i + 1;
    }
    return visibleUtf8(shortened);
}
