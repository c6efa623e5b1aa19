#pragma once

#include <QByteArray>

// Reads a file descriptor in chunks, either waiting for bytes or only taking
// those already waiting.
class InputChannel
{
public:
    explicit InputChannel(int fd) : fd(fd) {}

    enum Result { BytesRead, NothingWaiting, EndOfInput };

    // Replaces chunk with the bytes read. Without wait, returns NothingWaiting
    // at once when no byte is waiting. A read error counts as end of input.
    Result read(bool wait, QByteArray &chunk);

private:
    bool hasWaitingBytes() const;

    const int fd;
};
