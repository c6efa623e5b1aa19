#include "checkstylereport.h"

#include <QXmlStreamWriter>

namespace {

bool isXmlCharacter(uint c)
{
    // Tab, line feed and carriage return are the only characters below 0x20 let through. The gap
    // from 0xD800 to 0xDFFF rejects surrogates, and 0xFFFE and 0xFFFF are rejected too.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// A file name or a tag may hold characters that XML 1.0 cannot carry, even
// as references (a NUL byte, most control characters, a lone surrogate);
// they become U+FFFD so that every reader accepts the document.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    // Testing code points keeps a surrogate pair whole: U+1F600 is one value here and passes,
    // while its two halves tested singly would both be replaced.
    const QVector<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (isXmlCharacter(c))
            safe += QString::fromUcs4(&c, 1);
        else
            safe += QChar(QChar::ReplacementCharacter);
    }
    return safe;
}

} // namespace

QByteArray CheckstyleReport::documentStart() const
{
    QByteArray start;
    QXmlStreamWriter writer(&start);
    writer.writeStartDocument();
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeStartElement(QStringLiteral("checkstyle"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("4.3"));
    writer.writeCharacters(QString()); // ends the start tag; the files follow it
    return start;
}

QByteArray CheckstyleReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                       const FaultPositions &positions,
                                       const FaultDetails &details) const
{
    // No writeStartDocument on this writer: an XML declaration is allowed only at the very start
    // of the joined output.
    QByteArray entry;
    QXmlStreamWriter writer(&entry);
    writer.writeStartElement(QStringLiteral("file"));
    writer.writeAttribute(QStringLiteral("name"), xmlSafe(path));
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        writer.writeEmptyElement(QStringLiteral("error"));
        writer.writeAttribute(QStringLiteral("line"), QString::number(at.line));
        writer.writeAttribute(QStringLiteral("column"), QString::number(at.column));
        writer.writeAttribute(QStringLiteral("severity"), details.isWarning(fault.kind)
                                                              ? QStringLiteral("warning")
                                                              : QStringLiteral("error"));
        writer.writeAttribute(QStringLiteral("message"), xmlSafe(faultMessage(fault, &positions)));
        writer.writeAttribute(QStringLiteral("source"),
                              QStringLiteral("brackwise.") + faultKindName(fault.kind));
    }
    writer.writeEndElement();
    return entry;
}
