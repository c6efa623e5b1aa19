#pragma once

#include "linecolumn.h"

// What the output formats ask about the offsets of faults (UTF-16 code units):
// lines, columns and code point offsets. Answered from the whole text
// (TextPositions) or from the points the check of UTF-8 bytes found at the
// faults' starts and ends (FaultPoints).
class FaultPositions
{
public:
    virtual ~FaultPositions() = default;

    // A line ends at a line feed, a carriage return followed by a line feed,
    // or a carriage return alone.
    virtual LineColumn lineColumnAt(int offset) const = 0;

    // How many code points come before offset: a surrogate pair counts as one.
    virtual int codePointOffset(int offset) const = 0;
};
