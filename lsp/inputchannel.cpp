#include "inputchannel.h"

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

// What the reading thread and the channel share; the thread keeps it alive
// after the channel is gone.
struct InputChannelState
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> chunks;
    bool ended = false;   // the input ended, or a read failed
    bool dropped = false; // the channel is gone: the thread stops
};

namespace {

const int chunkSize = 64 * 1024;
// How far the thread reads ahead of the server: a client that sends faster
// than the server checks fills the pipe, not the memory.
const size_t chunksAhead = 16;

qint64 readSome(int fd, char *into, int size)
{
#ifdef Q_OS_WIN
    return ::_read(fd, into, unsigned(size));
#else
    return ::read(fd, into, size_t(size));
#endif
}

void readUntilEnd(int fd, const std::shared_ptr<InputChannelState> &state)
{
    for (;;) {
        QByteArray chunk(chunkSize, Qt::Uninitialized);
        qint64 count = 0;
        do {
            count = readSome(fd, chunk.data(), chunk.size());
        } while (count < 0 && errno == EINTR);
        std::unique_lock<std::mutex> lock(state->mutex);
        if (count <= 0) {
            state->ended = true;
            state->changed.notify_all();
            return;
        }
        chunk.resize(int(count));
        state->changed.wait(lock,
                            [&] { return state->dropped || state->chunks.size() < chunksAhead; });
        if (state->dropped)
            return;
        state->chunks.push_back(std::move(chunk));
        state->changed.notify_all();
    }
}

} // namespace

InputChannel::InputChannel(int fd) : state(std::make_shared<InputChannelState>())
{
    std::thread(readUntilEnd, fd, state).detach();
}

InputChannel::~InputChannel()
{
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->dropped = true;
    state->changed.notify_all();
}

InputChannel::Result InputChannel::read(bool wait, QByteArray &chunk)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    if (wait)
        state->changed.wait(lock, [this] { return !state->chunks.empty() || state->ended; });
    if (state->chunks.empty()) {
        chunk.clear();
        return state->ended ? EndOfInput : NothingWaiting;
    }
    chunk = std::move(state->chunks.front());
    state->chunks.pop_front();
    state->changed.notify_all(); // room for the thread's next chunk
    return BytesRead;
}
