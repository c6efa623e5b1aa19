/*
 * Turns each fault into one workflow command line, in the order the faults come. The path is
 * escaped once per call and reused, while place, title and message are built for each fault.
 * Percent-escaping comes before visibleUtf8, so line ends are already %0D or %0A by then and a
 * message stays on its line.
 */
#include "githubreport.h"

#include "visibletext.h"

namespace {

QString escapedData(const QString &text)
{
    QString escaped = text;
    // The percent sign has to go first: done last, it would turn the "%0A" made from a line feed
    // into "%250A".
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return escaped;
}

QByteArray escapedProperty(const QString &text)
{
    QString escaped = escapedData(text);
    // Colons and commas delimit properties, so a path "a,b.html" has to become "a%2Cb.html".
    escaped.replace(QLatin1Char(':'), QLatin1String("%3A"));
    escaped.replace(QLatin1Char(','), QLatin1String("%2C"));
    return visibleUtf8(escaped);
}

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// "line=3,col=5,endLine=3,endColumn=8", or the lines alone for a mark that
// spans lines.
QByteArray place(const Fault &fault, const FaultPositions &positions)
{
    const LineColumn start = positions.lineColumnAt(fault.offset);
    // This is the position just past the mark: four characters from column 5 give column 9,
    // written as endColumn 8. An empty mark fails the column test below and gets lines alone.
    const LineColumn after = positions.lineColumnAt(fault.offset + fault.length);
    if (after.line == start.line && after.column > start.column)
        return "line=" + number(start.line) + ",col=" + number(start.column) +
               ",endLine=" + number(start.line) + ",endColumn=" + number(after.column - 1);
    // A mark that ends with its line ends on that line, not on the next.
    const int endLine = after.column == 1 && after.line > start.line ? after.line - 1 : after.line;
    return "line=" + number(start.line) + ",endLine=" + number(endLine);
}

} // namespace

QByteArray GithubReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                   const FaultPositions &positions,
                                   const FaultDetails &details) const
{
    const QByteArray file = escapedProperty(path);
    QByteArray lines;
    for (const Fault &fault : faults) {
        lines += details.isWarning(fault.kind) ? "::warning file=" : "::error file=";
        lines += file + ',' + place(fault, positions);
        lines += ",title=" + escapedProperty(faultKindName(fault.kind));
        lines += "::" + visibleUtf8(escapedData(faultMessage(fault, &positions))) + '\n';
    }
    return lines;
}
