#include "orderedrun.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Reports that may wait for their turn ahead of the one awaited, and their
// formatted faults together: enough that a large input rarely stops the
// others, little enough that memory does not grow with the number of files.
const int reportsAhead = 4096;
const qint64 outputAhead = 1024 * 1024;

// One round of a wait for room: yields at first, then sleeps a little. The
// thread that delivers, on which the whole run waits, then never stops for a
// lock or a wake-up call: a condition variable here made a fault-heavy tree
// (2,000 pages of 100 faults, the text output to a file, 13 threads) take
// 0.22 s instead of 0.08 s, as the deliverer took its lock once a report.
// Waits are rare and short, but for a reader that holds the output up.
void waitBriefly(int &rounds)
{
    if (++rounds < 64)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

struct alignas(64) Slot
{
    std::atomic<int> readyIndex{-1}; // the index whose report the slot holds
    FileReport report;
};

class OrderedRun
{
public:
    OrderedRun(int count, const std::function<FileReport(int, QByteArray &)> &check,
               const std::function<bool(FileReport &&)> &deliver)
        : count(count), check(check), deliver(deliver),
          slotRing(size_t(std::min(count, reportsAhead)))
    {
    }

    void work()
    {
        QByteArray readBuffer; // this thread's, reused from input to input
        for (;;) {
            const int index = nextToStart++;
            if (index >= count || stopped || !waitForRoom(index))
                return;
            Slot &slot = slotOf(index);
            slot.report = check(index, readBuffer);
            outputWaiting += slot.report.output.size();
            slot.readyIndex = index;
            deliverReady();
        }
    }

private:
    Slot &slotOf(int index) { return slotRing[size_t(index) % slotRing.size()]; }

    // The slot of index is free once the report before it in the slot is
    // delivered. The awaited report itself never waits, so the run goes on.
    bool waitForRoom(int index)
    {
        int rounds = 0;
        while (index - nextToDeliver >= int(slotRing.size()) ||
               (outputWaiting > outputAhead && index > nextToDeliver)) {
            if (stopped)
                return false;
            waitBriefly(rounds); // only while the output holds the others up
        }
        return true;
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
                outputWaiting -= report.output.size();
                nextToDeliver = ++next;
                if (!stopped && !deliver(std::move(report)))
                    stopped = true;
            }
            delivering = false;
            if (next >= count || slotOf(next).readyIndex != next)
                return;
        }
    }

    const int count;
    const std::function<FileReport(int, QByteArray &)> &check;
    const std::function<bool(FileReport &&)> &deliver;
    std::vector<Slot> slotRing;
    // Apart, as every thread takes from the one and reads the other.
    alignas(64) std::atomic<int> nextToStart{0};
    alignas(64) std::atomic<int> nextToDeliver{0};
    alignas(64) std::atomic<bool> delivering{false};
    std::atomic<bool> stopped{false};
    alignas(64) std::atomic<qint64> outputWaiting{0};
};

} // namespace

void runInOrder(int count, int threadCount,
                const std::function<FileReport(int, QByteArray &)> &check,
                const std::function<bool(FileReport &&)> &deliver)
{
    if (count == 0)
        return;
    OrderedRun run(count, check, deliver);
    const int helpers = std::max(0, std::min(threadCount, count) - 1);
    // Threads Qt starts itself: a thread Qt did not start is adopted by the
    // first QObject made on it (the checkstyle writer's buffer), and on
    // Windows a watcher thread of Qt's then cleans up after it once it ends,
    // which can still be at work while the process exits. Qt's own threads
    // clean up before wait() returns.
    std::vector<std::unique_ptr<QThread>> pool;
    for (int i = 0; i < helpers; ++i) {
        pool.emplace_back(QThread::create([&run] { run.work(); }));
        pool.back()->start();
    }
    run.work();
    for (const std::unique_ptr<QThread> &thread : pool)
        thread->wait();
}
