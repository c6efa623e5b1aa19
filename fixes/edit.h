#pragma once

#include "fixrules.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// One change of a page, in the code units of the text that was checked
// (UTF-16 of a decoded text, or the bytes of UTF-8 checked where they lie):
// the units from offset to offset + length give way to `before`, then a copy
// of the text's own units from copyFrom to copyFrom + copyLength, then
// `after`. The copy keeps an element's name as the page spells it, byte for
// byte in any encoding; before and after are ASCII.
struct Edit
{
    int offset = 0;
    int length = 0;
    QByteArray before;
    int copyFrom = 0;
    int copyLength = 0;
    QByteArray after;
    // The same change in UTF-16 code units, in which the faults lie: where it
    // starts, how many units it takes out and how many it puts in.
    int textOffset = 0;
    int textLength = 0;
    int textInserted = 0;

    int end() const { return offset + length; }
};

inline bool operator==(const Edit &a, const Edit &b)
{
    return a.offset == b.offset && a.length == b.length && a.before == b.before &&
           a.copyFrom == b.copyFrom && a.copyLength == b.copyLength && a.after == b.after &&
           a.textOffset == b.textOffset && a.textLength == b.textLength &&
           a.textInserted == b.textInserted;
}

// The fix of one fault of a checked page.
struct FaultFix
{
    int fault; // its index in the page's faults; -1 for an edit that fixes none
    FixAction action;
    Edit edit;
};

// The fixes in the order their edits apply: by place; at one place the end
// tags inserted first, innermost element first, then what replaces the text
// there. A fix whose edit would overlap an earlier one's is left out.
QVector<FaultFix> orderedFixes(QVector<FaultFix> fixes);

// The text with the edits of ordered fixes made, for UTF-16 text and for
// bytes.
QString editedText(const QString &text, const QVector<FaultFix> &fixes);
QByteArray editedBytes(const char *data, int size, const QVector<FaultFix> &fixes);

// The fixes of `later`, made on the text that the ordered fixes `earlier`
// made, and those of `earlier`, as edits of the text before both, in the
// order they apply (which need not be the order orderedFixes gives: keep it).
// Nothing when an edit of `later` reaches into what one of `earlier` put in
// or took out, or copies from what one put in.
std::optional<QVector<FaultFix>> composedFixes(const QVector<FaultFix> &earlier,
                                               const QVector<FaultFix> &later);

// Where an offset of the edited text (UTF-16) was before the edits of ordered
// fixes; -1 for an offset inside a text they put in. Ask in increasing order.
class EditedOffsets
{
public:
    explicit EditedOffsets(const QVector<FaultFix> &fixes) : fixes(fixes) {}
    int originalOffset(int editedOffset);

private:
    const QVector<FaultFix> &fixes;
    int next = 0;  // the first fix whose edit starts after the offsets asked so far
    int delta = 0; // units put in minus units taken out by the fixes before it
};
