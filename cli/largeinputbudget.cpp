#include "largeinputbudget.h"

#include "shortwait.h"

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
            waitBriefly(rounds); // until another large input is done
            used = inUse.load();
            largest = largestSeen.load();
        }
    }
}

void LargeInputBudget::giveBack(qint64 size)
{
    inUse -= size;
}
