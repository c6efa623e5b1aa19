/*
 * Turns a file's faults into lines of text in the order given: fileEntry writes the place and
 * severity, appendMessage the sentence. Path and sentence go through the functions for visible
 * escapes, while the colour sequences are added raw between the pieces, since escaping them would
 * print them instead of colouring.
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

} // namespace

QByteArray TextReport::fileEntry(const QString &path, const QVector<Fault> &faults,
                                 const FaultPositions &positions, const FaultDetails &details) const
{
    const QByteArray pathBytes = visibleUtf8(path);
    // Written in place, one fault after the other: a page may have millions.
    QByteArray lines;
    // The path plus 64 bytes a line is an estimate: 10 faults and a 20-byte path reserve 840
    // bytes, and longer lines still make the array grow.
    lines.reserve(faults.size() * (pathBytes.size() + 64));
    for (const Fault &fault : faults) {
        const LineColumn at = positions.lineColumnAt(fault.offset);
        const bool warning = details.isWarning(fault.kind);
        if (coloured)
            lines += boldStart;
        lines += pathBytes;
        lines += ':';
        lines += QByteArray::number(at.line);
        lines += ':';
        lines += QByteArray::number(at.column);
        lines += ':';
        if (coloured) {
            lines += colourEnd;
            lines += ' ';
            lines += warning ? warningStart : errorStart;
        } else {
            lines += ' ';
        }
        lines += warning ? "warning: " : "error: ";
        if (coloured)
            lines += colourEnd;
        appendMessage(lines, fault, positions);
        lines += '\n';
    }
    return lines;
}

void TextReport::appendMessage(QByteArray &lines, const Fault &fault,
                               const FaultPositions &positions) const
{
    const QString sentence = faultMessage(fault, &positions);
    // The tag is looked up before escaping, because escapes would shift its place. Without colour,
    // with an empty tag or with a tag the sentence does not hold, the sentence goes out whole.
    const int at = coloured && !fault.tag.isEmpty() ? sentence.indexOf(fault.tag) : -1;
    if (at < 0) {
        appendVisibleUtf8(lines, sentence);
        return;
    }
    appendVisibleUtf8(lines, sentence.left(at));
    lines += boldStart;
    appendVisibleUtf8(lines, fault.tag);
    lines += colourEnd;
    appendVisibleUtf8(lines, sentence.mid(at + fault.tag.size()));
}
