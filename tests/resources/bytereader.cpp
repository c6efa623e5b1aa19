/*
 * Walks a byte array from begin to end with one cursor, and each read first asks fits() whether
 * its bytes are there. A failed reader stays failed, so a caller may read several fields and check
 * once afterwards.
 */
#include "bytereader.h"

#include <QtEndian>

ByteReader::ByteReader(const QByteArray &bytes, int begin, int end)
    : bytes(bytes), position(begin), end(qMin(end, bytes.size()))
{
}

quint16 ByteReader::word()
{
    if (!fits(2))
        return 0;
    const quint16 value = qFromLittleEndian<quint16>(bytes.constData() + position);
    position += 2;
    return value;
}

quint32 ByteReader::doubleWord()
{
    // Read in its own statement because the operands of | have no fixed order.
    const quint32 low = word();
    return low | quint32(word()) << 16;
}

QString ByteReader::zeroTerminatedString()
{
    QString text;
    for (quint16 unit = word(); unit != 0 && !hasFailed; unit = word())
        text.append(QChar(unit));
    return text;
}

QByteArray ByteReader::take(int count)
{
    if (!fits(count))
        return QByteArray();
    const QByteArray part = bytes.mid(position, count);
    position += count;
    return part;
}

void ByteReader::alignToDoubleWord()
{
    // Rounds up from the array's start, not from begin: 5 becomes 8, 8 stays 8.
    position = qMin(end, (position + 3) & ~3);
}

void ByteReader::skipTo(int offset)
{
    position = qMin(end, qMax(position, offset));
}

bool ByteReader::fits(int count)
{
    if (!hasFailed && count >= 0 && end - position >= count)
        return true;
    hasFailed = true;
    return false;
}
