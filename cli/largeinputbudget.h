#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

// Keeps the large inputs that threads hold at once no larger together than
// the largest of them, so that peak memory follows the largest input, not
// the number of threads. Small inputs live in each thread's own buffer and
// need no share. A taker whose share does not fit sleeps until other large
// inputs are given back.
class LargeInputBudget
{
public:
    void take(qint64 size);
    void giveBack(qint64 size);

private:
    std::mutex mutex;
    std::condition_variable givenBack;
    qint64 inUse = 0;
    qint64 largestSeen = 0;
};
