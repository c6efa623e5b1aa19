#pragma once

#include "outputwriter.h"

#include <QJsonObject>

// Writes protocol messages to a file descriptor, each behind its
// Content-Length header and handed over whole at once. Once a write fails,
// nothing more is written.
class MessageWriter
{
public:
    explicit MessageWriter(int fd) : output(fd) {}

    bool send(const QJsonObject &message);
    // A body already written as compact JSON.
    bool sendBody(const QByteArray &body);
    bool failed() const { return output.failed(); }

private:
    OutputWriter output;
};
