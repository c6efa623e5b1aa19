#pragma once

#include <QString>

#include <cstddef>

enum class FaultKind {
    UnclosedComment,       // "<!--" without "-->"
    UnclosedInstruction,   // "<?" without "?>"
    UnterminatedTag,       // '<' without a '>' after it, or a quote that never closes
    StrayClosingTag,       // closing tag that closes no open element
    UnclosedElement,       // element whose required end tag does not come
    UnknownTag,            // tag in neither list
    UnclosedTemplateTag,   // a template language's "{{", "{%", "<%", ... without its end
    UnclosedTemplateBlock, // "{% if %}", "{{#each}}", "{{ range }}" ... without its end
    StrayTemplateEnd,      // "{% endif %}", "{{/each}}", "{{ end }}" ... that ends no block
    OmittedEndTag,         // element that HTML ends without the end tag it lets one leave out
    BareLessThan,          // '<' that starts no tag, which HTML shows as text
    MergedStartTag,        // a second <html> or <body>, which HTML merges into the open one
    // Never found by the check: faults of the suppressions written in a page,
    // which brackwise-check and brackwise-lsp report beside its faults.
    UnusedDirective,  // a directive that hides no fault
    InvalidDirective, // a directive or fault kind that does not exist
};

// How many kinds there are: one more than the last. The table of
// faultkinds.cpp has exactly one row for each.
constexpr std::size_t faultKindCount = std::size_t(FaultKind::InvalidDirective) + 1;

// Another tag that a fault's sentence names, with its place in the text, in
// the same units as the fault's own.
struct RelatedTag
{
    int offset = -1; // -1: there is none
    int length = 0;
    QString tag;

    bool exists() const { return offset >= 0; }
};

inline bool operator==(const RelatedTag &a, const RelatedTag &b)
{
    return a.offset == b.offset && a.length == b.length && a.tag == b.tag;
}

// One fault: where it starts (UTF-16 code units into the checked text), how
// many code units its mark covers, and the tag as the matcher saw it.
struct Fault
{
    FaultKind kind;
    int offset;
    int length;
    QString tag;
    // The tag that ended the element without its own end tag: for an unclosed
    // element or an omitted end tag that of the element itself, for a stray
    // closing tag that of the element its name would have closed. None when
    // the end of the text ended it.
    RelatedTag endedBy;
    // For a stray closing tag, the start tag of that element; for a merged
    // start tag, the start tag of the open element it merges into.
    RelatedTag element;
};

// Moved by copying its bytes when a QVector of faults grows.
Q_DECLARE_TYPEINFO(Fault, Q_MOVABLE_TYPE);

inline bool operator==(const Fault &a, const Fault &b)
{
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length && a.tag == b.tag &&
           a.endedBy == b.endedBy && a.element == b.element;
}

class FaultPositions;

// A stable lower-case name such as "stray-closing-tag", for machine output.
QString faultKindName(FaultKind kind);

// One translated sentence that names the tag, e.g. "Element <p> is not
// closed.", and the related tags with their lines and columns from positions,
// e.g. "Element <b> is not closed; </div> (5:1) ends it." Without positions
// the related tags are left out.
QString faultMessage(const Fault &fault, const FaultPositions *positions = nullptr);
