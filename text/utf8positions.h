#pragma once

#include "linecolumn.h"

#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

// UTF-16 offsets, lines, columns and code point offsets of chosen byte offsets of well-formed
// UTF-8, found in one forward walk that stops at each of them: ask with
// add(), walk() once, then read them. Only what was asked is kept: a bit per
// byte and the answers, not the text's lines. A line ends at a line feed, a
// carriage return followed by a line feed, or a carriage return alone, as in
// TextPositions.
class Utf8Positions
{
public:
    Utf8Positions(const char *data, int size);

    // byteOffset: from 0 to size, at the start of a character or at the end;
    // listed: whether takeListedPoints() lists it.
    void add(int byteOffset, bool listed = false);
    void walk();

    // After walk(), for offsets added before it.
    int utf16Offset(int byteOffset) const { return answers[rankOf(byteOffset)].offset; }
    LineColumn lineColumnAt(int byteOffset) const { return answers[rankOf(byteOffset)].at; }
    // The offsets added as listed, in order, as points of the decoded text;
    // once, after walk().
    QVector<TextPoint> takeListedPoints() { return std::move(listedPoints); }

private:
    struct Counts
    {
        int byteOffset = 0;
        int utf16Offset = 0;
        int codePoints = 0;
        int line = 1;
        int lineStartCodePoints = 0; // code points before the current line
    };

    size_t rankOf(int byteOffset) const;
    void advanceTo(Counts &counts, int byteOffset) const;

    const unsigned char *bytes;
    int size;
    std::vector<uint64_t> wanted;      // one bit per byte offset, 0 to size
    std::vector<uint64_t> listed;      // the same for the offsets that are listed
    std::vector<uint32_t> ranksBefore; // wanted bits in the words before each word
    std::vector<TextPoint> answers;    // by rank
    QVector<TextPoint> listedPoints;
};
