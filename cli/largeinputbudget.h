#pragma once

#include <QtGlobal>
#include <atomic>

// Keeps the large inputs that threads hold at once no larger together than
// the largest of them, so that peak memory follows the largest input, not
// the number of threads. Small inputs live in each thread's own buffer and
// need no share. Taking a share is one atomic step unless the budget is
// spent; then the taker waits until other large inputs are done.
class LargeInputBudget
{
public:
    void take(qint64 size);
    void giveBack(qint64 size);

private:
    std::atomic<qint64> inUse{0};
    std::atomic<qint64> largestSeen{0};
};
