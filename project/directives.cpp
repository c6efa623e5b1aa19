#include "directives.h"

#include "severity.h"
#include "textpositions.h"
#include "utf8positions.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

struct FormName
{
    const char *name;
    Directive::Form form;
};

const FormName formNames[] = {
    {"brackwise-disable-next-line", Directive::DisableNextLine},
    {"brackwise-disable-line", Directive::DisableLine},
    {"brackwise-disable-file", Directive::DisableFile},
    {"brackwise-disable", Directive::Disable},
    {"brackwise-enable", Directive::Enable},
};

const QLatin1String prefix("brackwise-");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The directive in a comment's body, if the body is one.
std::optional<Directive> parseBody(const QString &comment)
{
    const QString body = comment.trimmed();
    if (!body.startsWith(prefix))
        return std::nullopt;
    int wordEnd = 0;
    while (wordEnd < body.size() && !isBlank(body.at(wordEnd)))
        ++wordEnd;
    const QString word = body.left(wordEnd);
    Directive directive{Directive::Disable, {}, {}, word, {}, {}, {}, {}};
    bool known = false;
    for (const FormName &entry : formNames) {
        if (word == QLatin1String(entry.name)) {
            directive.form = entry.form;
            known = true;
        }
    }
    if (!known) {
        directive.problem = tr("Unknown directive '%1'.").arg(word);
        directive.unknownWord = word;
        return directive;
    }
    QString rest = body.mid(wordEnd);
    static const QRegularExpression reasonMark(QStringLiteral("(^|\\s)--(\\s|$)"));
    const QRegularExpressionMatch mark = reasonMark.match(rest);
    if (mark.hasMatch()) {
        directive.reason = rest.mid(mark.capturedEnd()).trimmed();
        rest.truncate(mark.capturedStart());
    }
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QStringList names = rest.split(separators);
    names.removeAll(QString());
    for (const QString &name : names) {
        const std::optional<FaultKind> kind = faultKindFromName(name);
        if (!kind) {
            directive.problem = tr("Unknown fault kind '%1' in %2.").arg(name, word);
            directive.unknownWord = name;
            return directive;
        }
        directive.kinds.append(*kind);
    }
    if (!names.isEmpty())
        directive.words = word + QLatin1Char(' ') + names.join(QLatin1Char(' '));
    return directive;
}

unsigned code(char c)
{
    return static_cast<unsigned char>(c);
}

unsigned code(QChar c)
{
    return c.unicode();
}

template <typename Unit> int find(const Unit *data, int size, const char *marker, int from)
{
    const int length = int(std::strlen(marker));
    for (int i = from; i + length <= size; ++i) {
        if (code(data[i]) != code(marker[0]))
            continue;
        int k = 1;
        while (k < length && code(data[i + k]) == code(marker[k]))
            ++k;
        if (k == length)
            return i;
    }
    return -1;
}

QString bodyText(const char *data, int from, int to)
{
    return QString::fromUtf8(data + from, to - from);
}

QString bodyText(const QChar *data, int from, int to)
{
    return QString(data + from, to - from);
}

// The directives with their comments' '<' and end as offsets in units; the
// points are filled in afterwards.
template <typename Unit> QVector<Directive> findIn(const Unit *data, int size)
{
    QVector<Directive> directives;
    int start = find(data, size, "<!--", 0);
    while (start >= 0) {
        const int close = find(data, size, "-->", start);
        if (close < 0)
            break; // an unclosed comment holds no directive
        const int bodyStart = std::min(start + 4, close);
        // A directive needs "brackwise-" in its body: most comments are left
        // without making a string of them.
        if (find(data, close, "brackwise-", bodyStart) >= 0) {
            if (std::optional<Directive> directive = parseBody(bodyText(data, bodyStart, close))) {
                directive->start.offset = start;
                directive->after.offset = close + 3;
                directives.append(std::move(*directive));
            }
        }
        start = find(data, size, "<!--", close + 3);
    }
    return directives;
}

bool before(const LineColumn &a, const LineColumn &b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// Which directive hides a fault of a kind at a place, answered without a
// walk over every directive: with a directive on every other line, a walk a
// fault made the check quadratic. The rules are a walk's in text order: the
// first brackwise-disable-file, -line or -next-line that covers the fault
// wins; else the last brackwise-disable or -enable before it decides. Only
// directives without a problem count.
class DirectiveIndex
{
public:
    explicit DirectiveIndex(const QVector<Directive> &directives) : directives(directives)
    {
        fileWide.fill(-1);
        for (int i = 0; i < directives.size(); ++i) {
            const Directive &d = directives.at(i);
            if (!d.problem.isEmpty())
                continue;
            switch (d.form) {
            case Directive::DisableFile:
                for (std::size_t kind = 0; kind < faultKindCount; ++kind) {
                    if (fileWide[kind] < 0 && d.covers(FaultKind(kind)))
                        fileWide[kind] = i;
                }
                break;
            case Directive::DisableLine:
                byLine[d.start.at.line].append(i);
                break;
            case Directive::DisableNextLine:
                byLine[d.after.at.line + 1].append(i);
                break;
            case Directive::Disable:
            case Directive::Enable:
                for (std::size_t kind = 0; kind < faultKindCount; ++kind) {
                    if (d.covers(FaultKind(kind)))
                        switches[kind].push_back(i);
                }
                break;
            }
        }
    }

    // The directive that hides a fault of kind at position, or -1.
    int hiding(FaultKind kind, const LineColumn &at) const
    {
        int first = fileWide[std::size_t(kind)];
        const auto onLine = byLine.constFind(at.line);
        if (onLine != byLine.constEnd()) {
            for (int i : *onLine) {
                if (directives.at(i).covers(kind)) {
                    first = first < 0 ? i : std::min(first, i);
                    break;
                }
            }
        }
        if (first >= 0)
            return first;
        // The switches come in text order: the last one before the fault holds.
        const std::vector<int> &inOrder = switches[std::size_t(kind)];
        const auto after = std::partition_point(inOrder.begin(), inOrder.end(), [&](int i) {
            return before(directives.at(i).start.at, at);
        });
        if (after == inOrder.begin())
            return -1;
        const int last = *(after - 1);
        return directives.at(last).form == Directive::Disable ? last : -1;
    }

private:
    const QVector<Directive> &directives;
    std::array<int, faultKindCount> fileWide;              // the first of each kind, or -1
    QHash<int, QVector<int>> byLine;                       // the line forms, by the line they hide
    std::array<std::vector<int>, faultKindCount> switches; // disable and enable, by kind
};

} // namespace

// Whether a comment opens at the '!' at index with "brackwise-" as its first
// word: most pages have no such comment, and the scan for comments is left
// out. The '!' is the rarest character of "<!--" in HTML.
template <typename Unit> bool opensDirective(const Unit *data, int size, int index)
{
    if (index < 1 || code(data[index - 1]) != '<' || index + 2 >= size ||
        code(data[index + 1]) != '-' || code(data[index + 2]) != '-')
        return false;
    int word = index + 3;
    while (word < size && isBlank(QChar(code(data[word]))))
        ++word;
    return find(data, std::min(size, word + int(prefix.size())), "brackwise-", word) == word;
}

QVector<Directive> findDirectives(const QString &text, const FaultPositions &positions)
{
    for (int bang = text.indexOf(QLatin1Char('!')); bang >= 0;
         bang = text.indexOf(QLatin1Char('!'), bang + 1)) {
        if (!opensDirective(text.constData(), text.size(), bang))
            continue;
        QVector<Directive> directives = findIn(text.constData(), text.size());
        for (Directive &d : directives) {
            for (TextPoint *point : {&d.start, &d.after})
                *point = {point->offset, positions.lineColumnAt(point->offset),
                          positions.codePointOffset(point->offset)};
        }
        return directives;
    }
    return {};
}

QVector<Directive> findDirectives(const QString &text)
{
    return findDirectives(text, TextPositions(text));
}

QVector<Directive> findDirectives(const char *data, int size)
{
    for (const char *bang = static_cast<const char *>(std::memchr(data, '!', std::size_t(size)));
         bang; bang = static_cast<const char *>(
                   std::memchr(bang + 1, '!', std::size_t(data + size - bang - 1)))) {
        if (!opensDirective(data, size, int(bang - data)))
            continue;
        // The byte offsets in order, each a character's start or the end:
        // their points come back in the same order.
        QVector<Directive> directives = findIn(data, size);
        Utf8Positions positions(data, size);
        for (const Directive &d : directives) {
            positions.add(d.start.offset, true);
            positions.add(d.after.offset, true);
        }
        positions.walk();
        const QVector<TextPoint> points = positions.takeListedPoints();
        for (int i = 0; i < directives.size(); ++i) {
            directives[i].start = points.at(2 * i);
            directives[i].after = points.at(2 * i + 1);
        }
        return directives;
    }
    return {};
}

DirectiveMatch matchDirectives(const QVector<Directive> &directives, const QVector<Fault> &faults,
                               const FaultPositions &positions)
{
    DirectiveMatch match;
    match.used.fill(false, directives.size());
    match.hiddenBy.fill(-1, faults.size());
    if (directives.isEmpty())
        return match;
    const DirectiveIndex index(directives);
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        const int by = index.hiding(fault.kind, positions.lineColumnAt(fault.offset));
        match.hiddenBy[i] = by;
        if (by >= 0)
            match.used[by] = true;
    }
    return match;
}

QVector<int> unusedDirectives(const QVector<Directive> &directives, const DirectiveMatch &match)
{
    QVector<int> unused;
    for (int i = 0; i < directives.size(); ++i) {
        const Directive &d = directives.at(i);
        if (d.problem.isEmpty() && d.form != Directive::Enable && !match.used.at(i))
            unused.append(i);
    }
    return unused;
}
