#pragma once

#include "faultpositions.h"

#include <QString>
#include <vector>

// Turns offsets in UTF-16 code units into lines and columns. Keeps only where
// the lines start and where surrogate pairs end, not the text itself.
class TextPositions : public FaultPositions
{
public:
    explicit TextPositions(const QString &text);

    // A line ends at a line feed, a carriage return followed by a line feed,
    // or a carriage return alone.
    LineColumn lineColumnAt(int offset) const override;

    // How many code points come before offset: a surrogate pair counts as one.
    int codePointOffset(int offset) const override;

    // Where line (from 1) starts; lines past the last start at the last one.
    int lineStart(int line) const;
    int lineCount() const { return int(lineStarts.size()); }

private:
    int pairsBefore(int offset) const;

    std::vector<int> lineStarts;
    std::vector<int> pairEnds; // offsets of the low halves of surrogate pairs
};
