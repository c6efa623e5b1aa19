#include "messageframer.h"

#include <QCoreApplication>
#include <cctype>
#include <cstring>

namespace {

const char headerSeparator[] = "\r\n\r\n";
const int headerSeparatorSize = 4;
const char contentLengthName[] = "content-length:";
const int contentLengthNameSize = 15;
// A body must fit in one byte array; larger lengths are refused like a
// missing one rather than waited for.
const qint64 maxBodySize = 1000 * 1000 * 1000;
// Headers are a line or two; a longer one is no header, and is not kept.
const int maxHeaderSize = 64 * 1024;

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

// Where the header line that starts with Content-Length starts, or -1.
int contentLengthLine(const QByteArray &header)
{
    for (int at = 0; at < header.size();) {
        if (isContentLengthAt(header, at))
            return at;
        const int lineEnd = header.indexOf('\n', at);
        if (lineEnd < 0)
            break;
        at = lineEnd + 1;
    }
    return -1;
}

// The end of the last line before lineStart that is neither blank nor a
// "Name: value" header: bytes that belong to no message. 0 when there is none.
int junkBefore(const QByteArray &header, int lineStart)
{
    int junkEnd = 0;
    for (int at = 0; at < lineStart;) {
        const int next = header.indexOf('\n', at) + 1;
        const int colon = header.indexOf(':', at);
        const bool isBlankLine = header.mid(at, next - at).trimmed().isEmpty();
        if (!isBlankLine && (colon < 0 || colon >= next))
            junkEnd = next;
        at = next;
    }
    return junkEnd;
}

bool isBlank(const QByteArray &bytes)
{
    return bytes.trimmed().isEmpty();
}

// Where the header line that ends just before the line end at lineEnd
// starts, if it is "Content-Length:" with a number, not before from; or -1.
int contentLengthLineBefore(const QByteArray &bytes, int lineEnd, int from)
{
    int at = lineEnd;
    while (at > from && std::isdigit(uchar(bytes.at(at - 1))))
        --at;
    if (at == lineEnd)
        return -1;
    while (at > from && (bytes.at(at - 1) == ' ' || bytes.at(at - 1) == '\t'))
        --at;
    at -= contentLengthNameSize;
    return at >= from && isContentLengthAt(bytes, at) ? at : -1;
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
    headerScannedTo = 0;
}

// A header line inside a body means the body was cut short: valid JSON never
// holds a raw carriage return and line feed after "Content-Length: N", inside
// a string or outside. Returns where that header starts, or -1. Each byte is
// searched once, however many reads the body takes.
int MessageFramer::headerInsideBody(int bodyStart, int bodyEnd)
{
    const char *data = buffer.constData();
    int at = std::max(bodyStart, bodyScannedTo);
    while (at < bodyEnd) {
        const void *found = std::memchr(data + at, '\r', size_t(bodyEnd - at));
        if (!found) {
            at = bodyEnd;
            break;
        }
        at = int(static_cast<const char *>(found) - data);
        if (at + 1 >= buffer.size()) // the line feed may still come
            break;
        if (data[at + 1] == '\n') {
            const int header = contentLengthLineBefore(buffer, at, bodyStart);
            if (header >= 0)
                return header;
        }
        ++at;
    }
    bodyScannedTo = std::max(bodyScannedTo, at);
    return -1;
}

std::optional<QByteArray> MessageFramer::takeBody(QStringList &complaints)
{
    for (;;) {
        const int headerEnd = buffer.indexOf(headerSeparator, headerScannedTo);
        if (headerEnd < 0) {
            // The separator may have begun in the bytes searched last.
            const int searched = std::max(0, buffer.size() - (headerSeparatorSize - 1));
            if (longHeaderSkipped >= 0 || buffer.size() > maxHeaderSize) {
                longHeaderSkipped = std::max<qint64>(longHeaderSkipped, 0) + searched;
                drop(searched);
            } else {
                headerScannedTo = searched;
            }
            return std::nullopt;
        }
        if (longHeaderSkipped >= 0 || headerEnd > maxHeaderSize) {
            const qint64 size =
                std::max<qint64>(longHeaderSkipped, 0) + headerEnd + headerSeparatorSize;
            complaints << tr("skipped a message header of %1 bytes, longer than a header can be")
                              .arg(size);
            longHeaderSkipped = -1;
            drop(headerEnd + headerSeparatorSize);
            continue;
        }
        const QByteArray header = buffer.left(headerEnd);
        const int lengthLine = contentLengthLine(header);
        const int junk = lengthLine < 0 ? 0 : junkBefore(header, lengthLine);
        if (junk > 0) {
            complaints << tr("skipped %1 bytes that belong to no message").arg(junk);
            drop(junk);
            continue;
        }
        if (lengthLine < 0) {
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
        const int valueStart = lengthLine + contentLengthNameSize;
        const int lineEnd = header.indexOf('\n', valueStart);
        const QByteArray value =
            header.mid(valueStart, lineEnd < 0 ? -1 : lineEnd - valueStart).trimmed();
        bool isNumber = false;
        const qint64 length = value.toLongLong(&isNumber);
        if (!isNumber || length < 0 || length > maxBodySize) {
            complaints << tr("skipped a message header with Content-Length '%1'")
                              .arg(QString::fromLatin1(value));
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

bool MessageFramer::endsCleanly(QString &error) const
{
    if (isBlank(buffer))
        return true;
    const int headerEnd = buffer.indexOf(headerSeparator);
    if (headerEnd < 0) {
        error = tr("input ended inside a message header");
        return false;
    }
    error = tr("input ended after %1 bytes of a message body")
                .arg(buffer.size() - headerEnd - headerSeparatorSize);
    return false;
}
