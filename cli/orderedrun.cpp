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
    ReportQueue(const QVector<qint64> &sizes, int aheadLimit)
        : sizes(sizes), done(size_t(sizes.size())), count(sizes.size()), aheadLimit(aheadLimit),
          sizeLimit(*std::max_element(sizes.begin(), sizes.end()))
    {
    }

    // The next index to check, or -1 when there is none (or the run stopped).
    int takeIndex()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        canStart.wait(lock, [this] { return stopped || nextToStart >= count || mayStartNext(); });
        --waiting;
        if (stopped || nextToStart >= count)
            return -1;
        sizeInProgress += sizes.at(nextToStart);
        return nextToStart++;
    }

    void put(int index, FileReport &&report)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done[size_t(index)] = std::move(report);
        sizeInProgress -= sizes.at(index);
        if (index == nextToDeliver)
            reportReady.notify_one();
        if (waiting > 0)
            canStart.notify_all();
    }

    FileReport take(int index)
    {
        std::unique_lock<std::mutex> lock(mutex);
        reportReady.wait(lock, [&] { return done[size_t(index)].has_value(); });
        FileReport report = std::move(*done[size_t(index)]);
        done[size_t(index)].reset();
        nextToDeliver = index + 1;
        if (waiting > 0)
            canStart.notify_all();
        return report;
    }

    void stop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        canStart.notify_all();
    }

private:
    bool mayStartNext() const
    {
        if (nextToStart >= nextToDeliver + aheadLimit)
            return false;
        return sizeInProgress == 0 || sizeInProgress + sizes.at(nextToStart) <= sizeLimit;
    }

    std::mutex mutex;
    std::condition_variable reportReady;
    std::condition_variable canStart;
    const QVector<qint64> &sizes;
    std::vector<std::optional<FileReport>> done;
    const int count;
    const int aheadLimit;
    const qint64 sizeLimit;
    qint64 sizeInProgress = 0;
    int nextToStart = 0;
    int nextToDeliver = 0;
    int waiting = 0;
    bool stopped = false;
};

} // namespace

void runInOrder(const QVector<qint64> &sizes, int threadCount,
                const std::function<FileReport(int)> &check,
                const std::function<bool(FileReport &&)> &deliver)
{
    const int count = sizes.size();
    if (count == 0)
        return;
    const int threads = std::max(1, std::min(threadCount, count));
    // Waking a sleeping thread costs more than checking a small page, so the
    // workers may run well ahead of the output: what waits is only the small
    // formatted reports.
    ReportQueue queue(sizes, std::max(256, 32 * threads));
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
