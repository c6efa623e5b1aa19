#pragma once

#include "checkresult.h"
#include "recording.h"
#include "templatelanguage.h"
#include "unitview.h"

#include <vector>

// The blocks of a template's own language, paired as the template pass finds
// their tags: {% if %} ... {% endif %} (Django, Jinja, Nunjucks, Twig,
// Liquid), {{#each}} ... {{/each}} and {{^x}} ... {{/x}} (Handlebars,
// Mustache), {{ if }} ... {{ end }} (Go). A block without its end, and an
// end without its block, are faults; the template would not render. ERB and
// EJS blocks are Ruby's and JavaScript's, and are not paired.
namespace TemplateBlocks {

// What a construct does to the blocks.
enum class Event { None, Open, Middle, Close };

// A construct's event, and the name that pairs an opening with its end:
// the statement's word ("if" for {% if %} and {% endif %}), the section's
// name ("each" for {{#each x}}), or nothing for Go's {{ end }}, which ends
// the innermost block.
template <typename Unit> struct Tag
{
    Event event = Event::None;
    UnitView<Unit> name;
};

template <typename Unit> bool isLetter(Unit unit)
{
    return (unit >= Unit('a') && unit <= Unit('z')) || (unit >= Unit('A') && unit <= Unit('Z'));
}

template <typename Unit> bool isSpace(Unit unit)
{
    return unit == Unit(' ') || unit == Unit('\t') || unit == Unit('\n') || unit == Unit('\f') ||
           unit == Unit('\r');
}

template <typename Unit> bool isNamed(UnitView<Unit> name, const char *ascii)
{
    return equalsAscii(name, ascii);
}

template <typename Unit> bool isAnyOf(UnitView<Unit> name, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (isNamed(name, word))
            return true;
    }
    return false;
}

// The words that open a block whatever follows them, looked for by their
// first letter: a template has a statement every few lines.
template <typename Unit> bool opensBlock(UnitView<Unit> word)
{
    if (word.size < 2)
        return false;
    switch (char(word[0])) {
    case 'a':
        return isAnyOf(word, {"autoescape", "apply"});
    case 'b':
        return isAnyOf(word, {"blocktrans", "blocktranslate"});
    case 'c':
        return isAnyOf(word, {"call", "case", "capture", "cache"});
    case 'e':
        return isNamed(word, "embed");
    case 'f':
        return isAnyOf(word, {"for", "filter"});
    case 'h':
        return isNamed(word, "highlight");
    case 'i':
        return isAnyOf(word, {"if", "ifchanged", "ifequal", "ifnotequal"});
    case 'l':
        return isAnyOf(word, {"localize", "language", "localtime"});
    case 'm':
        return isNamed(word, "macro");
    case 'p':
        return isNamed(word, "paginate");
    case 's':
        return isAnyOf(word, {"spaceless", "sandbox"});
    case 't':
        return isAnyOf(word, {"tablerow", "timezone"});
    case 'u':
        return isNamed(word, "unless");
    case 'w':
        return isNamed(word, "with");
    default:
        return false;
    }
}

// Whether the statement's contents hold the unit.
template <typename Unit> bool holds(UnitView<Unit> contents, char ascii)
{
    for (const Unit unit : contents) {
        if (unit == Unit(uchar(ascii)))
            return true;
    }
    return false;
}

// The statement's word of that index (0 the first), or an empty view.
template <typename Unit> UnitView<Unit> wordOf(UnitView<Unit> contents, int index)
{
    int at = 0;
    for (int word = 0;; ++word) {
        while (at < contents.size && isSpace(contents[at]))
            ++at;
        int end = at;
        while (end < contents.size && !isSpace(contents[end]))
            ++end;
        if (word == index || at == contents.size)
            return contents.mid(at, end - at);
        at = end;
    }
}

// A statement {% word ... %} whose contents (between "{%" and "%}", the
// whitespace control left out) start with word at its first letter. Looked
// at by the word's first letter: a template has a statement every few lines.
template <typename Unit>
Tag<Unit> statementTag(UnitView<Unit> word, UnitView<Unit> contents, TemplateLanguage language)
{
    if (word.size < 2)
        return {};
    if (word.size > 3 && word[0] == Unit('e') && word[1] == Unit('n') && word[2] == Unit('d'))
        return {Event::Close, word.mid(3, word.size - 3)};
    switch (char(word[0])) {
    case 'b':
        // {% block name %} holds its contents; Twig's {% block name value %}
        // does not, and Jinja's scoped or required blocks do.
        if (isNamed(word, "block")) {
            const UnitView<Unit> third = wordOf(contents, 2);
            const bool shortForm = third.size > 0 && !isAnyOf(third, {"scoped", "required"});
            return {shortForm ? Event::None : Event::Open, word};
        }
        break;
    case 's':
        // {% set x %} ... {% endset %} holds a value; {% set x = y %} does not.
        if (isNamed(word, "set"))
            return {holds(contents, '=') ? Event::None : Event::Open, word};
        break;
    case 't':
        // Jinja's, Nunjucks' and Twig's {% trans %} ... {% endtrans %}, also
        // with values (trans a=b); Twig's {% trans 'x' %} and Django's
        // {% trans "x" %} or {% trans var %} hold nothing.
        if (isNamed(word, "trans")) {
            const UnitView<Unit> second = wordOf(contents, 1);
            const bool quoted =
                second.size > 0 && (second[0] == Unit('\'') || second[0] == Unit('"'));
            const bool block = language != TemplateLanguage::Django && !quoted;
            return {block ? Event::Open : Event::None, word};
        }
        break;
    case 'e':
        if (isAnyOf(word, {"else", "elif", "elseif", "elsif", "empty"}))
            return {Event::Middle, word};
        break;
    case 'p':
        if (isNamed(word, "plural"))
            return {Event::Middle, word};
        break;
    case 'w':
        if (isNamed(word, "when"))
            return {Event::Middle, word};
        break;
    default:
        break;
    }
    if (opensBlock(word))
        return {Event::Open, word};
    return {};
}

// A Go action {{ word ... }}, looked at by the word's first letter.
template <typename Unit> Tag<Unit> actionTag(UnitView<Unit> word)
{
    if (word.size < 2)
        return {};
    switch (char(word[0])) {
    case 'b':
        return {isNamed(word, "block") ? Event::Open : Event::None, word};
    case 'd':
        return {isNamed(word, "define") ? Event::Open : Event::None, word};
    case 'e':
        if (isNamed(word, "end"))
            return {Event::Close, {}};
        return {isNamed(word, "else") ? Event::Middle : Event::None, word};
    case 'i':
        return {isNamed(word, "if") ? Event::Open : Event::None, word};
    case 'r':
        return {isNamed(word, "range") ? Event::Open : Event::None, word};
    case 'w':
        return {isNamed(word, "with") ? Event::Open : Event::None, word};
    default:
        return {};
    }
}

// A Mustache or Handlebars tag {{...}}, its contents after "{{" and "~".
template <typename Unit> Tag<Unit> sectionTag(UnitView<Unit> contents)
{
    if (contents.size == 0)
        return {};
    const Unit sigil = contents[0];
    if (sigil != Unit('#') && sigil != Unit('^') && sigil != Unit('/')) {
        int at = 0;
        while (at < contents.size && isSpace(contents[at]))
            ++at;
        int end = at;
        while (end < contents.size && isLetter(contents[end]))
            ++end;
        return isNamed(contents.mid(at, end - at), "else") ? Tag<Unit>{Event::Middle, {}}
                                                           : Tag<Unit>{};
    }
    int at = 1;
    while (at < contents.size &&
           (isSpace(contents[at]) || contents[at] == Unit('>') || contents[at] == Unit('*')))
        ++at;
    int end = at;
    while (end < contents.size && !isSpace(contents[end]) && contents[end] != Unit('~'))
        ++end;
    const UnitView<Unit> name = contents.mid(at, end - at);
    if (sigil == Unit('/'))
        return {Event::Close, name};
    // {{^}} alone is Handlebars' else.
    if (name.size == 0)
        return {sigil == Unit('^') ? Event::Middle : Event::None, {}};
    return {Event::Open, name};
}

// Pairs the blocks' tags in the order the template pass finds them, and
// records the faults.
template <typename Unit> class Matcher
{
public:
    Matcher(UnitView<Unit> text, CheckResult &result) : text(text), result(result) {}

    // The construct from start to end, of the event; name as Tag says.
    void add(int start, int end, Tag<Unit> tag)
    {
        if (tag.event == Event::Open)
            open.push_back({start, end, tag.name});
        else if (tag.event == Event::Close)
            close(start, end, tag.name);
    }

    // The text ends: every block still open is reported, the innermost
    // first.
    void finish()
    {
        while (!open.empty())
            reportInnermost();
    }

private:
    struct Opening
    {
        int start;
        int end;
        UnitView<Unit> name;
    };

    void close(int start, int end, UnitView<Unit> name)
    {
        // Go's end: no name, the innermost block.
        int found = int(open.size()) - 1;
        if (name.size > 0) {
            while (found >= 0 && !(open[size_t(found)].name == name))
                --found;
        }
        if (found < 0) {
            record(FaultKind::StrayTemplateEnd, start, end);
            return;
        }
        while (int(open.size()) - 1 > found)
            reportInnermost();
        open.pop_back();
    }

    void reportInnermost()
    {
        const Opening opening = open.back();
        open.pop_back();
        record(FaultKind::UnclosedTemplateBlock, opening.start, opening.end);
    }

    void record(FaultKind kind, int start, int end)
    {
        recordFault(result, kind, start, end - start, stringOf(text.mid(start, end - start)));
        result.appendedSpans.append(
            {SpanStyle::Error, start, end - start, int(result.faults.size()) - 1});
    }

    UnitView<Unit> text;
    CheckResult &result;
    std::vector<Opening> open;
};

} // namespace TemplateBlocks
