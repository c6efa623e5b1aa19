/*
 * Formats each fault as one line of place, severity and message, with colour sequences added when
 * coloured is set. Path, message and tag pass through visibleUtf8 first, so the only escape
 * sequences in the output are the ones added here.
 */
#include "textreport.h"

#include "visibletext.h"

namespace {

// GCC's default colours (GCC_COLORS "error=01;31:warning=01;35:locus=01:quote=01"),
// each sequence followed by "erase to the end of the line", as GCC writes them.
const char boldStart[] = "\x1b[01m\x1b[K";
const char errorStart[] = "\x1b[01;31m\x1b[K";
const char warningStart[] = "\x1b[01;35m\x1b[K";
const char colourEnd[] = "\x1b[m\x1b[K";

QByteArray painted(const char *start, const QByteArray &text)
{
    return start + text + colourEnd;
}

} // namespace

QByteArray TextReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions, const FaultDetails &details) const
{
    // The path is the same for every fault, so it is converted once.
    const QByteArray pathBytes = visibleUtf8(path);
    QByteArray lines;
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        const QByteArray place = pathBytes + ':' + QByteArray::number(at.line) + ':' +
                                 QByteArray::number(at.column) + ':';
        const QByteArray severity = details.isWarning(fault.kind) ? "warning: " : "error: ";
        if (coloured) {
            lines += painted(boldStart, place) + ' ';
            lines += painted(details.isWarning(fault.kind) ? warningStart : errorStart, severity);
        } else {
            lines += place + ' ' + severity;
        }
        lines += message(fault);
        lines += '\n';
    }
    return lines;
}

QByteArray TextReport::message(const Fault &fault) const
{
    // Sentence and tag are escaped in the same way before the search; a raw tag with a control
    // character would not be found in the escaped sentence.
    const QByteArray sentence = visibleUtf8(faultMessage(fault));
    if (!coloured)
        return sentence;
    const QByteArray tag = visibleUtf8(fault.tag);
    // An empty tag would match at position 0, so it counts as not found. Only the first occurrence
    // is painted.
    const int at = tag.isEmpty() ? -1 : sentence.indexOf(tag);
    if (at < 0)
        return sentence;
    return sentence.left(at) + painted(boldStart, tag) + sentence.mid(at + tag.size());
}
