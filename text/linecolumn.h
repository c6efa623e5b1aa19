#pragma once

struct LineColumn
{
    int line;   // from 1
    int column; // from 1, in code points: a tab or a surrogate pair counts as one
};

inline bool operator==(const LineColumn &a, const LineColumn &b)
{
    return a.line == b.line && a.column == b.column;
}

// Where an offset of a text lies: the offset in UTF-16 code units, its line
// and column, and how many code points come before it.
struct TextPoint
{
    int offset;
    LineColumn at;
    int codePointOffset;
};

inline bool operator==(const TextPoint &a, const TextPoint &b)
{
    return a.offset == b.offset && a.at == b.at && a.codePointOffset == b.codePointOffset;
}
