#include "templatesyntax.h"

#include "recording.h"
#include "templateblocks.h"

namespace TemplateSyntax {

namespace {

// What a construct does beyond hiding itself.
enum class Role {
    Plain,     // hides what it holds
    Statement, // {% ... %}: may open a raw block or a comment block
    RawBlock,  // {{{{name}}}}: its contents stay text up to {{{{/name}}}}
    GoComment, // {{/* ... */}}: "*/", then " -" or not, then "}}"
};

// An ASCII marker and its length, known when the table is built.
struct Marker
{
    const char *text = "";
    int size = 0;
};

template <int n> constexpr Marker marker(const char (&text)[n])
{
    return {text, n - 1};
}

struct Construct
{
    Marker open;
    Marker close;
    Role role;
    bool blockTag = false; // may open, divide or end a block of the language
};

// How a language's block tags are read (templateblocks.h).
enum class Blocks { None, Statements, Actions, Sections };

// Each language's constructs, the longer openings first; every opening starts
// with the language's key unit.
const Construct curlyConstructs[] = {{marker("{#"), marker("#}"), Role::Plain},
                                     {marker("{%"), marker("%}"), Role::Statement, true},
                                     {marker("{{"), marker("}}"), Role::Plain}};
const Construct handlebarsConstructs[] = {{marker("{{{{"), marker("}}}}"), Role::RawBlock},
                                          {marker("{{!--"), marker("--}}"), Role::Plain},
                                          {marker("{{{"), marker("}}}"), Role::Plain},
                                          {marker("{{"), marker("}}"), Role::Plain, true}};
// Mustache's comments are "{{! ... }}" whatever follows the '!'.
const Construct mustacheConstructs[] = {{marker("{{{"), marker("}}}"), Role::Plain},
                                        {marker("{{"), marker("}}"), Role::Plain, true}};
const Construct goConstructs[] = {{marker("{{/*"), marker("*/"), Role::GoComment},
                                  {marker("{{- /*"), marker("*/"), Role::GoComment},
                                  {marker("{{"), marker("}}"), Role::Plain, true}};
const Construct embeddedCodeConstructs[] = {{marker("<%"), marker("%>"), Role::Plain}};
const Construct interpolationConstructs[] = {{marker("{{"), marker("}}"), Role::Plain}};

struct Syntax
{
    const Construct *begin = nullptr;
    const Construct *end = nullptr;
    char key = 0;
    Blocks blocks = Blocks::None;
};

template <size_t n>
Syntax syntaxOf(const Construct (&constructs)[n], Blocks blocks = Blocks::None)
{
    return {constructs, constructs + n, constructs[0].open.text[0], blocks};
}

Syntax syntaxOf(TemplateLanguage language)
{
    switch (language) {
    case TemplateLanguage::Django:
    case TemplateLanguage::Jinja:
    case TemplateLanguage::Nunjucks:
    case TemplateLanguage::Twig:
    case TemplateLanguage::Liquid:
        return syntaxOf(curlyConstructs, Blocks::Statements);
    case TemplateLanguage::Handlebars:
        return syntaxOf(handlebarsConstructs, Blocks::Sections);
    case TemplateLanguage::Mustache:
        return syntaxOf(mustacheConstructs, Blocks::Sections);
    case TemplateLanguage::Go:
        return syntaxOf(goConstructs, Blocks::Actions);
    case TemplateLanguage::Erb:
    case TemplateLanguage::Ejs:
        return syntaxOf(embeddedCodeConstructs);
    case TemplateLanguage::Vue:
        return syntaxOf(interpolationConstructs);
    case TemplateLanguage::None:
    case TemplateLanguage::Php: // its instructions are the instruction pass's
        break;
    }
    return {};
}


template <typename Unit> class TemplatePass
{
public:
    TemplatePass(UnitView<Unit> text, TemplateLanguage language, CheckResult &result)
        : text(text), language(language), result(result), blocks(text, result)
    {
    }

    // Blanks the constructs in [from, to), and pairs the language's blocks
    // unless a construct without its end stops the pass.
    void run(const Syntax &syntax, int from, int to)
    {
        scan(syntax, from, to);
        if (!stopped)
            blocks.finish();
    }

    // Blanks [from, to) whole.
    void blank(int from, int to)
    {
        if (from < to)
            ranges.push_back({from, to, true});
    }

    std::vector<Range> ranges;

private:
    void scan(const Syntax &syntax, int from, int to)
    {
        for (int at = find(syntax.key, from, to); at < to; at = find(syntax.key, at, to)) {
            const Construct *construct = constructAt(syntax, at, to);
            if (!construct) {
                ++at;
                continue;
            }
            const int end = endOf(*construct, at + construct->open.size, to);
            if (end < 0)
                return unclosed(at, to, QString::fromLatin1(construct->open.text));
            ranges.push_back({at, end, true});
            if (construct->blockTag)
                blocks.add(at, end, blockTagOf(syntax.blocks, *construct, at, end));
            at = end;
            if (construct->role == Role::Statement)
                at = afterStatement(at - construct->close.size, at, to);
            else if (construct->role == Role::RawBlock)
                at = afterRawBlock(ranges.back().start, at, to);
        }
    }

    // What a construct does to the blocks: its contents are those between
    // its markers and their whitespace control. Most statements and actions
    // are told by their first word alone.
    TemplateBlocks::Tag<Unit> blockTagOf(Blocks kind, const Construct &construct, int start,
                                         int end) const
    {
        int from = start + construct.open.size;
        int to = end - construct.close.size;
        if (from < to && isControl(text[from]))
            ++from;
        if (from < to && isControl(text[to - 1]))
            --to;
        if (kind == Blocks::Sections)
            return TemplateBlocks::sectionTag(text.mid(from, to - from));
        const Unit *at = text.data + from;
        const Unit *limit = text.data + to;
        while (at < limit && isWhiteSpace(*at))
            ++at;
        const Unit *wordEnd = at;
        while (wordEnd < limit && isLetter(*wordEnd))
            ++wordEnd;
        const UnitView<Unit> word{at, int(wordEnd - at)};
        if (kind == Blocks::Actions)
            return TemplateBlocks::actionTag(word);
        return TemplateBlocks::statementTag(word, UnitView<Unit>{at, int(limit - at)}, language);
    }

    static bool isControl(Unit unit)
    {
        return unit == Unit('-') || unit == Unit('+') || unit == Unit('~');
    }

    // Where the construct whose contents start at from ends, or -1.
    int endOf(const Construct &construct, int from, int to) const
    {
        if (construct.role != Role::GoComment) {
            const int close = indexOf(construct.close, from, to);
            return close < 0 ? -1 : close + construct.close.size;
        }
        for (int close = indexOf(marker("*/"), from, to); close >= 0;
             close = indexOf(marker("*/"), close + 2, to)) {
            const int trim = isAt(marker(" -"), close + 2, to) ? close + 4 : close + 2;
            if (isAt(marker("}}"), trim, to))
                return trim + 2;
        }
        return -1;
    }

    // The first construct whose opening is at `at`.
    const Construct *constructAt(const Syntax &syntax, int at, int to) const
    {
        if (at + 1 >= to)
            return nullptr;
        const Unit second = text[at + 1];
        for (const Construct *c = syntax.begin; c != syntax.end; ++c) {
            if (second == Unit(uchar(c->open.text[1])) && isAt(c->open, at, to))
                return c;
        }
        return nullptr;
    }

    // Whether the marker is at `at`, ending by to.
    bool isAt(Marker ascii, int at, int to) const
    {
        if (at + ascii.size > to)
            return false;
        // Most tries differ in the last unit: "{{/*" and "{{- /*" are tried
        // before "{{" at every "{{" of a Go template.
        if (ascii.size > 1 &&
            text[at + ascii.size - 1] != Unit(uchar(ascii.text[ascii.size - 1])))
            return false;
        for (int i = 0; i < ascii.size; ++i) {
            if (text[at + i] != Unit(uchar(ascii.text[i])))
                return false;
        }
        return true;
    }

    // The first unit equal to key in [from, to), or to.
    int find(char key, int from, int to) const
    {
        const Unit *begin = text.data + from;
        const Unit *end = text.data + to;
        const Unit *found = end;
        switch (key) {
        case '{':
            found = CharSearch::findAny<u'{'>(begin, end);
            break;
        case '}':
            found = CharSearch::findAny<u'}'>(begin, end);
            break;
        case '%':
            found = CharSearch::findAny<u'%'>(begin, end);
            break;
        case '<':
            found = CharSearch::findAny<u'<'>(begin, end);
            break;
        default:
            for (found = begin; found != end && *found != Unit(uchar(key)); ++found) {
            }
        }
        return int(found - text.data);
    }

    // The first occurrence of the marker that starts in [from, to) and ends
    // by to, or -1.
    int indexOf(Marker ascii, int from, int to) const
    {
        for (int at = find(ascii.text[0], from, to); at + ascii.size <= to;
             at = find(ascii.text[0], at + 1, to)) {
            if (isAt(ascii, at, to))
                return at;
        }
        return -1;
    }

    // Where the statement's word starts: after "{%", the whitespace control
    // and white space.
    int statementWordAt(int open, int close) const
    {
        int at = open + 2;
        if (at < close && (text[at] == Unit('-') || text[at] == Unit('+') || text[at] == Unit('~')))
            ++at;
        while (at < close && isWhiteSpace(text[at]))
            ++at;
        return at;
    }

    // Whether the word at `at`, in a statement whose "%}" is at close, is
    // prefix ("end" or nothing) and word.
    bool isWordAt(int at, int close, Marker prefix, Marker word) const
    {
        if (!isAt(prefix, at, text.size) || !isAt(word, at + prefix.size, text.size))
            return false;
        at += prefix.size + word.size;
        return at >= close || !isLetter(text[at]);
    }

    // The block word a statement's word may be: raw, verbatim or comment;
    // size 0 for any other.
    Marker blockWordAt(int at, int close) const
    {
        if (at >= close)
            return {};
        switch (char(text[at])) {
        case 'r':
            return isWordAt(at, close, {}, marker("raw")) ? marker("raw") : Marker{};
        case 'v':
            return isWordAt(at, close, {}, marker("verbatim")) ? marker("verbatim") : Marker{};
        case 'c':
            return isWordAt(at, close, {}, marker("comment")) ? marker("comment") : Marker{};
        default:
            return {};
        }
    }

    static bool isWhiteSpace(Unit unit)
    {
        return unit == Unit(' ') || unit == Unit('\t') || unit == Unit('\n') ||
               unit == Unit('\f') || unit == Unit('\r');
    }
    static bool isLetter(Unit unit)
    {
        return (unit >= Unit('a') && unit <= Unit('z')) || (unit >= Unit('A') && unit <= Unit('Z'));
    }

    // After the statement "{% ... %}" that ends at end (its "%}" at close):
    // where the pass goes on. A raw block's contents are skipped as text, a
    // comment block is blanked whole.
    int afterStatement(int close, int end, int to)
    {
        const int open = ranges.back().start;
        const Marker word = blockWordAt(statementWordAt(open, close), close);
        if (word.size == 0)
            return end;
        const bool comment = word.text[0] == 'c';
        for (int at = indexOf(marker("{%"), end, to); at >= 0;) {
            const int endClose = indexOf(marker("%}"), at + 2, to);
            if (endClose < 0)
                break;
            if (!isWordAt(statementWordAt(at, endClose), endClose, marker("end"), word)) {
                at = indexOf(marker("{%"), endClose + 2, to);
                continue;
            }
            if (comment)
                ranges.pop_back();
            ranges.push_back({comment ? open : at, endClose + 2, true});
            return endClose + 2;
        }
        if (comment) {
            ranges.pop_back();
            unclosed(open, to, statementText(open, end));
            return to;
        }
        return unclosedBlock(open, end, to);
    }

    // After "{{{{name}}}}", which ends at end: its contents stay text up to
    // "{{{{/", whose construct is blanked.
    int afterRawBlock(int open, int end, int to)
    {
        const int at = indexOf(marker("{{{{/"), end, to);
        const int close = at < 0 ? -1 : indexOf(marker("}}}}"), at + 5, to);
        if (close < 0)
            return unclosedBlock(open, end, to);
        ranges.push_back({at, close + 4, true});
        return close + 4;
    }

    // A raw block without its end: the fault is marked on its opening, and
    // the rest of the text stays text.
    int unclosedBlock(int open, int end, int to)
    {
        stopped = true;
        recordFault(result, FaultKind::UnclosedTemplateTag, open, end - open,
                    statementText(open, end));
        result.appendedSpans.append(
            {SpanStyle::Error, open, end - open, int(result.faults.size()) - 1});
        return to;
    }

    QString statementText(int from, int end) const { return stringOf(text.mid(from, end - from)); }

    // A construct without its end: blanked and marked to `to`.
    void unclosed(int at, int to, const QString &opening)
    {
        stopped = true;
        recordFault(result, FaultKind::UnclosedTemplateTag, at, to - at, opening);
        result.appendedSpans.append({SpanStyle::Error, at, to - at, int(result.faults.size()) - 1});
        ranges.push_back({at, to, true});
    }

    UnitView<Unit> text;
    TemplateLanguage language;
    CheckResult &result;
    TemplateBlocks::Matcher<Unit> blocks;
    bool stopped = false; // by a construct without its end
};

// "<template" followed by white space, '/' or '>' at `at`, or "</template"
// when closing.
template <typename Unit> bool isTemplateTagAt(UnitView<Unit> text, int at, bool closing)
{
    const char *name = closing ? "</template" : "<template";
    const int size = closing ? 10 : 9;
    if (at + size >= text.size)
        return false;
    for (int i = 0; i < size; ++i) {
        Unit unit = text[at + i];
        if (unit >= Unit('A') && unit <= Unit('Z'))
            unit = Unit(unit + 32);
        if (unit != Unit(uchar(name[i])))
            return false;
    }
    const Unit after = text[at + size];
    return after == Unit(' ') || after == Unit('\t') || after == Unit('\n') ||
           after == Unit('\f') || after == Unit('\r') || after == Unit('/') || after == Unit('>');
}

// A Vue component's template block: the contents of the first "<template"
// that starts a line, up to the "</template" that closes it (the template
// elements inside it counted). Empty (start == end) when there is none.
template <typename Unit> Range templateBlockOf(UnitView<Unit> text)
{
    for (int at = 0; at < text.size; ++at) {
        at = int(CharSearch::findAny<u'<'>(text.data + at, text.end()) - text.data);
        if (at == text.size)
            break;
        if ((at > 0 && text[at - 1] != Unit('\n')) || !isTemplateTagAt(text, at, false))
            continue;
        const int start =
            int(CharSearch::findAny<u'>'>(text.data + at, text.end()) - text.data) + 1;
        int depth = 1;
        for (int inner = start; inner < text.size; ++inner) {
            inner = int(CharSearch::findAny<u'<'>(text.data + inner, text.end()) - text.data);
            if (inner == text.size)
                break;
            if (isTemplateTagAt(text, inner, false))
                ++depth;
            else if (isTemplateTagAt(text, inner, true) && --depth == 0)
                return {std::min(start, text.size), inner};
        }
        return {std::min(start, text.size), text.size};
    }
    return {text.size, text.size};
}

} // namespace

template <typename Unit>
std::vector<Range> blankTemplateSyntax(UnitView<Unit> text, TemplateLanguage language,
                                       CheckResult &result)
{
    const Syntax syntax = syntaxOf(language);
    if (!syntax.begin)
        return {};
    TemplatePass<Unit> pass(text, language, result);
    if (language != TemplateLanguage::Vue) {
        pass.run(syntax, 0, text.size);
        return std::move(pass.ranges);
    }
    const Range block = templateBlockOf(text);
    pass.blank(0, block.start);
    pass.run(syntax, block.start, block.end);
    pass.blank(block.end, text.size);
    return std::move(pass.ranges);
}

template std::vector<Range> blankTemplateSyntax(UnitView<char16_t> text, TemplateLanguage language,
                                                CheckResult &result);
template std::vector<Range> blankTemplateSyntax(UnitView<uchar> text, TemplateLanguage language,
                                                CheckResult &result);

} // namespace TemplateSyntax
