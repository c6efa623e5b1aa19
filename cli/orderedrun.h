#pragma once

#include "filecheck.h"

#include <functional>

// Runs check(0, buffer) ... check(count - 1, buffer) on threadCount threads
// (the calling one among them), each thread handing a read buffer of its own and hands each report
// to deliver strictly in index order, on one thread at a time: the one that finished the awaited
// report delivers it and every later one already done, while the others go on checking. Taking an
// input and handing over its report take no lock. At most a fixed number of reports, and of their
// output bytes, wait ahead of the one awaited, so memory stays bounded however many inputs there
// are. When deliver returns false no further check is started, and the function returns once the
// running ones are done.
void runInOrder(int count, int threadCount,
                const std::function<FileReport(int, QByteArray &)> &check,
                const std::function<bool(FileReport &&)> &deliver);
