#pragma once

#include "filecheck.h"

#include <QVector>
#include <functional>

// Runs check(0) ... check(n - 1), n = sizes.size(), on threadCount threads
// (the calling one among them) and hands each report to deliver strictly in
// index order, on one thread at a time: the one that finished the awaited
// report delivers it and every later one already done, while the others go
// on checking. Taking an input and handing over its report take no lock.
// Memory stays bounded however many inputs there are: at most a fixed number
// of reports wait ahead of the one awaited, and the large inputs (sizes[i]
// bytes, 0 when unknown) checked at once are together no larger than the
// largest one. When deliver returns false no further check is started, and
// the function returns once the running ones are done.
void runInOrder(const QVector<qint64> &sizes, int threadCount,
                const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver);
