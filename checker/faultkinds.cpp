/*
 * Keeps one compile-time table with a row for each fault kind and hands it out whole, as a list of
 * kinds, or as a look-up from an id to its kind. Two static assertions read the table during the
 * build, so a row that is misplaced or lacks a required text stops compilation. The order matters
 * beyond this table, because faultKindRow in the header uses a kind's value directly as the index.
 * The texts are only marked for translation here: QT_TRANSLATE_NOOP leaves the literal as it is,
 * so the code that shows a text has to translate it in the same context.
 */
#include "faultkinds.h"

namespace {

// The sentence of a fault, shown in the window, the reports and the editors.
#define MESSAGE(text) QT_TRANSLATE_NOOP("Brackwise", text)
// The texts of a SARIF rule.
#define RULE_TEXT(text) QT_TRANSLATE_NOOP("brackwise-check", text)

// The table is constexpr so that the assertions below can read it. Its size is fixed by
// faultKindCount: one row too many does not compile, and one too few leaves a zero-filled last
// row, whose kind has value 0 and so fails rowsInOrder. A null relatedMessage means the kind has
// no sentence with related tags. A placeholder number keeps its meaning in each sentence whatever
// its position, so the related message of StrayClosingTag can use %4 and %5 before %2 and %3.
constexpr std::array<FaultKindRow, faultKindCount> rows{{
    {FaultKind::UnclosedComment, "unclosed-comment", "UnclosedComment",
     MESSAGE("Comment is not closed."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("Comment is not closed."),
     RULE_TEXT("A comment starts with '<!--' but no '-->' follows it, so the rest of the text "
               "is part of the comment."),
     RULE_TEXT("Close the comment with '-->', or remove the '<!--'.")},
    {FaultKind::UnclosedInstruction, "unclosed-instruction", "UnclosedInstruction",
     MESSAGE("Processing instruction is not closed."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("Processing instruction is not closed."),
     RULE_TEXT("A processing instruction starts with '<?' but no '?>' follows it, so the rest "
               "of the text is part of the instruction."),
     RULE_TEXT("Close the instruction with '?>', or remove the '<?'.")},
    {FaultKind::UnterminatedTag, "unterminated-tag", "UnterminatedTag",
     MESSAGE("'<' has no closing '>'."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("'<' has no closing '>'."),
     RULE_TEXT("A '<' starts a tag, but no '>' comes after it, or a quoted attribute value "
               "in it never closes, so that HTML reads the rest of the text as part of the "
               "tag."),
     RULE_TEXT("End the tag with '>', close its quoted value, or write a '<' that is meant "
               "as text as '&lt;'.")},
    {FaultKind::StrayClosingTag, "stray-closing-tag", "StrayClosingTag",
     MESSAGE("Closing tag %1 closes no open element."),
     MESSAGE("Closing tag %1 closes no open element: %4 (%5) was ended by %2 (%3)."),
     Severity::Error, SpanStyle::Error, RULE_TEXT("Closing tag closes no open element."),
     RULE_TEXT("A closing tag comes where HTML has no open element of its name to close: "
               "the element was never opened, is already closed, or HTML has already ended "
               "it, as it ends a <p> at the next block and a <li> at the next <li>."),
     RULE_TEXT("Remove the closing tag, add the opening tag it belongs to, or close the "
               "element before the tag that ends it.")},
    {FaultKind::UnclosedElement, "unclosed-element", "UnclosedElement",
     MESSAGE("Element %1 is not closed."), MESSAGE("Element %1 is not closed; %2 (%3) ends it."),
     Severity::Error, SpanStyle::Error, RULE_TEXT("Element is not closed."),
     RULE_TEXT("An element whose end tag HTML requires is opened, but its end tag does not "
               "come before the element around it ends, a tag that HTML ends it at, or the "
               "end of the text."),
     RULE_TEXT("Add the closing tag where the element ends, or add the tag to the single tag "
               "list when it never takes one.")},
    {FaultKind::UnknownTag, "unknown-tag", "UnknownTag", MESSAGE("Tag %1 is in neither tag list."),
     nullptr, Severity::Warning, SpanStyle::Unknown, RULE_TEXT("Tag is in neither tag list."),
     RULE_TEXT("The tag is neither in the list of single tags nor in the list of double tags, "
               "so the check cannot tell whether it needs a closing tag."),
     RULE_TEXT("Correct the tag's spelling, or add it to one of the tag lists (in the window's "
               "Settings tab, or in a tag list file given with --tags).")},
    {FaultKind::UnclosedTemplateTag, "unclosed-template-tag", "UnclosedTemplateTag",
     MESSAGE("Template tag %1 is not closed."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("Template tag is not closed."),
     RULE_TEXT("A tag of the file's template language ('{{', '{%', '<%', or the start of a raw "
               "or comment block) has no end, so the rest of the text is part of it."),
     RULE_TEXT("End the template tag ('}}', '%}', '%>', or the block's end tag), or choose the "
               "template language the file is written in.")},
    {FaultKind::UnclosedTemplateBlock, "unclosed-template-block", "UnclosedTemplateBlock",
     MESSAGE("Template block %1 is not closed."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("Template block is not closed."),
     RULE_TEXT("A block of the file's template language ({% if %}, {% for %}, {{#each}}, "
               "{{ range }}, ...) has no end tag before the block around it ends or the text "
               "ends, so the template does not render."),
     RULE_TEXT("Add the block's end tag ({% endif %}, {{/each}}, {{ end }}, ...) where the "
               "block ends.")},
    {FaultKind::StrayTemplateEnd, "stray-template-end", "StrayTemplateEnd",
     MESSAGE("Template tag %1 ends no open block."), nullptr, Severity::Error, SpanStyle::Error,
     RULE_TEXT("Template tag ends no open block."),
     RULE_TEXT("An end tag of the file's template language ({% endif %}, {{/each}}, "
               "{{ end }}, ...) comes where no block of its kind is open, so the template does "
               "not render."),
     RULE_TEXT("Remove the end tag, or add the block it belongs to.")},
    {FaultKind::OmittedEndTag, "omitted-end-tag", "OmittedEndTag",
     MESSAGE("Element %1 has no end tag."), MESSAGE("Element %1 has no end tag; %2 (%3) ends it."),
     Severity::Warning, SpanStyle::Error, RULE_TEXT("Element has no end tag."),
     RULE_TEXT("An element whose end tag HTML lets one leave out (html, head, body, li, dt, "
               "dd, p, rt, rp, rb, rtc, optgroup, option, colgroup, caption, thead, tbody, "
               "tfoot, tr, td or th) is ended by the tag that follows it, the end of the element "
               "around it, or the end of the text, as a browser ends it."),
     RULE_TEXT("Add the end tag where the element ends, or leave such end tags out on "
               "purpose with --allow-omitted-end-tags (allow-omitted-end-tags in "
               "brackwise.toml).")},
    {FaultKind::BareLessThan, "bare-less-than", "BareLessThan",
     MESSAGE("'<' starts no tag here; write &lt; for a '<' in text."), nullptr, Severity::Warning,
     SpanStyle::Unknown, RULE_TEXT("'<' starts no tag."),
     RULE_TEXT("A '<' starts a tag only before a letter, '/' and a letter, '!' or '?'. Any "
               "other '<', as in '1 < 2' or 'a <= b', is shown as text, and '</>' or '</ x>' "
               "as nothing."),
     RULE_TEXT("Write '&lt;' for a '<' that is meant as text, or correct the tag.")},
    {FaultKind::MergedStartTag, "merged-start-tag", "MergedStartTag",
     MESSAGE("Start tag %1 opens no element: HTML merges it into the one already open."),
     MESSAGE("Start tag %1 opens no element: HTML merges it into %4 (%5)."), Severity::Error,
     SpanStyle::Error, RULE_TEXT("Start tag opens no element."),
     RULE_TEXT("A second <html> or <body> start tag, or one after content that has already "
               "begun the body, opens no element: HTML adds its attributes to the element that "
               "is already open."),
     RULE_TEXT("Remove the start tag, or move its attributes to the first one.")},
    {FaultKind::UnusedDirective, "unused-directive", "UnusedDirective",
     MESSAGE("Directive %1 hides no fault."), nullptr, Severity::Warning, SpanStyle::Error,
     RULE_TEXT("Directive hides no fault."),
     RULE_TEXT("A brackwise-disable comment hides no fault: the fault it was written for is "
               "gone, or it names other kinds or another line."),
     RULE_TEXT("Remove the comment, or correct the kinds it names.")},
    {FaultKind::InvalidDirective, "invalid-directive", "InvalidDirective",
     MESSAGE("'%1' is neither a directive nor a fault kind; the comment hides nothing."), nullptr,
     Severity::Warning, SpanStyle::Error, RULE_TEXT("Comment is no directive it seems to be."),
     RULE_TEXT("A comment starts with 'brackwise-' but names a directive or a fault kind that "
               "does not exist, so it hides nothing."),
     RULE_TEXT("Spell the directive (brackwise-disable-next-line, brackwise-disable-line, "
               "brackwise-disable, brackwise-enable, brackwise-disable-file) and the fault "
               "kinds as the reports name them.")},
}};

// Row i is the row of kind i, so that a kind finds its row by its value.
constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Swapping the first two rows would put UnclosedInstruction, value 1, at index 0, and 1 !=
        // 0 fails. A kind entered twice fails too, since one value cannot equal two indexes.
        if (std::size_t(rows[i].kind) != i)
            return false;
    }
    return true;
}
// Without this, a row in the wrong place would still compile, and faultKindRow would give one kind
// the id, texts and severity of another, because it does not compare the row's kind with the one
// asked for.
static_assert(rowsInOrder(), "the rows of the fault kinds follow the order of FaultKind");

// Tests what the type system lets through: a row with fewer initializers still compiles, and the
// pointers it leaves out become null.
constexpr bool rowsComplete()
{
    for (const FaultKindRow &row : rows) {
        // relatedMessage is left out of the test because null is a valid value there. Off is
        // refused as a default severity, so a kind is left out only by a choice made elsewhere.
        // SpanStyle also has values for comments and instructions, which mark blanked constructs
        // and not faults, so just the two fault styles pass. The texts are tested for null only;
        // an empty string would pass.
        if (!row.id || !row.name || !row.message || !row.shortDescription || !row.fullDescription ||
            !row.help || row.severity == Severity::Off ||
            (row.mark != SpanStyle::Error && row.mark != SpanStyle::Unknown))
            return false;
    }
    return true;
}
// Code that reads a row can therefore use these texts without a null test, but it still has to
// test relatedMessage before using it.
static_assert(rowsComplete(), "every fault kind has all its texts, a severity and a mark");

} // namespace

// The reference is to a constant with static storage, so it and the text pointers in its rows stay
// valid for the whole run and need no copy.
const std::array<FaultKindRow, faultKindCount> &faultKindTable()
{
    return rows;
}

const QVector<FaultKind> &allFaultKinds()
{
    // The lambda runs once, at the first call, and later calls return the same vector.
    // Initialization of a local static is thread-safe in C++, and building it on first use also
    // lets the initializers of other static objects call this function.
    static const QVector<FaultKind> kinds = [] {
        QVector<FaultKind> all;
        // Going through the rows in table order gives the order of the enumeration, which
        // rowsInOrder has proved, so the list needs no sorting and a new row joins it without a
        // change here.
        for (const FaultKindRow &row : rows)
            all.append(row.kind);
        return all;
    }();
    return kinds;
}

// Looks for the lower-case id, not the SARIF name: "unclosed-comment" gives UnclosedComment, while
// "UnclosedComment" or an empty name gives no kind. The search is linear, which is enough for a
// table this short.
std::optional<FaultKind> faultKindFromName(const QString &name)
{
    for (const FaultKindRow &row : rows) {
        // The comparison is exact in letter case and length, and the first match wins, so ids must
        // be unique. The ids are plain ASCII, so reading them as Latin-1 is correct and needs no
        // temporary QString.
        if (name == QLatin1String(row.id))
            return row.kind;
    }
    // An unknown name needs its own answer, because the value 0 is itself a kind, UnclosedComment.
    return std::nullopt;
}
