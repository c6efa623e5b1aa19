#pragma once

#include "textpositions.h"

#include <QString>

// A position as the protocol counts it: lines from 0, and characters in UTF-16
// code units from the start of the line.
struct ProtocolPosition
{
    int line = 0;
    int character = 0;
};

struct ProtocolRange
{
    ProtocolPosition start;
    ProtocolPosition end;
};

// Turns offsets into protocol positions and back. Lines end at a line feed, a
// carriage return followed by a line feed, or a carriage return alone. Keeps
// only where the lines start, not the text.
class ProtocolPositions
{
public:
    explicit ProtocolPositions(const QString &text);

    ProtocolPosition positionAt(int offset) const;

    // The offset of position in text, the text these positions were built
    // from. A line past the last gives the end of the text, a character past
    // the end of its line gives the end of the line, before its line end.
    int offsetAt(const QString &text, ProtocolPosition position) const;

    // The text's lines and columns, as the reports count them.
    const TextPositions &lines() const { return textLines; }

private:
    int lineEnd(const QString &text, int lineIndex) const;

    TextPositions textLines;
};
