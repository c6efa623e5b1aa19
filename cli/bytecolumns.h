#pragma once

#include "checkresult.h"
#include "faultpositions.h"

#include <QString>
#include <utility>
#include <vector>

// The faults' places with the column counted in UTF-8 bytes from the start
// of the line, a tab as one, as vim's quickfix list and other editors that
// count bytes read a column; lines and code point offsets as positions give
// them. Only the faults' starts, and those of the related tags they name, may
// be asked about.
class ByteColumns : public FaultPositions
{
public:
    // utf8: the text's bytes, well-formed UTF-8.
    ByteColumns(const QVector<Fault> &faults, const char *utf8, qint64 size,
                const FaultPositions &positions);
    // The faults of a decoded text, counted as its UTF-8.
    ByteColumns(const QVector<Fault> &faults, const QString &text, const FaultPositions &positions);

    LineColumn lineColumnAt(int offset) const override;
    int codePointOffset(int offset) const override { return positions.codePointOffset(offset); }

private:
    std::vector<std::pair<int, int>> starts; // offset and byte column, by offset
    const FaultPositions &positions;
};
