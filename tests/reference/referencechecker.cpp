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

// A template language's constructs: opening, end, and what it does beyond
// hiding itself, in the order they are tried.
enum class Role { Plain, Statement, RawBlock, GoComment };
struct Construct
{
    QString open;
    QString close;
    Role role;
    bool blockTag = false; // may open, divide or end a block
};

QVector<Construct> constructsOf(TemplateLanguage language)
{
    switch (language) {
    case TemplateLanguage::Django:
    case TemplateLanguage::Jinja:
    case TemplateLanguage::Nunjucks:
    case TemplateLanguage::Twig:
    case TemplateLanguage::Liquid:
        return {{"{#", "#}", Role::Plain},
                {"{%", "%}", Role::Statement, true},
                {"{{", "}}", Role::Plain}};
    case TemplateLanguage::Handlebars:
        return {{"{{{{", "}}}}", Role::RawBlock},
                {"{{!--", "--}}", Role::Plain},
                {"{{{", "}}}", Role::Plain},
                {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Mustache:
        return {{"{{{", "}}}", Role::Plain}, {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Go:
        return {{"{{/*", "*/", Role::GoComment},
                {"{{- /*", "*/", Role::GoComment},
                {"{{", "}}", Role::Plain, true}};
    case TemplateLanguage::Erb:
    case TemplateLanguage::Ejs:
        return {{"<%", "%>", Role::Plain}};
    case TemplateLanguage::Vue:
        return {{"{{", "}}", Role::Plain}};
    case TemplateLanguage::None:
    case TemplateLanguage::Php:
        break;
    }
    return {};
}

const QStringList omittedEndTags = {"<html>",     "<head>",   "<body>",  "<li>",    "<dt>",
                                    "<dd>",       "<p>",      "<rt>",    "<rp>",    "<optgroup>",
                                    "<option>",   "<colgroup>", "<caption>", "<thead>", "<tbody>",
                                    "<tfoot>",    "<tr>",     "<td>",    "<th>"};

struct Run
{
    QString text;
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

    // Template constructs read as white space.
    void blankWithSpaces(int from, int to)
    {
        for (int i = from; i < to; ++i)
            work[i] = QLatin1Char(' ');
    }

    bool isAt(const QString &marker, int at, int to) const
    {
        return at + marker.size() <= to && work.mid(at, marker.size()) == marker;
    }

    // The first marker starting at or after from that ends by to, or -1.
    int indexBefore(const QString &marker, int from, int to) const
    {
        const int at = work.indexOf(marker, from);
        return at >= 0 && at + marker.size() <= to ? at : -1;
    }

    // The end of the construct whose contents start at from, or -1.
    int constructEnd(const Construct &construct, int from, int to) const
    {
        if (construct.role != Role::GoComment) {
            const int close = indexBefore(construct.close, from, to);
            return close < 0 ? -1 : close + construct.close.size();
        }
        for (int close = indexBefore("*/", from, to); close >= 0;
             close = indexBefore("*/", close + 2, to)) {
            const int trim = isAt(" -", close + 2, to) ? close + 4 : close + 2;
            if (isAt("}}", trim, to))
                return trim + 2;
        }
        return -1;
    }

    // Whether the statement "{% ... %}" from open to close (its "%}") is
    // the word, after "{%", a whitespace control and white space; read in
    // the text, as the statement is blanked already.
    bool statementIs(int open, int close, const QString &word) const
    {
        int at = open + 2;
        if (at < close && QStringLiteral("-+~").contains(text.at(at)))
            ++at;
        while (at < close && isWhiteSpace(text.at(at)))
            ++at;
        if (text.mid(at, word.size()) != word)
            return false;
        at += word.size();
        return at >= close || !text.at(at).isLetter() || text.at(at).unicode() > 0x7f;
    }

    void templateFault(int at, int length, const QString &tag)
    {
        fault(FaultKind::UnclosedTemplateTag, at, length, tag, SpanStyle::Error);
        templateStopped = true;
    }

    // The blocks of the template's language: each opening waits on a stack
    // for its end tag; a construct without its end stops the pairing.
    struct Opening
    {
        int start;
        int end;
        QString name;
    };
    QVector<Opening> openBlocks;
    bool templateStopped = false;

    static QString leadingLetters(const QString &text)
    {
        int n = 0;
        while (n < text.size() && text.at(n).unicode() < 0x80 && text.at(n).isLetter())
            ++n;
        return text.left(n);
    }

    static QStringList wordsOf(const QString &text)
    {
        QStringList words;
        QString word;
        for (const QChar c : text) {
            if (isWhiteSpace(c)) {
                if (!word.isEmpty())
                    words.append(word);
                word.clear();
            } else {
                word.append(c);
            }
        }
        if (!word.isEmpty())
            words.append(word);
        return words;
    }

    static QString withoutLeadingSpace(QString text)
    {
        while (!text.isEmpty() && isWhiteSpace(text.at(0)))
            text.remove(0, 1);
        return text;
    }

    // "open NAME", "close NAME", "middle" or "": what a block tag does.
    QString blockEventOf(const QString &contents) const
    {
        const TemplateLanguage language = options.templateLanguage;
        if (language == TemplateLanguage::Handlebars || language == TemplateLanguage::Mustache) {
            if (contents.isEmpty())
                return QString();
            const QChar sigil = contents.at(0);
            if (!QStringLiteral("#^/").contains(sigil))
                return leadingLetters(withoutLeadingSpace(contents)) == "else" ? "middle" : "";
            QString rest = contents.mid(1);
            while (!rest.isEmpty() &&
                   (isWhiteSpace(rest.at(0)) || rest.at(0) == '>' || rest.at(0) == '*'))
                rest.remove(0, 1);
            QString name;
            for (const QChar c : rest) {
                if (isWhiteSpace(c) || c == '~')
                    break;
                name.append(c);
            }
            if (sigil == '/')
                return "close " + name;
            if (name.isEmpty())
                return sigil == '^' ? "middle" : "";
            return "open " + name;
        }
        const QString statement = withoutLeadingSpace(contents);
        const QString word = leadingLetters(statement);
        if (language == TemplateLanguage::Go) {
            if (QStringList{"if", "range", "with", "define", "block"}.contains(word))
                return "open " + word;
            if (word == "end")
                return "close ";
            return word == "else" ? "middle" : "";
        }
        if (word.size() > 3 && word.startsWith("end"))
            return "close " + word.mid(3);
        const QStringList openers = {
            "if",         "for",        "macro",     "call",           "filter",   "with",
            "autoescape", "spaceless",  "embed",     "apply",          "sandbox",  "ifchanged",
            "ifequal",    "ifnotequal", "blocktrans", "blocktranslate", "unless",  "case",
            "capture",    "tablerow",   "paginate",  "highlight",      "cache",    "localize",
            "language",   "timezone",   "localtime"};
        if (openers.contains(word))
            return "open " + word;
        const QStringList words = wordsOf(statement);
        if (word == "block") {
            const bool shortForm =
                words.size() > 2 && words.at(2) != "scoped" && words.at(2) != "required";
            return shortForm ? "" : "open block";
        }
        if (word == "set")
            return statement.contains('=') ? "" : "open set";
        if (word == "trans") {
            const bool quoted = words.size() > 1 &&
                                (words.at(1).startsWith('\'') || words.at(1).startsWith('"'));
            return language != TemplateLanguage::Django && !quoted ? "open trans" : "";
        }
        if (QStringList{"else", "elif", "elseif", "elsif", "empty", "plural", "when"}.contains(word))
            return "middle";
        return QString();
    }

    void blockFault(FaultKind kind, int start, int end)
    {
        fault(kind, start, end - start, text.mid(start, end - start), SpanStyle::Error);
    }

    // The construct from start to end, a block tag.
    void blockTag(const Construct &construct, int start, int end)
    {
        QString contents = text.mid(start + construct.open.size(),
                                    end - construct.close.size() - start - construct.open.size());
        const QString controls = QStringLiteral("-+~");
        if (!contents.isEmpty() && controls.contains(contents.at(0)))
            contents.remove(0, 1);
        if (!contents.isEmpty() && controls.contains(contents.at(contents.size() - 1)))
            contents.chop(1);
        const QString event = blockEventOf(contents);
        if (event.startsWith("open ")) {
            openBlocks.append({start, end, event.mid(5)});
            return;
        }
        if (!event.startsWith("close "))
            return;
        const QString name = event.mid(6);
        int found = openBlocks.size() - 1;
        while (!name.isEmpty() && found >= 0 && openBlocks.at(found).name != name)
            --found;
        if (found < 0) {
            blockFault(FaultKind::StrayTemplateEnd, start, end);
            return;
        }
        while (openBlocks.size() - 1 > found) {
            const Opening inner = openBlocks.takeLast();
            blockFault(FaultKind::UnclosedTemplateBlock, inner.start, inner.end);
        }
        openBlocks.removeLast();
    }

    void finishBlocks()
    {
        while (!templateStopped && !openBlocks.isEmpty()) {
            const Opening inner = openBlocks.takeLast();
            blockFault(FaultKind::UnclosedTemplateBlock, inner.start, inner.end);
        }
    }

    // After a statement from open to end: a raw block's contents stay text,
    // a comment block is blanked whole. Returns where the pass goes on.
    int afterStatement(int open, int end, int to)
    {
        for (const QString word : {"raw", "verbatim", "comment"}) {
            if (!statementIs(open, end - 2, word))
                continue;
            for (int at = indexBefore("{%", end, to); at >= 0;) {
                const int close = indexBefore("%}", at + 2, to);
                if (close < 0)
                    break;
                if (statementIs(at, close, QStringLiteral("end") + word)) {
                    blankWithSpaces(word == "comment" ? open : at, close + 2);
                    return close + 2;
                }
                at = indexBefore("{%", close + 2, to);
            }
            if (word == "comment") {
                templateFault(open, to - open, text.mid(open, end - open));
                blankWithSpaces(open, to);
            } else {
                templateFault(open, end - open, text.mid(open, end - open));
            }
            return to;
        }
        return end;
    }

    int afterRawBlock(int open, int end, int to)
    {
        const int at = indexBefore("{{{{/", end, to);
        const int close = at < 0 ? -1 : indexBefore("}}}}", at + 5, to);
        if (close < 0) {
            templateFault(open, end - open, text.mid(open, end - open));
            return to;
        }
        blankWithSpaces(at, close + 4);
        return close + 4;
    }

    void templatePass(const QVector<Construct> &constructs, int from, int to)
    {
        for (int at = from; at < to;) {
            const Construct *found = nullptr;
            for (const Construct &construct : constructs) {
                if (!found && isAt(construct.open, at, to))
                    found = &construct;
            }
            if (!found) {
                ++at;
                continue;
            }
            const int end = constructEnd(*found, at + found->open.size(), to);
            if (end < 0) {
                templateFault(at, to - at, found->open);
                blankWithSpaces(at, to);
                return;
            }
            blankWithSpaces(at, end);
            if (found->blockTag)
                blockTag(*found, at, end);
            if (found->role == Role::Statement)
                at = afterStatement(at, end, to);
            else if (found->role == Role::RawBlock)
                at = afterRawBlock(at, end, to);
            else
                at = end;
        }
    }

    // "<template" or "</template" in any ASCII letter case at `at`, then
    // white space, '/' or '>'.
    bool isTemplateTagAt(int at, bool closing) const
    {
        const QString name = closing ? QStringLiteral("</template") : QStringLiteral("<template");
        return at + name.size() < text.size() && asciiLower(text.mid(at, name.size())) == name &&
               endsName(text.at(at + name.size()));
    }

    // A Vue component: the contents of the first "<template" at a line's
    // start, up to its "</template", nested template elements counted.
    void vueBlocks(const QVector<Construct> &constructs)
    {
        int start = text.size();
        int end = text.size();
        for (int at = 0; at < text.size(); ++at) {
            if (text.at(at) != QLatin1Char('<') ||
                (at > 0 && text.at(at - 1) != QLatin1Char('\n')) || !isTemplateTagAt(at, false))
                continue;
            const int gt = text.indexOf(QLatin1Char('>'), at);
            start = gt < 0 ? text.size() : gt + 1;
            int depth = 1;
            for (int inner = start; inner < text.size(); ++inner) {
                if (text.at(inner) != QLatin1Char('<'))
                    continue;
                if (isTemplateTagAt(inner, false))
                    ++depth;
                else if (isTemplateTagAt(inner, true) && --depth == 0) {
                    end = inner;
                    break;
                }
            }
            break;
        }
        blankWithSpaces(0, start);
        templatePass(constructs, start, end);
        blankWithSpaces(end, text.size());
    }

    void templateSyntaxPass()
    {
        const QVector<Construct> constructs = constructsOf(options.templateLanguage);
        if (constructs.isEmpty())
            return;
        if (options.templateLanguage == TemplateLanguage::Vue)
            vueBlocks(constructs);
        else
            templatePass(constructs, 0, text.size());
        finishBlocks();
    }

    bool components() const { return options.templateLanguage == TemplateLanguage::Vue; }

    // A Vue component's tag: "<" or "</" and a capital letter.
    bool isComponentTag(int m) const
    {
        const int name = nameStartOf(m);
        return components() && name < work.size() && work.at(name) >= QLatin1Char('A') &&
               work.at(name) <= QLatin1Char('Z');
    }

    // With openToTheEnd (PHP's instructions), the end of the text closes a
    // construct without its closing marker.
    void delimitedPass(const QString &open, const QString &close, SpanStyle style, FaultKind kind,
                       bool openToTheEnd = false)
    {
        int s = work.indexOf(open, 0);
        int e = s >= 0 ? work.indexOf(close, s) : -1;
        while (s >= 0) {
            if (e < 0 && openToTheEnd) {
                blank(s, work.size() - s);
                result.appendedSpans.append({style, s, int(work.size()) - s, -1});
                return;
            }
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
            // In Vue a tag that ends in "/>" ends itself.
            if (components() && cut >= 0 && work.at(end - 1) == QLatin1Char('/')) {
                blank(m, end - m + 1);
                continue;
            }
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
            if (!isComponentTag(t) &&
                singleTags->contains(work.mid(t, o - t + 1), Qt::CaseInsensitive))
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
        if (!isComponentTag(s) && doubleTags->contains(tag, Qt::CaseInsensitive)) {
            const bool quiet =
                options.allowOmittedEndTags && omittedEndTags.contains(tag, Qt::CaseInsensitive);
            return waitForClosingTag(s, e, tag, quiet, position);
        }
        if (isCustomElement(tag) || (components() && isVueComponent(tag)))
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

    // A capital first letter, or one of Vue's own components.
    static bool isVueComponent(const QString &tag)
    {
        const QChar first = tag.size() > 1 ? tag.at(1) : QChar();
        const QStringList builtIn = {"<component>", "<transition>", "<teleport>", "<suspense>"};
        return (first >= QLatin1Char('A') && first <= QLatin1Char('Z')) || builtIn.contains(tag);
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
    run.text = text;
    run.work = text;
    run.singleTags = &singleTags;
    run.doubleTags = &doubleTags;
    run.options = options;
    run.templateSyntaxPass();
    run.delimitedPass(QStringLiteral("<!--"), QStringLiteral("-->"), SpanStyle::Comment,
                      FaultKind::UnclosedComment);
    run.delimitedPass(QStringLiteral("<?"), QStringLiteral("?>"), SpanStyle::Instruction,
                      FaultKind::UnclosedInstruction,
                      options.templateLanguage == TemplateLanguage::Php);
    run.rawTextPass();
    run.attributePass();
    run.singleTagPass();
    int position = 0;
    while (run.matchNextTag(position)) {
    }
    return run.result;
}
