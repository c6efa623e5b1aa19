/*
 * Turns a check result into plain text lines, so that a test can compare whole results and a
 * failure shows them readably. Faults and spans each give one line, in the order in which the
 * result holds them, and the optional parts are added only where they exist.
 */
#include "resultlines.h"

namespace {

QString styleName(SpanStyle style)
{
    switch (style) {
    case SpanStyle::Comment:
        return QStringLiteral("comment");
    case SpanStyle::Instruction:
        return QStringLiteral("instruction");
    case SpanStyle::Error:
        return QStringLiteral("error");
    case SpanStyle::Unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators; it gives a null string.
    return QString();
}

} // namespace

QStringList faultLines(const CheckResult &result)
{
    QStringList lines;
    for (const Fault &fault : result.faults) {
        // The tag goes in last, so a %1 within it is not taken for a place marker.
        QString line = QStringLiteral("%1 %2+%3 %4")
                           .arg(faultKindName(fault.kind))
                           .arg(fault.offset)
                           .arg(fault.length)
                           .arg(fault.tag);
        if (fault.element.exists())
            line += QStringLiteral(" of %1@%2").arg(fault.element.tag).arg(fault.element.offset);
        if (fault.endedBy.exists())
            line += QStringLiteral(" by %1@%2").arg(fault.endedBy.tag).arg(fault.endedBy.offset);
        lines += line;
    }
    return lines;
}

QStringList spanLines(const CheckResult &result)
{
    QStringList lines;
    for (const HighlightSpan &span : result.spans()) {
        QString line =
            QStringLiteral("%1 %2+%3").arg(styleName(span.style)).arg(span.offset).arg(span.length);
        // A negative index means that the span marks no fault, as for a comment.
        if (span.faultIndex >= 0)
            line += QStringLiteral(" #%1").arg(span.faultIndex);
        lines += line;
    }
    return lines;
}

QString repeated(const QString &unit, int count)
{
    QString text;
    // One allocation for the full length: "<div>" a million times reserves 5000000 units.
    text.reserve(unit.size() * count);
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}
