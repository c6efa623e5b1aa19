#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Reads the little-endian words and UTF-16 strings of Windows resource data
// without ever reading past the end: a read that does not fit marks the reader
// failed and gives zero.
class ByteReader
{
public:
    ByteReader(const QByteArray &bytes, int begin, int end)
        : bytes(bytes), position(begin), end(qMin(end, bytes.size()))
    {
    }

    bool failed() const { return hasFailed; }
    bool atEnd() const { return position >= end; }
    int offset() const { return position; }

    quint16 word()
    {
        if (!fits(2))
            return 0;
        const quint16 value = qFromLittleEndian<quint16>(bytes.constData() + position);
        position += 2;
        return value;
    }

    quint32 doubleWord()
    {
        const quint32 low = word();
        return low | quint32(word()) << 16;
    }

    // A string ending in a zero code unit, which is read but not kept.
    QString zeroTerminatedString()
    {
        QString text;
        for (quint16 unit = word(); unit != 0 && !hasFailed; unit = word())
            text.append(QChar(unit));
        return text;
    }

    QByteArray take(int count)
    {
        if (count < 0 || !fits(count))
            return QByteArray();
        const QByteArray part = bytes.mid(position, count);
        position += count;
        return part;
    }

    // Entries of resource files and version records start on 32-bit bounds.
    void alignToDoubleWord() { position = qMin(end, (position + 3) & ~3); }

    void skipTo(int offset) { position = qMin(end, qMax(position, offset)); }

private:
    bool fits(int count)
    {
        if (!hasFailed && end - position >= count)
            return true;
        hasFailed = true;
        return false;
    }

    const QByteArray &bytes;
    int position;
    int end;
    bool hasFailed = false;
};
