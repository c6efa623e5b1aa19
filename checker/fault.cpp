#include "fault.h"

#include "faultkinds.h"
#include "faultpositions.h"

#include <QCoreApplication>
#include <QStringList>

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

// "line:column" of a related tag.
QString placeOf(const RelatedTag &related, const FaultPositions &positions)
{
    const LineColumn at = positions.lineColumnAt(related.offset);
    return QStringLiteral("%1:%2").arg(at.line).arg(at.column);
}

} // namespace

namespace {

// The sentence with "%1" to "%5" put in at once, so that what they hold is
// never read as another of them.
QString filledIn(const QString &sentence, const QStringList &values)
{
    QString filled;
    for (int i = 0; i < sentence.size(); ++i) {
        const QChar c = sentence.at(i);
        const int digit = i + 1 < sentence.size() ? sentence.at(i + 1).digitValue() : -1;
        if (c == QLatin1Char('%') && digit >= 1 && digit <= values.size()) {
            filled += values.at(digit - 1);
            ++i;
        } else {
            filled += c;
        }
    }
    return filled;
}

} // namespace

QString faultMessage(const Fault &fault, const FaultPositions *positions)
{
    const FaultKindRow &row = faultKindRow(fault.kind);
    const bool related = fault.endedBy.exists() || fault.element.exists();
    const char *text =
        related && positions && row.relatedMessage ? row.relatedMessage : row.message;
    const QString sentence = QCoreApplication::translate("Brackwise", text);
    QStringList values{displayedTag(fault.tag)};
    for (const RelatedTag *tag : {&fault.endedBy, &fault.element}) {
        values += tag->exists() && positions ? displayedTag(tag->tag) : QString();
        values += tag->exists() && positions ? placeOf(*tag, *positions) : QString();
    }
    return filledIn(sentence, values);
}
