#include "referencechecker.h"

// Each step follows the written algorithm one for one, and must stay so: the
// fast engine is judged against it.

namespace {

bool isWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

bool endsName(QChar c)
{
    return isWhiteSpace(c) || c == QLatin1Char('/') || c == QLatin1Char('>');
}

QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return text;
}

const QStringList rawTextNames = {"script", "style", "svg", "math"};

const QStringList omittedEndTags = {"<html>",     "<head>",   "<body>",  "<li>",    "<dt>",
                                    "<dd>",       "<p>",      "<rt>",    "<rp>",    "<optgroup>",
                                    "<option>",   "<colgroup>", "<caption>", "<thead>", "<tbody>",
                                    "<tfoot>",    "<tr>",     "<td>",    "<th>"};

struct Run
{
    QString work;
    const QStringList *singleTags;
    const QStringList *doubleTags;
    MarkupCheckOptions options;
    QStringList openTags;
    bool outerCloseSeen = false;
    CheckResult result;

    void fault(FaultKind kind, int s, int length, const QString &tag, SpanStyle style)
    {
        result.faults.append({kind, s, length, tag});
        result.appendedSpans.append({style, s, length, int(result.faults.size()) - 1});
    }

    void blank(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            work[i] = QLatin1Char('.');
    }

    void delimitedPass(const QString &open, const QString &close, SpanStyle style, FaultKind kind)
    {
        int s = work.indexOf(open, 0);
        int e = s >= 0 ? work.indexOf(close, s) : -1;
        while (s >= 0) {
            if (e < 0) {
                fault(kind, s, work.size() - s, open, SpanStyle::Error);
                blank(s, work.size() - s);
                return;
            }
            e += close.size();
            blank(s, e - s);
            result.appendedSpans.append({style, s, e - s, -1});
            s = work.indexOf(open, e);
            e = s >= 0 ? work.indexOf(close, s) : -1;
        }
    }

    // Where a tag's name starts: after "<", or after "</".
    int nameStartOf(int m) const
    {
        return m + 1 < work.size() && work.at(m + 1) == QLatin1Char('/') ? m + 2 : m + 1;
    }

    // The first white space or '/' at or after from, or -1.
    int firstNameCut(int from) const
    {
        for (int i = from; i < work.size(); ++i) {
            if (isWhiteSpace(work.at(i)) || work.at(i) == QLatin1Char('/'))
                return i;
        }
        return -1;
    }

    // The end of a tag whose name ends at b, its first '>' being g: the first
    // '>' after b outside quoted values; a value that opens with a quote after
    // '=' (white space between) counts when its closing quote comes before
    // the next '<'. Otherwise, or when a '<' comes first, g.
    int tagEnd(int b, int g) const
    {
        for (int at = b; at < work.size(); ++at) {
            const QChar c = work.at(at);
            if (c == QLatin1Char('>'))
                return at;
            if (c == QLatin1Char('<'))
                return g;
            if (c != QLatin1Char('='))
                continue;
            int v = at + 1;
            while (v < work.size() && isWhiteSpace(work.at(v)))
                ++v;
            if (v == work.size())
                return g;
            if (work.at(v) != QLatin1Char('"') && work.at(v) != QLatin1Char('\'')) {
                at = v - 1;
                continue;
            }
            const int closingQuote = work.indexOf(work.at(v), v + 1);
            const int nextTag = work.indexOf(QLatin1Char('<'), v + 1);
            if (closingQuote < 0 || (nextTag >= 0 && nextTag < closingQuote))
                return g;
            at = closingQuote;
        }
        return g;
    }

    // The end of the tag whose '<' is at m and whose first '>' is g, as the
    // attribute pass finds it; and where its name is cut, or -1.
    int endOfTag(int m, int g, int *cut) const
    {
        const int b = firstNameCut(nameStartOf(m));
        *cut = b >= 0 && m < b && b < g ? b : -1;
        return *cut >= 0 ? tagEnd(b, g) : g;
    }

    // The first "</name" in any ASCII letter case at or after from, followed
    // by white space, '/' or '>'; or -1.
    int rawTextClosingTag(const QString &name, int from) const
    {
        const QString wanted = QStringLiteral("</") + name;
        for (int i = from; i + wanted.size() < work.size(); ++i) {
            if (asciiLower(work.mid(i, wanted.size())) == wanted && endsName(work.at(i + wanted.size())))
                return i;
        }
        return -1;
    }

    void rawTextPass()
    {
        int p = 0;
        for (;;) {
            const int m = work.indexOf(QLatin1Char('<'), p);
            if (m < 0)
                return;
            const int g = work.indexOf(QLatin1Char('>'), m);
            if (g < 0)
                return;
            int cut;
            const int end = endOfTag(m, g, &cut);
            p = end;
            if (nameStartOf(m) != m + 1)
                continue;
            const QString name = asciiLower(work.mid(m + 1, (cut >= 0 ? cut : g) - m - 1));
            if (!rawTextNames.contains(name))
                continue;
            const int c = rawTextClosingTag(name, end + 1);
            if (c >= 0) {
                blank(end + 1, c - end - 1);
                p = c;
            }
        }
    }

    void attributePass()
    {
        int p = 0;
        for (;;) {
            const int m = work.indexOf(QLatin1Char('<'), p);
            if (m < 0)
                return;
            const int g = work.indexOf(QLatin1Char('>'), m);
            if (g < 0)
                return;
            int b;
            const int end = endOfTag(m, g, &b);
            if (b >= 0) {
                work[b] = QLatin1Char('>');
                blank(b + 1, end - b);
            }
            p = end;
        }
    }

    void singleTagPass()
    {
        int t = work.indexOf(QLatin1Char('<'), 0);
        int o = t >= 0 ? work.indexOf(QLatin1Char('>'), t) : -1;
        while (t >= 0 && o >= 0) {
            if (singleTags->contains(work.mid(t, o - t + 1), Qt::CaseInsensitive))
                blank(t, o - t + 1);
            t = work.indexOf(QLatin1Char('<'), o);
            o = t >= 0 ? work.indexOf(QLatin1Char('>'), t) : -1;
        }
    }

    static QString closingTagOf(QString tag)
    {
        tag.insert(1, QLatin1Char('/'));
        return tag;
    }

    bool matchNextTag(int &position)
    {
        const int s = work.indexOf(QLatin1Char('<'), position);
        if (s < 0) {
            position = work.size();
            return false;
        }
        const int e = work.indexOf(QLatin1Char('>'), s);
        if (e < 0) {
            fault(FaultKind::UnterminatedTag, s, work.size() - s, QStringLiteral("<"),
                  SpanStyle::Error);
            position = work.size();
            return false;
        }
        const QString tag = work.mid(s, e - s + 1);
        if (tag.size() > 1 && tag.at(1) == QLatin1Char('/')) {
            if (openTags.contains(tag)) {
                outerCloseSeen = true;
                return false;
            }
            fault(FaultKind::StrayClosingTag, s, e - s + 1, tag, SpanStyle::Error);
            position = e;
            return true;
        }
        if (doubleTags->contains(tag, Qt::CaseInsensitive)) {
            const bool quiet =
                options.allowOmittedEndTags && omittedEndTags.contains(tag, Qt::CaseInsensitive);
            return waitForClosingTag(s, e, tag, quiet, position);
        }
        if (isCustomElement(tag))
            return waitForClosingTag(s, e, tag, false, position);
        fault(FaultKind::UnknownTag, s, e - s + 1, tag, SpanStyle::Unknown);
        if (closingTagComesLater(closingTagOf(tag), e + 1))
            return waitForClosingTag(s, e, tag, true, position);
        position = e + 1;
        return true;
    }

    // A name that starts with an ASCII letter and holds '-'.
    static bool isCustomElement(const QString &tag)
    {
        const char16_t first = tag.size() > 1 ? tag.at(1).unicode() : 0;
        const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
        return letter && tag.contains(QLatin1Char('-'));
    }

    // Whether one of the tags from `from` on is exactly close.
    bool closingTagComesLater(const QString &close, int from) const
    {
        for (;;) {
            const int t = work.indexOf(QLatin1Char('<'), from);
            const int o = t >= 0 ? work.indexOf(QLatin1Char('>'), t) : -1;
            if (o < 0)
                return false;
            if (work.mid(t, o - t + 1) == close)
                return true;
            from = o + 1;
        }
    }

    void unclosed(int s, int e, const QString &tag, bool quiet)
    {
        if (!quiet)
            fault(FaultKind::UnclosedElement, s, e - s + 1, tag, SpanStyle::Error);
    }

    // The tag from s through e waits for its closing tag; a quiet one is
    // never reported as unclosed.
    bool waitForClosingTag(int s, int e, const QString &tag, bool quiet, int &position)
    {
        int n = work.indexOf(QLatin1Char('<'), e);
        if (n < 0) {
            unclosed(s, e, tag, quiet);
            position = work.size();
            return false;
        }
        const QString close = closingTagOf(tag);
        if (work.indexOf(close, e) == n) {
            position = n + tag.size();
            return true;
        }
        position = e + 1;
        openTags.append(close);
        for (;;) {
            if (work.indexOf(close, position) == n) {
                position = n + tag.size();
                openTags.removeOne(close);
                return true;
            }
            matchNextTag(position);
            if (outerCloseSeen) {
                unclosed(s, e, tag, quiet);
                outerCloseSeen = false;
                openTags.removeOne(close);
                return false;
            }
            n = work.indexOf(QLatin1Char('<'), position);
            if (n < 0) {
                unclosed(s, e, tag, quiet);
                openTags.removeOne(close);
                return false;
            }
        }
    }
};

} // namespace

CheckResult referenceCheck(const QString &text, const QStringList &singleTags,
                           const QStringList &doubleTags, const MarkupCheckOptions &options)
{
    Run run;
    run.work = text;
    run.singleTags = &singleTags;
    run.doubleTags = &doubleTags;
    run.options = options;
    run.delimitedPass(QStringLiteral("<!--"), QStringLiteral("-->"), SpanStyle::Comment,
                      FaultKind::UnclosedComment);
    run.delimitedPass(QStringLiteral("<?"), QStringLiteral("?>"), SpanStyle::Instruction,
                      FaultKind::UnclosedInstruction);
    run.rawTextPass();
    run.attributePass();
    run.singleTagPass();
    int position = 0;
    while (run.matchNextTag(position)) {
    }
    return run.result;
}
