#pragma once

#include "filecheck.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// Runs check(0, buffer), check(1, buffer), ... on several threads (the calling
// one among them), each thread handing a read buffer of its own, and hands
// each report to deliver strictly in index order, on one thread at a time:
// the one that finished the awaited report delivers it and every later one
// already done, while the others go on checking. The inputs may come while
// the run goes (addInputs), and the delivery may wait for the last of them
// (openDelivery). Taking an input and handing over its report take no lock;
// a thread that has nothing to do sleeps until there is. At most a fixed
// number of reports, and of their output bytes, wait ahead of the one
// awaited, so memory stays bounded however many inputs there are. When
// deliver returns false, or stop() is called, no further check is started.
class OrderedRun
{
public:
    using Check = std::function<FileReport(int, QByteArray &)>;
    using Deliver = std::function<bool(FileReport &&)>;

    // Reports that may wait for their turn ahead of the one awaited.
    static constexpr int reportsAhead = 4096;

    // expectedInputs: as many as are known to come, when fewer reports than
    // may wait ahead need room.
    OrderedRun(Check check, Deliver deliver, int expectedInputs = std::numeric_limits<int>::max());
    ~OrderedRun(); // waits for the threads started
    OrderedRun(const OrderedRun &) = delete;
    OrderedRun &operator=(const OrderedRun &) = delete;

    // How many threads check, the caller of work() among them.
    void setThreads(int count);

    // The inputs below count may be checked; count only grows. Called on one
    // thread, which starts the threads that check as they find work.
    void addInputs(int count);
    // No input comes after those added.
    void finishInputs();
    // Reports may be delivered from now on.
    void openDelivery();
    // No further check is started; reports not yet delivered never are.
    void stop();

    // Checks on the calling thread too, until every input is checked and
    // delivered or the run is stopped, then waits for the other threads.
    void work();

private:
    struct alignas(64) Slot
    {
        std::atomic<int> readyIndex{-1}; // the index whose report the slot holds
        FileReport report;
    };

    // Lets threads sleep until another thread changes what they wait for,
    // with no lock taken by a thread that changes it while none sleeps.
    class Sleepers
    {
    public:
        template <typename Ready> void waitUntil(const Ready &ready);
        void wakeAll();

    private:
        std::atomic<int> sleeping{0};
        std::mutex mutex;
        std::condition_variable woken;
    };

    void checkInputs();
    Slot &slotOf(int index) { return slotRing[size_t(index) % slotRing.size()]; }
    bool hasInput(int index) const;
    bool hasRoom(int index) const;
    void deliverReady();
    void join();

    const Check check;
    const Deliver deliver;
    std::vector<Slot> slotRing;
    std::vector<std::unique_ptr<QThread>> pool;
    int threadLimit = 1;
    Sleepers sleepers;
    // Apart, as every thread takes from the one and reads the other.
    alignas(64) std::atomic<int> nextToStart{0};
    alignas(64) std::atomic<int> nextToDeliver{0};
    alignas(64) std::atomic<bool> delivering{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> deliveryOpen{false};
    alignas(64) std::atomic<int> inputCount{0};
    std::atomic<bool> inputsFinished{false};
    alignas(64) std::atomic<qint64> outputWaiting{0};
};

// The whole run of count inputs known from the start, on threadCount threads.
void runInOrder(int count, int threadCount, const OrderedRun::Check &check,
                const OrderedRun::Deliver &deliver);
