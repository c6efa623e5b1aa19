/*
 * Builds JSON text by appending straight to one byte buffer, with no tree in between. A single
 * flag, afterValue, tells whether the next item needs a comma, so each call must leave it right
 * for the one that follows. Nesting is not tracked: the caller has to pair begin with end and give
 * each key its value. Strings go through one template for both UTF-16 and Latin-1 input.
 */
#include "jsonwriter.h"

#include "utf8.h"

#include <charconv>
#include <limits>

namespace {

const char hexDigits[] = "0123456789abcdef";

// The most bytes one UTF-16 code unit can take: "\u00XX".
const int mostBytesPerUnit = 6;

bool isControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

char *writeEscaped(char *out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigits[unit >> 12];
    *out++ = hexDigits[(unit >> 8) & 0xf];
    *out++ = hexDigits[(unit >> 4) & 0xf];
    *out++ = hexDigits[unit & 0xf];
    return out;
}

// A C0 control character as Qt writes it: the five that JSON names short.
char *writeShortEscaped(char *out, char16_t unit)
{
    char named = 0;
    switch (unit) {
    case '\b':
        named = 'b';
        break;
    case '\f':
        named = 'f';
        break;
    case '\n':
        named = 'n';
        break;
    case '\r':
        named = 'r';
        break;
    case '\t':
        named = 't';
        break;
    default:
        return writeEscaped(out, unit);
    }
    *out++ = '\\';
    *out++ = named;
    return out;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

} // namespace

// Goes before keys as well as values; the flag is clear after an opening bracket or a key, so no
// comma lands there.
void JsonWriter::startValue()
{
    if (afterValue)
        bytes.append(',');
}

void JsonWriter::beginObject()
{
    startValue();
    bytes.append('{');
    afterValue = false;
}

void JsonWriter::endObject()
{
    bytes.append('}');
    afterValue = true;
}

void JsonWriter::beginArray()
{
    startValue();
    bytes.append('[');
    afterValue = false;
}

void JsonWriter::endArray()
{
    bytes.append(']');
    afterValue = true;
}

// The name is written without escaping, so it must hold no quote, backslash or control character.
void JsonWriter::key(QLatin1String name)
{
    startValue();
    bytes.append('"');
    bytes.append(name.data(), name.size());
    bytes.append("\":", 2);
    afterValue = false;
}

void JsonWriter::value(int number)
{
    startValue();
    // digits10 is one less than the most digits an int can have, so the room covers that digit and
    // a minus sign. to_chars adds no terminator; the length comes from its end pointer.
    char digits[std::numeric_limits<int>::digits10 + 3];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    bytes.append(digits, int(end.ptr - digits));
    afterValue = true;
}

void JsonWriter::value(bool truth)
{
    startValue();
    bytes.append(truth ? "true" : "false");
    afterValue = true;
}

void JsonWriter::value(QStringView text)
{
    startValue();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    writeString(units, units + text.size());
    afterValue = true;
}

void JsonWriter::value(QLatin1String text)
{
    startValue();
    // Unsigned, so that é stays 0xe9 when widened to char16_t; a signed char would be extended to
    // 0xffe9.
    const auto *units = reinterpret_cast<const unsigned char *>(text.data());
    writeString(units, units + text.size());
    afterValue = true;
}

// Writes the comma itself and clears the flag, or the next value would add a second one. With no
// value before it, not even the line break is written.
void JsonWriter::nextLine()
{
    if (afterValue)
        bytes.append(",\n", 2);
    afterValue = false;
}

// The bytes go in unchecked, so they must already be one complete JSON value.
void JsonWriter::rawValue(const QByteArray &json)
{
    startValue();
    bytes.append(json);
    afterValue = true;
}

// Writes into room made for the worst case, then gives back what was unused:
// one pass over the text, and no growth check per character.
template <typename Unit> void JsonWriter::writeString(const Unit *unit, const Unit *end)
{
    const int start = bytes.size();
    // Two more bytes are for the quotes.
    bytes.resize(start + 2 + int(end - unit) * mostBytesPerUnit);
    char *out = bytes.data() + start;
    *out++ = '"';
    const bool asQt = strings == Strings::AsQtWrites;
    for (; unit != end; ++unit) {
        const char16_t c = *unit;
        if (c < 0x80 && c >= 0x20 && c != '"' && c != '\\' && c != 0x7f) {
            *out++ = char(c);
        } else if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = char(c);
        } else if (asQt && c < 0x20) {
            // In this mode 0x7f to 0x9f are not escaped but fall through to plain UTF-8.
            out = writeShortEscaped(out, c);
        } else if (!asQt && isControl(c)) {
            out = writeEscaped(out, c);
        } else if (isHighSurrogate(c) && unit + 1 != end && isLowSurrogate(char16_t(unit[1]))) {
            // The pair d83d de00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600, and its second unit is
            // skipped.
            out = Utf8::write(out, 0x10000 + ((char32_t(c) - 0xd800) << 10) + (unit[1] - 0xdc00));
            ++unit;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            // A lone surrogate has no valid UTF-8 form, so it is either escaped or replaced by
            // U+FFFD.
            out = asQt ? writeEscaped(out, c) : Utf8::write(out, 0xfffd);
        } else {
            out = Utf8::write(out, c);
        }
    }
    *out++ = '"';
    bytes.resize(int(out - bytes.constData()));
}
