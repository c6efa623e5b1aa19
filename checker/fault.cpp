#include "fault.h"

#include "faultkinds.h"

#include <QCoreApplication>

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

QString faultMessage(const Fault &fault)
{
    const QString sentence = QCoreApplication::translate("Brackwise", faultKindRow(fault.kind).message);
    if (!sentence.contains(QLatin1String("%1")))
        return sentence;
    return sentence.arg(displayedTag(fault.tag));
}
