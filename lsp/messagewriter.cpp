#include "messagewriter.h"

#include <QJsonDocument>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool MessageWriter::send(const QJsonObject &message)
{
    if (hasFailed)
        return false;
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    frame += body;
    hasFailed = !writeAll(frame);
    return !hasFailed;
}

// A client may hand over a non-blocking pipe: wait until it takes more.
bool MessageWriter::writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written >= 0) {
            data += written;
            left -= written;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd request{fd, POLLOUT, 0};
        ::poll(&request, 1, -1);
    }
    return true;
}
