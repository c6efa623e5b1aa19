#pragma once

#include <QString>
#include <vector>

struct LineColumn
{
    int line;   // from 1
    int column; // from 1, in code points: a tab or a surrogate pair counts as one
};

// Turns offsets in UTF-16 code units into lines and columns. Built from the
// text before it is handed to the check, which may blank it; keeps only where
// the lines start and where surrogate pairs end, not the text itself.
class TextPositions
{
public:
    explicit TextPositions(const QString &text);

    // A line ends at a line feed, a carriage return followed by a line feed,
    // or a carriage return alone.
    LineColumn lineColumnAt(int offset) const;

    // How many code points come before offset: a surrogate pair counts as one.
    int codePointOffset(int offset) const;

    // Where line (from 1) starts; lines past the last start at the last one.
    int lineStart(int line) const;
    int lineCount() const { return int(lineStarts.size()); }

private:
    int pairsBefore(int offset) const;

    std::vector<int> lineStarts;
    std::vector<int> pairEnds; // offsets of the low halves of surrogate pairs
};
