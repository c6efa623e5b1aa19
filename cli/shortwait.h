#pragma once

#include <chrono>
#include <thread>

// One round of a wait that is rare and short: yields at first, then sleeps a
// little. A pause costs nothing then, and nobody has to wake the waiter.
inline void waitBriefly(int &rounds)
{
    if (++rounds < 64)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}
