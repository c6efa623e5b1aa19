#pragma once

#include "filecheck.h"

#include <functional>

// Runs check(0) ... check(count - 1) on threadCount threads and hands each
// report to deliver on the calling thread, strictly in index order, as soon
// as it and all before it are done. Only a few reports beyond the one awaited
// are made ahead, so memory stays bounded however many inputs there are.
// When deliver returns false no further check is started, and the function
// returns once the running ones are done.
void runInOrder(int count, int threadCount, const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver);
