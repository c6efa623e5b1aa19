/*
 * Converts between text offsets and zero-based protocol positions, using a line table that counts
 * lines from 1, hence the shift by one.
 */
#include "protocolpositions.h"

#include <algorithm>

ProtocolPositions::ProtocolPositions(const QString &text) : textLines(text) {}

ProtocolPosition ProtocolPositions::positionAt(int offset) const
{
    const int line = textLines.lineColumnAt(offset).line;
    return {line - 1, offset - textLines.lineStart(line)};
}

// Where the line's text ends, before its line end.
int ProtocolPositions::lineEnd(const QString &text, int lineIndex) const
{
    const int line = lineIndex + 1;
    if (line >= textLines.lineCount())
        return text.size();
    const int start = textLines.lineStart(line);
    const int nextStart = textLines.lineStart(line + 1);
    // In "a\r\nb" the second line starts at 3, so the first ends at 1. The comparison with start
    // keeps the look back inside this line.
    const bool isCrLf = nextStart - 2 >= start && text.at(nextStart - 1) == QLatin1Char('\n') &&
                        text.at(nextStart - 2) == QLatin1Char('\r');
    return nextStart - (isCrLf ? 2 : 1);
}

int ProtocolPositions::offsetAt(const QString &text, ProtocolPosition position) const
{
    const int lineIndex = std::max(position.line, 0);
    if (lineIndex >= textLines.lineCount())
        return text.size();
    const int start = textLines.lineStart(lineIndex + 1);
    const int end = lineEnd(text, lineIndex);
    // A negative character gives the start of the line.
    return start + std::clamp(position.character, 0, end - start);
}
