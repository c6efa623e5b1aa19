#include "messageframer.h"

#include <QCoreApplication>

namespace {

const char headerSeparator[] = "\r\n\r\n";
const int headerSeparatorSize = 4;
const char contentLengthName[] = "content-length:";
const int contentLengthNameSize = 15;
// A body must fit in one byte array; larger lengths are refused like a
// missing one rather than waited for.
const qint64 maxBodySize = 1000 * 1000 * 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-lsp", text);
}

bool isContentLengthAt(const QByteArray &bytes, int at)
{
    return at + contentLengthNameSize <= bytes.size() &&
           qstrnicmp(bytes.constData() + at, contentLengthName, contentLengthNameSize) == 0;
}

// Where "Content-Length:" starts in bytes, from from on, anywhere on a line.
int indexOfContentLength(const QByteArray &bytes, int from)
{
    for (int at = from; at + contentLengthNameSize <= bytes.size(); ++at) {
        if (isContentLengthAt(bytes, at))
            return at;
    }
    return -1;
}

// The value of the header line that starts with Content-Length, if any.
std::optional<QByteArray> contentLengthValue(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        if (isContentLengthAt(line, 0))
            return line.mid(contentLengthNameSize).trimmed();
    }
    return std::nullopt;
}

bool isBlank(const QByteArray &bytes)
{
    return bytes.trimmed().isEmpty();
}

} // namespace

void MessageFramer::append(const char *data, qint64 size)
{
    buffer.append(data, int(size));
}

void MessageFramer::drop(int size)
{
    buffer.remove(0, size);
    bodyScannedTo = 0;
}

// A header that starts inside a body means the body was cut short: valid JSON
// never holds "Content-Length:" at its start or after a raw line feed. Returns
// where that header starts, or -1. Each byte is searched once, however many
// reads the body takes.
int MessageFramer::headerInsideBody(int bodyStart, int bodyEnd)
{
    int at = std::max(bodyStart, bodyScannedTo);
    if (at == bodyStart) {
        if (isContentLengthAt(buffer, bodyStart))
            return bodyStart;
        ++at;
    }
    for (; at < bodyEnd; ++at) {
        if (buffer.at(at - 1) != '\n')
            continue;
        if (isContentLengthAt(buffer, at))
            return at;
    }
    bodyScannedTo = std::max(bodyScannedTo, bodyEnd - contentLengthNameSize);
    return -1;
}

std::optional<QByteArray> MessageFramer::takeBody(QStringList &complaints)
{
    for (;;) {
        const int headerEnd = buffer.indexOf(headerSeparator);
        if (headerEnd < 0)
            return std::nullopt;
        const QByteArray header = buffer.left(headerEnd);
        const std::optional<QByteArray> value = contentLengthValue(header);
        if (!value) {
            const int laterHeader = indexOfContentLength(header, 1);
            if (laterHeader > 0) {
                complaints << tr("skipped %1 bytes that belong to no message").arg(laterHeader);
                drop(laterHeader);
            } else {
                complaints << tr("skipped a message header without Content-Length");
                drop(headerEnd + headerSeparatorSize);
            }
            continue;
        }
        bool isNumber = false;
        const qint64 length = value->toLongLong(&isNumber);
        if (!isNumber || length < 0 || length > maxBodySize) {
            complaints << tr("skipped a message header with Content-Length '%1'")
                              .arg(QString::fromLatin1(*value));
            drop(headerEnd + headerSeparatorSize);
            continue;
        }
        const int bodyStart = headerEnd + headerSeparatorSize;
        const int available = buffer.size() - bodyStart;
        const int bodyEnd = bodyStart + int(std::min<qint64>(available, length));
        const int nextHeader = headerInsideBody(bodyStart, bodyEnd);
        if (nextHeader >= 0) {
            complaints << tr("skipped a message body cut short after %1 of %2 bytes")
                              .arg(nextHeader - bodyStart)
                              .arg(length);
            drop(nextHeader);
            continue;
        }
        if (available < length)
            return std::nullopt;
        QByteArray body = buffer.mid(bodyStart, int(length));
        drop(bodyStart + int(length));
        return body;
    }
}

QString MessageFramer::leftoverComplaint() const
{
    if (isBlank(buffer))
        return QString();
    const int headerEnd = buffer.indexOf(headerSeparator);
    if (headerEnd < 0)
        return tr("input ended inside a message header");
    return tr("input ended after %1 bytes of a message body")
        .arg(buffer.size() - headerEnd - headerSeparatorSize);
}
