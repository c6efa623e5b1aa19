#include "unifieddiff.h"

#include "localpath.h"

#include <QDir>
#include <algorithm>
#include <vector>

namespace {

const int contextLines = 3;

// The lines of a text: where each starts; a text that ends with '\n' (or is
// empty) has one more, empty line after it, where an insertion at its end
// lies.
class Lines
{
public:
    explicit Lines(const QByteArray &text) : text(text)
    {
        starts.push_back(0);
        for (int at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1))
            starts.push_back(at + 1);
        if (!text.isEmpty() && !text.endsWith('\n'))
            starts.push_back(text.size()); // the end of the last line
        else
            endsWithLineEnd = true;
    }

    // Lines holding text: the empty line after a last '\n' is none.
    int count() const { return int(starts.size()) - 1; }
    int start(int line) const { return line <= count() ? starts[size_t(line)] : text.size(); }
    // The line that holds byte offset (the end of the text: the last line,
    // or the empty one after it).
    int lineOf(int offset) const
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        const int line = int(after - starts.begin()) - 1;
        return std::min(line, endsWithLineEnd ? count() : count() - 1);
    }

private:
    const QByteArray &text;
    std::vector<int> starts;
    bool endsWithLineEnd = false;
};

// The lines of a piece of text, each with its '\n' when it has one.
QVector<QByteArray> splitLines(const QByteArray &text)
{
    QVector<QByteArray> lines;
    int from = 0;
    while (from < text.size()) {
        const int end = text.indexOf('\n', from);
        const int next = end < 0 ? text.size() : end + 1;
        lines.append(text.mid(from, next - from));
        from = next;
    }
    return lines;
}

void appendLine(QByteArray &diff, char sign, const QByteArray &line)
{
    diff += sign;
    diff += line;
    if (!line.endsWith('\n'))
        diff += "\n\\ No newline at end of file\n";
}

// As git quotes a path: in double quotes, with C's escapes, where it holds
// a quote, a backslash, a control byte or a byte beyond ASCII.
QByteArray quotedPath(const QByteArray &path)
{
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        return uchar(c) >= 0x20 && uchar(c) < 0x7F && c != '"' && c != '\\';
    });
    if (plain)
        return path;
    QByteArray quoted = "\"";
    for (const char c : path) {
        const uchar byte = uchar(c);
        if (c == '"' || c == '\\')
            quoted += QByteArray("\\") + c;
        else if (c == '\t')
            quoted += "\\t";
        else if (c == '\n')
            quoted += "\\n";
        else if (byte < 0x20 || byte >= 0x7F)
            quoted += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
        else
            quoted += c;
    }
    return quoted + '"';
}

// "a/PATH": a path relative to the current folder as given; an absolute one
// made relative to it.
QByteArray namedIn(const char *side, const QString &path)
{
    QString relative = QDir::fromNativeSeparators(path);
    if (QDir::isAbsolutePath(relative))
        relative = QDir::current().relativeFilePath(relative);
    QByteArray name = quotedPath(side + localFromPath(relative));
    // As git does, so that GNU patch reads a name with a space to its end.
    if (name.contains(' ') && !name.startsWith('"'))
        name += '\t';
    return name;
}

// The fixes whose edits lie on the lines from first to last, and the lines
// themselves.
struct Change
{
    int firstLine;
    int lastLine;
    int firstFix;
    int endFix;
};

std::vector<Change> changesOf(const Lines &lines, const QVector<FaultFix> &fixes)
{
    std::vector<Change> changes;
    for (int i = 0; i < fixes.size(); ++i) {
        const Edit &edit = fixes.at(i).edit;
        const int first = lines.lineOf(edit.offset);
        const int last = edit.length > 0 ? lines.lineOf(edit.end() - 1) : first;
        // Changes on the same line or on lines next to each other are one.
        if (!changes.empty() && first <= changes.back().lastLine + 1) {
            changes.back().lastLine = std::max(changes.back().lastLine, last);
            changes.back().endFix = i + 1;
        } else {
            changes.push_back({first, last, i, i + 1});
        }
    }
    return changes;
}

// The lines a change makes of the lines it changes.
QVector<QByteArray> changedLines(const QByteArray &before, const Lines &lines,
                                 const QVector<FaultFix> &fixes, const Change &change)
{
    const int from = lines.start(change.firstLine);
    const int to = lines.start(change.lastLine + 1);
    // The copies are of the page's own bytes, which may lie on earlier lines.
    QVector<FaultFix> shifted;
    for (int i = change.firstFix; i < change.endFix; ++i) {
        FaultFix fix = fixes.at(i);
        Edit &edit = fix.edit;
        edit.before += before.mid(edit.copyFrom, edit.copyLength) + edit.after;
        edit.after.clear();
        edit.copyLength = 0;
        edit.offset -= from;
        shifted.append(fix);
    }
    const QByteArray piece = before.mid(from, to - from);
    return splitLines(editedBytes(piece.constData(), piece.size(), shifted));
}

QByteArray hunkRange(int start, int count)
{
    // A range of no lines starts at the line before it.
    return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
}

} // namespace

QByteArray unifiedDiff(const QString &path, const QByteArray &before,
                       const QVector<FaultFix> &fixes)
{
    if (fixes.isEmpty())
        return QByteArray();
    const Lines lines(before);
    const std::vector<Change> changes = changesOf(lines, fixes);
    QByteArray diff = "--- " + namedIn("a/", path) + "\n+++ " + namedIn("b/", path) + '\n';
    int linesAdded = 0; // by the hunks so far
    for (size_t first = 0; first < changes.size();) {
        // One hunk: the changes whose context lines touch or overlap.
        size_t end = first + 1;
        while (end < changes.size() &&
               changes[end].firstLine - changes[end - 1].lastLine - 1 <= 2 * contextLines)
            ++end;
        const int hunkStart = std::max(0, changes[first].firstLine - contextLines);
        const int hunkEnd = std::min(lines.count(), changes[end - 1].lastLine + 1 + contextLines);
        QByteArray body;
        int oldCount = 0;
        int newCount = 0;
        const auto context = [&](int from, int to) {
            for (int line = from; line < to; ++line) {
                appendLine(
                    body, ' ',
                    before.mid(lines.start(line), lines.start(line + 1) - lines.start(line)));
                ++oldCount;
                ++newCount;
            }
        };
        int line = hunkStart;
        for (size_t c = first; c < end; ++c) {
            const Change &change = changes[c];
            context(line, change.firstLine);
            const int oldEnd = std::min(change.lastLine + 1, lines.count());
            for (int old = change.firstLine; old < oldEnd; ++old) {
                appendLine(body, '-',
                           before.mid(lines.start(old), lines.start(old + 1) - lines.start(old)));
                ++oldCount;
            }
            for (const QByteArray &added : changedLines(before, lines, fixes, change)) {
                appendLine(body, '+', added);
                ++newCount;
            }
            line = oldEnd;
        }
        context(line, hunkEnd);
        diff += "@@ -" + hunkRange(hunkStart, oldCount) + " +" +
                hunkRange(hunkStart + linesAdded, newCount) + " @@\n" + body;
        linesAdded += newCount - oldCount;
        first = end;
    }
    return diff;
}
