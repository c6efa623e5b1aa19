#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// Cuts a byte stream into the bodies of protocol messages, each behind a
// header block that ends in an empty line and holds Content-Length. A fault in
// the stream (a header without Content-Length, a body cut short by the next
// header, bytes that belong to no message, a header longer than any header
// is) becomes a complaint, and the framer goes on from the next header
// instead of giving up. Each byte is searched once, however many reads bring
// the header or the body.
class MessageFramer
{
public:
    void append(const char *data, qint64 size);

    // The next complete body, when one is buffered; what had to be skipped on
    // the way is added to complaints.
    std::optional<QByteArray> takeBody(QStringList &complaints);

    // At end of input: whether the bytes left over are only blank lines;
    // false, with what is wrong with them in error, when they are part of a
    // message.
    bool endsCleanly(QString &error) const;

private:
    void drop(int size);
    int headerInsideBody(int bodyStart, int bodyEnd);

    QByteArray buffer;
    int bodyScannedTo = 0;         // how far the current body was searched for a header
    int headerScannedTo = 0;       // how far the buffer was searched for a header's end
    qint64 longHeaderSkipped = -1; // of a header too long to keep, the bytes dropped so far
};
