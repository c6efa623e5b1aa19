#include "fault.h"

#include "faultkinds.h"
#include "faultpositions.h"

#include <QCoreApplication>
#include <QStringView>

#include <algorithm>

namespace {

// A tag can run over many lines (a '<' far from its '>'); the sentence shows
// its start on one line, and never half of a character: a surrogate pair that
// the cut would split is left out whole.
QString displayedTag(const QString &tag)
{
    const int maxLength = 60;
    int shownLength = std::min(int(tag.size()), maxLength);
    if (shownLength < tag.size() && tag.at(shownLength - 1).isHighSurrogate() &&
        tag.at(shownLength).isLowSurrogate())
        --shownLength;
    QString shown = tag.left(shownLength);
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    if (tag.size() > maxLength)
        shown += QStringLiteral("...");
    return shown;
}

} // namespace

QString faultKindName(FaultKind kind)
{
    return QString::fromLatin1(faultKindRow(kind).id);
}

namespace {

// A number's decimal digits, as QString::number writes them, at a tenth of
// its cost.
void appendNumber(QString &to, int number)
{
    char digits[12];
    int start = int(sizeof digits);
    uint value = uint(number);
    do {
        digits[--start] = char('0' + value % 10);
        value /= 10;
    } while (value);
    to += QLatin1String(digits + start, int(sizeof digits) - start);
}

// What "%1" to "%5" of a sentence stand for: the fault's tag, the tag that
// ended the element and its place ("line:column"), the element's start tag
// and its place.
void appendValue(QString &to, int placeholder, const Fault &fault, const FaultPositions *positions)
{
    if (placeholder == 1) {
        to += displayedTag(fault.tag);
        return;
    }
    const RelatedTag &related = placeholder <= 3 ? fault.endedBy : fault.element;
    if (!positions || !related.exists())
        return;
    if (placeholder % 2 == 0) {
        to += displayedTag(related.tag);
        return;
    }
    const LineColumn at = positions->lineColumnAt(related.offset);
    appendNumber(to, at.line);
    to += QLatin1Char(':');
    appendNumber(to, at.column);
}

} // namespace

// The sentence with "%1" to "%5" put in at once, so that what they hold is
// never read as another of them; a page may have a great many faults, so the
// sentence is copied in pieces between its placeholders.
QString faultMessage(const Fault &fault, const FaultPositions *positions)
{
    const FaultKindRow &row = faultKindRow(fault.kind);
    const bool related = fault.endedBy.exists() || fault.element.exists();
    const char *text =
        related && positions && row.relatedMessage ? row.relatedMessage : row.message;
    const QString sentence = QCoreApplication::translate("Brackwise", text);
    QString filled;
    filled.reserve(sentence.size() +
                   int(fault.tag.size() + fault.endedBy.tag.size() + fault.element.tag.size()) +
                   32);
    int copied = 0;
    for (int at = int(sentence.indexOf(QLatin1Char('%'))); at >= 0 && at + 1 < sentence.size();
         at = int(sentence.indexOf(QLatin1Char('%'), at + 1))) {
        const char16_t digit = sentence.at(at + 1).unicode();
        if (digit < u'1' || digit > u'5')
            continue;
        filled += QStringView(sentence).mid(copied, at - copied);
        appendValue(filled, digit - u'0', fault, positions);
        copied = at + 2;
        ++at;
    }
    filled += QStringView(sentence).mid(copied);
    return filled;
}
