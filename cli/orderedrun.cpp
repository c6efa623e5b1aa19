#include "orderedrun.h"

#include <algorithm>
#include <thread>

namespace {

// The formatted faults of the reports that may wait for their turn ahead of
// the one awaited: enough that a large input rarely stops the others, little
// enough that memory does not grow with the number of files.
const qint64 outputAhead = 1024 * 1024;
// Most waits are short: for the deliverer to write a report or two.
const int yieldsBeforeSleep = 64;

} // namespace

// A thread that waits says so before it looks at what it waits for, and one
// that changes that looks whether anyone waits after the change: as every
// one of these atomics is sequentially consistent, either the waiter sees the
// change or the changer sees the waiter, who is then woken under the lock.
// So the thread that delivers, on which the whole run waits, takes no lock
// while nobody sleeps; a condition variable that it notified each report
// made a fault-heavy tree (2,000 pages of 100 faults, the text output to a
// file, 13 threads) take 0.22 s instead of 0.08 s.
template <typename Ready> void OrderedRun::Sleepers::waitUntil(const Ready &ready)
{
    for (int round = 0; round < yieldsBeforeSleep; ++round) {
        if (ready())
            return;
        std::this_thread::yield();
    }
    ++sleeping;
    {
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait(lock, ready);
    }
    --sleeping;
}

void OrderedRun::Sleepers::wakeAll()
{
    if (sleeping == 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
    }
    woken.notify_all();
}

OrderedRun::OrderedRun(Check check, Deliver deliver, int expectedInputs)
    : check(std::move(check)), deliver(std::move(deliver)),
      slotRing(size_t(std::max(1, std::min(expectedInputs, reportsAhead))))
{
}

OrderedRun::~OrderedRun()
{
    stop();
    join();
}

void OrderedRun::setThreads(int count)
{
    threadLimit = count;
}

void OrderedRun::addInputs(int count)
{
    // Threads Qt starts itself: a thread Qt did not start is adopted by the
    // first QObject made on it (the checkstyle writer's buffer), and on
    // Windows a watcher thread of Qt's then cleans up after it once it ends,
    // which can still be at work while the process exits. Qt's own threads
    // clean up before wait() returns. The caller of work() is one thread;
    // there are never more than inputs.
    while (int(pool.size()) + 1 < std::min(threadLimit, count)) {
        pool.emplace_back(QThread::create([this] { checkInputs(); }));
        pool.back()->start();
    }
    inputCount = count;
    sleepers.wakeAll();
}

void OrderedRun::finishInputs()
{
    inputsFinished = true;
    sleepers.wakeAll();
}

void OrderedRun::openDelivery()
{
    deliveryOpen = true;
    sleepers.wakeAll();
    deliverReady();
}

void OrderedRun::stop()
{
    stopped = true;
    sleepers.wakeAll();
}

void OrderedRun::work()
{
    checkInputs();
    join();
}

void OrderedRun::checkInputs()
{
    QByteArray readBuffer; // this thread's, reused from input to input
    for (;;) {
        const int index = nextToStart++;
        sleepers.waitUntil([&] { return hasInput(index) || inputsFinished || stopped; });
        if (stopped || !hasInput(index))
            return;
        sleepers.waitUntil([&] { return hasRoom(index) || stopped; });
        if (stopped)
            return;
        Slot &slot = slotOf(index);
        slot.report = check(index, readBuffer);
        outputWaiting += slot.report.output.size();
        slot.readyIndex = index;
        deliverReady();
    }
}

bool OrderedRun::hasInput(int index) const
{
    return index < inputCount;
}

// The slot of index is free once the report before it in the slot is
// delivered. The awaited report itself never waits, so the run goes on.
bool OrderedRun::hasRoom(int index) const
{
    const int ahead = index - nextToDeliver;
    return ahead < int(slotRing.size()) && (ahead <= 0 || outputWaiting <= outputAhead);
}

// Whoever holds the turn delivers; a thread that finds it taken leaves its
// report to the holder, who looks once more after letting go.
void OrderedRun::deliverReady()
{
    if (!deliveryOpen)
        return;
    for (;;) {
        if (delivering.exchange(true))
            return;
        const int first = nextToDeliver;
        int next = first;
        while (slotOf(next).readyIndex == next) {
            FileReport report = std::move(slotOf(next).report);
            outputWaiting -= report.output.size();
            nextToDeliver = ++next;
            if (!stopped && !deliver(std::move(report)))
                stop();
        }
        delivering = false;
        if (next != first)
            sleepers.wakeAll(); // room for those waiting ahead
        if (slotOf(next).readyIndex != next)
            return;
    }
}

void OrderedRun::join()
{
    for (const std::unique_ptr<QThread> &thread : pool)
        thread->wait();
    pool.clear();
}

void runInOrder(int count, int threadCount, const OrderedRun::Check &check,
                const OrderedRun::Deliver &deliver)
{
    if (count == 0)
        return;
    OrderedRun run(check, deliver, count);
    run.setThreads(threadCount);
    run.addInputs(count);
    run.finishInputs();
    run.openDelivery();
    run.work();
}
