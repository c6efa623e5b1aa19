#pragma once

#include <QByteArray>

#include <memory>

struct InputChannelState;

// Reads a file descriptor in chunks, either waiting for bytes or only taking
// those already waiting. A thread of its own does the reading, so that
// "is anything waiting?" needs no system call that only some systems have
// (poll() on POSIX; Windows pipes offer no such wait that Wine supports too).
// That thread reads at most a few chunks ahead; it is left behind, blocked in
// its read, when the channel goes before the input ends.
class InputChannel
{
public:
    explicit InputChannel(int fd);
    ~InputChannel();
    InputChannel(const InputChannel &) = delete;
    InputChannel &operator=(const InputChannel &) = delete;

    enum Result { BytesRead, NothingWaiting, EndOfInput };

    // Replaces chunk with the bytes read. Without wait, returns NothingWaiting
    // at once when no byte is waiting. A read error counts as end of input.
    Result read(bool wait, QByteArray &chunk);

private:
    std::shared_ptr<InputChannelState> state;
};
