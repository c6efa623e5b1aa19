#include "largeinputbudget.h"

#include <chrono>
#include <thread>

namespace {

// Waiting is rare and short (another large input being checked): a pause
// costs nothing then, and nobody has to wake the waiter.
void pause(int &rounds)
{
    if (++rounds < 64)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

} // namespace

void LargeInputBudget::take(qint64 size)
{
    qint64 largest = largestSeen.load();
    while (size > largest && !largestSeen.compare_exchange_weak(largest, size)) {
    }
    largest = qMax(largest, size);
    int rounds = 0;
    qint64 used = inUse.load();
    for (;;) {
        const bool fits = used == 0 || used + size <= largest;
        if (fits && inUse.compare_exchange_weak(used, used + size))
            return;
        if (!fits) {
            pause(rounds);
            used = inUse.load();
            largest = largestSeen.load();
        }
    }
}

void LargeInputBudget::giveBack(qint64 size)
{
    inUse -= size;
}
