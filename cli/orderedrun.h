#pragma once

#include "filecheck.h"

#include <QVector>
#include <functional>

// Runs check(0) ... check(n - 1), n = sizes.size(), on threadCount threads and
// hands each report to deliver on the calling thread, strictly in index
// order, as soon as it and all before it are done. Memory stays bounded
// however many inputs there are: only a limited number of reports wait ahead
// of the one awaited, and the inputs being checked at once are together no
// larger than the largest one (sizes[i] is the size of input i in bytes, 0
// when unknown). When deliver returns false no further check is started, and
// the function returns once the running ones are done.
void runInOrder(const QVector<qint64> &sizes, int threadCount,
                const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver);
