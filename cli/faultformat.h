#pragma once

#include "checkresult.h"
#include "textpositions.h"

#include <QByteArray>
#include <QString>

enum class OutputFormat { Text, Json };

// One line per fault, in the order the check found them:
// "PATH:LINE:COLUMN: error: MESSAGE", or "warning:" for tags in neither list.
QByteArray faultsAsText(const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions);

// One compact JSON object {"path": P, "faults": [...]}, without a line end.
QByteArray faultsAsJson(const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions);

QByteArray formatFaults(OutputFormat format, const QString &path, const QVector<Fault> &faults,
                        const TextPositions &positions);
