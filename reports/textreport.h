#pragma once

#include "reportformat.h"

// One line per fault: "PATH:LINE:COLUMN: error: MESSAGE", or "warning:" for
// tags in neither list. Control characters of the path and the tag are
// written as visible escapes. Coloured, it marks the place in bold, the
// severity in bold red or magenta and the tag in bold, with GCC's sequences.
class TextReport : public LineReport
{
public:
    explicit TextReport(bool coloured = false) : coloured(coloured) {}

    QByteArray fileEntry(const QString &path, const QVector<Fault> &faults,
                         const FaultPositions &positions,
                         const FaultDetails &details) const override;

private:
    void appendMessage(QByteArray &lines, const Fault &fault,
                       const FaultPositions &positions) const;

    const bool coloured;
};
