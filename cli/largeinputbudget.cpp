/*
 * Counts the bytes held under one mutex; each take() needs a giveBack() of the same size.
 */
#include "largeinputbudget.h"

void LargeInputBudget::take(qint64 size)
{
    std::unique_lock<std::mutex> lock(mutex);
    largestSeen = qMax(largestSeen, size);
    // With 100 the largest and 60 in use, 40 more fits, 41 waits.
    givenBack.wait(lock, [&] { return inUse == 0 || inUse + size <= largestSeen; });
    inUse += size;
}

void LargeInputBudget::giveBack(qint64 size)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        inUse -= size;
    }
    givenBack.notify_all();
}
