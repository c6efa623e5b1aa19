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
        roomAhead.wait(lock, [this] {
            return stopped || nextToStart >= count || nextToStart < nextToDeliver + aheadLimit;
        });
        if (stopped || nextToStart >= count)
            return -1;
        return nextToStart++;
    }

    void put(int index, FileReport &&report)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done[size_t(index)] = std::move(report);
        reportReady.notify_all();
    }

    FileReport take(int index)
    {
        std::unique_lock<std::mutex> lock(mutex);
        reportReady.wait(lock, [&] { return done[size_t(index)].has_value(); });
        FileReport report = std::move(*done[size_t(index)]);
        done[size_t(index)].reset();
        nextToDeliver = index + 1;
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
    bool stopped = false;
};

} // namespace

void runInOrder(int count, int threadCount, const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver)
{
    if (count <= 0)
        return;
    const int threads = std::max(1, std::min(threadCount, count));
    ReportQueue queue(count, 2 * threads);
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
