/*
 * Turns edits given in UTF-16 offsets of a decoded text into edits of the bytes it came from. The
 * byte-order mark picks the encoding, then the offsets of all edits are gathered, sorted and
 * placed in one forward walk, and each edit looks its own places up again. UTF-16 and UTF-32
 * places are computed from the offset, while UTF-8 places are found by counting ASCII bytes, which
 * works even among malformed bytes. If one place cannot be found, the whole set is given up.
 */
#include "placement.h"

#include <QTextCodec>
#include <algorithm>
#include <vector>

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// As decodeMarkupText chooses: a byte-order mark, else UTF-8.
Encoding encodingOf(const char *data, qint64 size, int &markSize)
{
    // The mark stands at the very start, so a bounded prefix is enough; fromRawData wraps the
    // bytes without copying them.
    const QByteArray start = QByteArray::fromRawData(data, int(qMin<qint64>(size, 64 * 1024)));
    const QTextCodec *codec = QTextCodec::codecForUtfText(start, nullptr);
    const int mib = codec ? codec->mibEnum() : 0;
    switch (mib) {
    case 1013:
        markSize = 2;
        return Encoding::Utf16Be;
    case 1014:
        markSize = 2;
        return Encoding::Utf16Le;
    case 1018:
        markSize = 4;
        return Encoding::Utf32Be;
    case 1019:
        markSize = 4;
        return Encoding::Utf32Le;
    case 106:
        markSize = 3;
        return Encoding::Utf8;
    default:
        markSize = 0;
        return Encoding::Utf8;
    }
}

// Widens each character to the unit size of the encoding by zero bytes, so '<' becomes 3c 00 in
// little-endian UTF-16. This holds for ASCII input only.
QByteArray encodedAscii(const QByteArray &ascii, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return ascii;
    QByteArray bytes;
    for (const char c : ascii) {
        switch (encoding) {
        case Encoding::Utf16Le:
            bytes.append(c).append('\0');
            break;
        case Encoding::Utf16Be:
            bytes.append('\0').append(c);
            break;
        case Encoding::Utf32Le:
            bytes.append(c).append(3, '\0');
            break;
        case Encoding::Utf32Be:
            bytes.append(3, '\0').append(c);
            break;
        case Encoding::Utf8:
            break;
        }
    }
    return bytes;
}

bool isAscii(QChar unit)
{
    return unit.unicode() < 0x80;
}

// The byte offsets of text offsets, each at an ASCII unit, just after one, or
// at the end of the text; -1 where there is none.
class BytePlaces
{
public:
    // Keeps the pointer and a reference to the text, not copies, so both must outlive the object.
    BytePlaces(const char *data, qint64 size, const QString &text, Encoding encoding, int markSize)
        : data(data), size(size), text(text), encoding(encoding), markSize(markSize)
    {
    }

    // wanted: sorted, without repeats.
    std::vector<qint64> find(const std::vector<int> &wanted) const
    {
        std::vector<qint64> found;
        found.reserve(wanted.size());
        if (encoding == Encoding::Utf8)
            return asciiAnchored(wanted);
        // The count of surrogate pairs carries over from one offset to the next, which is why the
        // offsets must ascend. A pair is two units of text but one four-byte unit in UTF-32: with
        // a four-byte mark, one letter and one pair before it, a '<' at offset 3 lies at byte 4 +
        // 4 * (3 - 1) = 12.
        qint64 pairsBefore = 0;
        int at = 0;
        for (int offset : wanted) {
            for (; at < offset; ++at) {
                if (text.at(at).isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())
                    ++pairsBefore;
            }
            const qint64 place = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be
                                     ? markSize + 2 * qint64(offset)
                                     : markSize + 4 * (qint64(offset) - pairsBefore);
            // The end of the text normally falls on size itself, which the bounds test alone would
            // turn down.
            found.push_back(offset == text.size() || place < size ? place : -1);
        }
        return found;
    }

private:
    // UTF-8, with bytes that are none or not: an ASCII byte decodes to its
    // own character, and no other byte decodes to an ASCII one, so the n-th
    // ASCII character of the text is the n-th ASCII byte after the mark.
    std::vector<qint64> asciiAnchored(const std::vector<int> &wanted) const
    {
        std::vector<qint64> found;
        int unit = -1;              // the last unit walked
        // Starts one before the first byte after the mark, because each ASCII unit steps forward
        // before it looks. For "é<" without a mark, the two bytes of é are skipped and '<' is
        // found at byte 2.
        qint64 byte = markSize - 1; // the byte of the last ASCII unit walked
        const auto placeOfAscii = [&](int wantedUnit) -> qint64 {
            for (; unit < wantedUnit;) {
                if (!isAscii(text.at(++unit)))
                    continue;
                ++byte;
                while (byte < size && uchar(data[byte]) >= 0x80)
                    ++byte;
            }
            // The byte must also equal the character, so a text that does not match the data gives
            // -1 instead of a wrong place. Asking again for the same unit walks no further and
            // gives the same answer.
            return byte < size && data[byte] == text.at(unit).toLatin1() ? byte : -1;
        };
        // A non-ASCII unit has no anchor of its own, so an offset there is placed one byte past
        // the ASCII character just before it, if there is one.
        for (int offset : wanted) {
            if (offset == text.size())
                found.push_back(size);
            else if (isAscii(text.at(offset)))
                found.push_back(placeOfAscii(offset));
            else if (offset > 0 && isAscii(text.at(offset - 1)) && placeOfAscii(offset - 1) >= 0)
                found.push_back(placeOfAscii(offset - 1) + 1);
            else
                found.push_back(-1);
        }
        return found;
    }

    const char *data;
    qint64 size;
    const QString &text;
    Encoding encoding;
    int markSize;
};

} // namespace

std::optional<QVector<FaultFix>> placedInBytes(const char *data, qint64 size, const QString &text,
                                               const QVector<FaultFix> &fixes)
{
    int markSize = 0;
    const Encoding encoding = encodingOf(data, size, markSize);
    std::vector<int> wanted;
    for (const FaultFix &fix : fixes) {
        const Edit &e = fix.edit;
        wanted.insert(wanted.end(), {e.offset, e.end()});
        if (e.copyLength > 0)
            wanted.insert(wanted.end(), {e.copyFrom, e.copyFrom + e.copyLength});
    }
    // The walk only goes forward, and neighbouring edits may share an offset, hence the sorting
    // and the removal of repeats.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::vector<qint64> places =
        BytePlaces(data, size, text, encoding, markSize).find(wanted);
    // Finds exact matches only because every offset asked for below was gathered above, under the
    // same copyLength condition.
    const auto placeOf = [&](int offset) {
        const auto at = std::lower_bound(wanted.begin(), wanted.end(), offset);
        return places[size_t(at - wanted.begin())];
    };
    QVector<FaultFix> placed;
    for (FaultFix fix : fixes) {
        Edit &e = fix.edit;
        const qint64 start = placeOf(e.offset);
        const qint64 end = placeOf(e.end());
        const qint64 copyStart = e.copyLength > 0 ? placeOf(e.copyFrom) : 0;
        const qint64 copyEnd = e.copyLength > 0 ? placeOf(e.copyFrom + e.copyLength) : 0;
        // A place of -1 fails here too when it is an end, since it is less than any valid start.
        if (start < 0 || end < start || copyStart < 0 || copyEnd < copyStart)
            return std::nullopt;
        // Lengths are taken from the byte places, not scaled: a copied name of four ASCII letters
        // becomes eight bytes in UTF-16.
        e.offset = int(start);
        e.length = int(end - start);
        e.copyFrom = int(copyStart);
        e.copyLength = int(copyEnd - copyStart);
        e.before = encodedAscii(e.before, encoding);
        e.after = encodedAscii(e.after, encoding);
        placed.append(fix);
    }
    return placed;
}
