#pragma once

#include "faultpositions.h"

#include <QVector>

// The positions of the faults' starts and ends that MarkupChecker::checkUtf8
// gives, in order of offset; only those offsets may be asked about.
class FaultPoints : public FaultPositions
{
public:
    explicit FaultPoints(QVector<TextPoint> points) : points(std::move(points)) {}

    LineColumn lineColumnAt(int offset) const override { return pointAt(offset).at; }
    int codePointOffset(int offset) const override { return pointAt(offset).codePointOffset; }

private:
    const TextPoint &pointAt(int offset) const;

    QVector<TextPoint> points;
};
