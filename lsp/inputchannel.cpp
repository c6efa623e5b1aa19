#include "inputchannel.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

const int chunkSize = 64 * 1024;

} // namespace

bool InputChannel::hasWaitingBytes() const
{
    pollfd request{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&request, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // A hang-up or an error is waiting too: the read that follows reports it.
    return ready != 0;
}

InputChannel::Result InputChannel::read(bool wait, QByteArray &chunk)
{
    chunk.resize(chunkSize);
    if (!wait && !hasWaitingBytes()) {
        chunk.clear();
        return NothingWaiting;
    }
    ssize_t count = 0;
    do {
        count = ::read(fd, chunk.data(), size_t(chunk.size()));
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        chunk.clear();
        return EndOfInput;
    }
    chunk.resize(int(count));
    return BytesRead;
}
