#include "orderedrun.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

class ReportQueue
{
public:
    ReportQueue(int count, int aheadLimit)
        : done(size_t(count)), count(count), aheadLimit(aheadLimit)
    {
    }

    // The next index to check, or -1 when there is none (or the run stopped).
    int takeIndex()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waitingForRoom;
        roomAhead.wait(lock, [this] {
            return stopped || nextToStart >= count || nextToStart < nextToDeliver + aheadLimit;
        });
        --waitingForRoom;
        if (stopped || nextToStart >= count)
            return -1;
        return nextToStart++;
    }

    void put(int index, FileReport &&report)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done[size_t(index)] = std::move(report);
        if (index == nextToDeliver)
            reportReady.notify_one();
    }

    FileReport take(int index)
    {
        std::unique_lock<std::mutex> lock(mutex);
        reportReady.wait(lock, [&] { return done[size_t(index)].has_value(); });
        FileReport report = std::move(*done[size_t(index)]);
        done[size_t(index)].reset();
        nextToDeliver = index + 1;
        if (waitingForRoom > 0)
            roomAhead.notify_all();
        return report;
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        roomAhead.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable reportReady;
    std::condition_variable roomAhead;
    std::vector<std::optional<FileReport>> done;
    const int count;
    const int aheadLimit;
    int nextToStart = 0;
    int nextToDeliver = 0;
    int waitingForRoom = 0;
    bool stopped = false;
};

} // namespace

void runInOrder(int count, int threadCount, const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver)
{
    if (count <= 0)
        return;
    const int threads = std::max(1, std::min(threadCount, count));
    // Waking a sleeping thread costs more than checking a small page, so the
    // workers may run well ahead of the output; what waits is only the small
    // formatted reports, while the texts in memory stay one per thread.
    ReportQueue queue(count, std::max(256, 32 * threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&] {
            for (int index = queue.takeIndex(); index >= 0; index = queue.takeIndex())
                queue.put(index, check(index));
        });
    }
    for (int index = 0; index < count; ++index) {
        if (!deliver(queue.take(index))) {
            queue.stop();
            break;
        }
    }
    for (std::thread &thread : pool)
        thread.join();
}
