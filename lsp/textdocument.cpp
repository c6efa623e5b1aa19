/*
 * Applies edits to a document's text, one at a time.
 */
#include "textdocument.h"

#include <algorithm>

void TextDocument::applyChange(const std::optional<ProtocolRange> &range, const QString &newText)
{
    if (!range) {
        content = newText;
        return;
    }
    // Built anew for each ranged edit, because a replacement can move the line starts.
    const ProtocolPositions positions(content);
    const int start = positions.offsetAt(content, range->start);
    const int end = positions.offsetAt(content, range->end);
    content.replace(std::min(start, end), std::abs(end - start), newText);
}
