#include "orderedrun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Reports that may wait for their turn ahead of the one awaited: enough that
// a slow input rarely stops the others, few enough to stay small.
const int reportsAhead = 1024;
// Inputs below this take only their thread's own buffer; larger ones count
// against a shared budget.
const qint64 smallInputSize = 256 * 1024;

// Waiting happens only when the output or a large input holds the others
// up: a short sleep then costs nothing, and no wake-up is ever needed.
void pause(int &rounds)
{
    if (++rounds < 64)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The bytes of large inputs being checked at once.
class LargeInputBudget
{
public:
    explicit LargeInputBudget(qint64 limit) : limit(limit) {}

    void take(qint64 size)
    {
        int rounds = 0;
        qint64 used = inUse.load();
        for (;;) {
            if ((used == 0 || used + size <= limit) &&
                inUse.compare_exchange_weak(used, used + size))
                return;
            if (used != 0 && used + size > limit) {
                pause(rounds);
                used = inUse.load();
            }
        }
    }

    void giveBack(qint64 size) { inUse -= size; }

private:
    const qint64 limit;
    std::atomic<qint64> inUse{0};
};

struct alignas(64) Slot
{
    std::atomic<int> readyIndex{-1}; // the index whose report the slot holds
    FileReport report;
};

class OrderedRun
{
public:
    OrderedRun(const QVector<qint64> &sizes, const std::function<FileReport(int)> &check,
               const std::function<bool(FileReport &&)> &deliver)
        : sizes(sizes), count(sizes.size()), check(check), deliver(deliver),
          slots(size_t(std::min(count, reportsAhead))),
          budget(*std::max_element(sizes.begin(), sizes.end()))
    {
    }

    void work()
    {
        for (;;) {
            const int index = nextToStart++;
            if (index >= count || stopped || !waitForRoom(index))
                return;
            Slot &slot = slotOf(index);
            slot.report = checkWithinBudget(index);
            slot.readyIndex = index;
            deliverReady();
        }
    }

private:
    Slot &slotOf(int index) { return slots[size_t(index) % slots.size()]; }

    // The slot of index is free once the report of index - slots is delivered.
    bool waitForRoom(int index)
    {
        int rounds = 0;
        while (index - nextToDeliver >= int(slots.size())) {
            if (stopped)
                return false;
            pause(rounds);
        }
        return true;
    }

    FileReport checkWithinBudget(int index)
    {
        const qint64 size = sizes.at(index);
        if (size < smallInputSize)
            return check(index);
        budget.take(size);
        FileReport report = check(index);
        budget.giveBack(size);
        return report;
    }

    // Whoever holds the turn delivers; a thread that finds it taken leaves
    // its report to the holder, who looks once more after letting go.
    void deliverReady()
    {
        for (;;) {
            if (delivering.exchange(true))
                return;
            int next = nextToDeliver;
            while (next < count && slotOf(next).readyIndex == next) {
                FileReport report = std::move(slotOf(next).report);
                nextToDeliver = ++next;
                if (!stopped && !deliver(std::move(report)))
                    stopped = true;
            }
            delivering = false;
            if (next >= count || slotOf(next).readyIndex != next)
                return;
        }
    }

    const QVector<qint64> &sizes;
    const int count;
    const std::function<FileReport(int)> &check;
    const std::function<bool(FileReport &&)> &deliver;
    std::vector<Slot> slots;
    LargeInputBudget budget;
    // Apart, as every thread takes from the one and reads the other.
    alignas(64) std::atomic<int> nextToStart{0};
    alignas(64) std::atomic<int> nextToDeliver{0};
    alignas(64) std::atomic<bool> delivering{false};
    std::atomic<bool> stopped{false};
};

} // namespace

void runInOrder(const QVector<qint64> &sizes, int threadCount,
                const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver)
{
    const int count = sizes.size();
    if (count == 0)
        return;
    OrderedRun run(sizes, check, deliver);
    const int helpers = std::max(0, std::min(threadCount, count) - 1);
    std::vector<std::thread> pool;
    for (int i = 0; i < helpers; ++i)
        pool.emplace_back([&run] { run.work(); });
    run.work();
    for (std::thread &thread : pool)
        thread.join();
}
