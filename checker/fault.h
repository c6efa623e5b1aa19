#pragma once

#include <QString>

#include <cstddef>

enum class FaultKind {
    UnclosedComment,     // "<!--" without "-->"
    UnclosedInstruction, // "<?" without "?>"
    UnterminatedTag,     // '<' without a '>' after it
    StrayClosingTag,     // closing tag that closes no open element
    UnclosedElement,     // double tag whose closing tag does not come
    UnknownTag,          // tag in neither list
    UnclosedTemplateTag, // a template language's "{{", "{%", "<%", ... without its end
    UnclosedTemplateBlock, // "{% if %}", "{{#each}}", "{{ range }}" ... without its end
    StrayTemplateEnd,      // "{% endif %}", "{{/each}}", "{{ end }}" ... that ends no block
    // Never found by the check: faults of the suppressions written in a page,
    // which brackwise-check and brackwise-lsp report beside its faults.
    UnusedDirective,  // a directive that hides no fault
    InvalidDirective, // a directive or fault kind that does not exist
};

// How many kinds there are: one more than the last. The table of
// faultkinds.cpp has exactly one row for each.
constexpr std::size_t faultKindCount = std::size_t(FaultKind::InvalidDirective) + 1;

// One fault: where it starts (UTF-16 code units into the checked text), how
// many code units its mark covers, and the tag as the matcher saw it.
struct Fault
{
    FaultKind kind;
    int offset;
    int length;
    QString tag;
};

// Moved by copying its bytes when a QVector of faults grows.
Q_DECLARE_TYPEINFO(Fault, Q_MOVABLE_TYPE);

inline bool operator==(const Fault &a, const Fault &b)
{
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length && a.tag == b.tag;
}

// A stable lower-case name such as "stray-closing-tag", for machine output.
QString faultKindName(FaultKind kind);

// One translated sentence that names the tag, e.g. "Element <p> is not closed."
QString faultMessage(const Fault &fault);
