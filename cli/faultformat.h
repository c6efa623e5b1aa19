#pragma once

#include "reportformat.h"

// One file's entry in the output format: the faults of path, formatted.
QByteArray formatFaults(OutputFormat format, const QString &path, const QVector<Fault> &faults,
                        const FaultPositions &positions);
