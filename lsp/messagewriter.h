#pragma once

#include <QJsonObject>

// Writes protocol messages to a file descriptor, each behind its
// Content-Length header. Once a write fails, nothing more is written.
class MessageWriter
{
public:
    explicit MessageWriter(int fd) : fd(fd) {}

    bool send(const QJsonObject &message);
    bool failed() const { return hasFailed; }

private:
    bool writeAll(const QByteArray &bytes);

    const int fd;
    bool hasFailed = false;
};
