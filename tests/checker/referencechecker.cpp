/*
 * Checks the tags on a working copy of the text. Comments and instructions are blanked first, then
 * attributes are cut off and single tags blanked, and matchNextTag pairs what is left, calling
 * itself for the content of an open element. The order matters, since each pass relies on the
 * earlier ones having hidden their text. Blanking keeps the length, so offsets in the result are
 * offsets in the text given.
 */
#include "referencechecker.h"

// Each step follows the written algorithm one for one, and must stay so: the
// fast engine is judged against it.

namespace {

struct Run
{
    QString work;
    const QStringList *singleTags;
    const QStringList *doubleTags;
    // The closing tags awaited by the elements whose content is being walked, innermost last.
    QStringList openTags;
    // Set when a closing tag belongs to an element further out; the innermost open element then
    // reports itself unclosed and clears it.
    bool outerCloseSeen = false;
    CheckResult result;

    // The span carries the index of the fault just added; a span without a fault carries -1.
    void fault(FaultKind kind, int s, int length, const QString &tag, SpanStyle style)
    {
        result.faults.append({kind, s, length, tag});
        result.spans.append({style, s, length, int(result.faults.size()) - 1});
    }

    void blank(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            work[i] = QLatin1Char('.');
    }

    // The search for close starts at the opening mark itself, so the two may overlap: <?> is a
    // whole instruction, from 0 to e = 3. An unclosed one hides the rest of the text from the
    // later passes.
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
            result.spans.append({style, s, e - s, -1});
            s = work.indexOf(open, e);
            e = s >= 0 ? work.indexOf(close, s) : -1;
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
            const int b = work.indexOf(QLatin1Char(' '), m);
            if (b >= 0 && m < b && b < g) {
                // <a href=x> has b = 2 and g = 9: the name gets its '>' at 2, and 3 to 9 are
                // blanked, the old '>' included.
                work[b] = QLatin1Char('>');
                blank(b + 1, g - b);
            }
            p = g;
        }
    }

    void singleTagPass()
    {
        int t = work.indexOf(QLatin1Char('<'), 0);
        int o = t >= 0 ? work.indexOf(QLatin1Char('>'), t) : -1;
        while (t >= 0 && o >= 0) {
            // The whole <...> is compared, so <br /> matches <br> only because attributePass has
            // cut it.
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

    // Handles the next tag from position on and moves position past what it settled. True lets the
    // walk go on; false means that no further tag can be paired, or that the next tag closes an
    // outer element and is left for it.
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
            // Letter case counts here, though not in the lists: with <b> a double tag, <B></b>
            // gives a stray </b>, then an unclosed <B>.
            if (openTags.contains(tag)) {
                outerCloseSeen = true;
                return false;
            }
            fault(FaultKind::StrayClosingTag, s, e - s + 1, tag, SpanStyle::Error);
            position = e;
            return true;
        }
        if (doubleTags->contains(tag, Qt::CaseInsensitive)) {
            int n = work.indexOf(QLatin1Char('<'), e);
            if (n < 0) {
                fault(FaultKind::UnclosedElement, s, e - s + 1, tag, SpanStyle::Error);
                position = work.size();
                return false;
            }
            const QString close = closingTagOf(tag);
            if (work.indexOf(close, e) == n) {
                // The closing tag is one character longer than tag, so this is the place of its
                // '>'.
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
                // In <b><i></b> the call inside <i> meets the awaited </b>, so <i> is reported and
                // position stays at 6, where <b> then finds its closing tag.
                if (outerCloseSeen) {
                    fault(FaultKind::UnclosedElement, s, e - s + 1, tag, SpanStyle::Error);
                    outerCloseSeen = false;
                    openTags.removeOne(close);
                    return false;
                }
                n = work.indexOf(QLatin1Char('<'), position);
                if (n < 0) {
                    fault(FaultKind::UnclosedElement, s, e - s + 1, tag, SpanStyle::Error);
                    openTags.removeOne(close);
                    return false;
                }
            }
        }
        // A tag in neither list opens nothing, so a closing tag for it counts as stray.
        fault(FaultKind::UnknownTag, s, e - s + 1, tag, SpanStyle::Unknown);
        position = e + 1;
        return true;
    }
};

} // namespace

CheckResult referenceCheck(const QString &text, const QStringList &singleTags,
                           const QStringList &doubleTags)
{
    Run run;
    run.work = text;
    run.singleTags = &singleTags;
    run.doubleTags = &doubleTags;
    run.delimitedPass(QStringLiteral("<!--"), QStringLiteral("-->"), SpanStyle::Comment,
                      FaultKind::UnclosedComment);
    run.delimitedPass(QStringLiteral("<?"), QStringLiteral("?>"), SpanStyle::Instruction,
                      FaultKind::UnclosedInstruction);
    run.attributePass();
    run.singleTagPass();
    int position = 0;
    // No closing tag is awaited between these calls, so one met here directly is stray.
    while (run.matchNextTag(position)) {
    }
    return run.result;
}
