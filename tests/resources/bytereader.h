#pragma once

#include <QByteArray>
#include <QString>

// Reads the little-endian words and UTF-16 strings of Windows resource data
// without ever reading past the end: a read that does not fit marks the reader
// failed and gives zero.
class ByteReader
{
public:
    ByteReader(const QByteArray &bytes, int begin, int end);

    bool failed() const { return hasFailed; }
    bool atEnd() const { return position >= end; }
    int offset() const { return position; }

    quint16 word();
    quint32 doubleWord();
    // A string ending in a zero code unit, which is read but not kept.
    QString zeroTerminatedString();
    QByteArray take(int count);
    // Entries of resource files and version records start on 32-bit bounds.
    void alignToDoubleWord();
    void skipTo(int offset);

private:
    bool fits(int count);

    const QByteArray &bytes;
    int position;
    int end;
    bool hasFailed = false;
};
