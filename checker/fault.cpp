#include "fault.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

struct FaultKindText
{
    FaultKind kind;
    const char *name;
    const char *message;
};

const FaultKindText kindTexts[] = {
    {FaultKind::UnclosedComment, "unclosed-comment",
     QT_TRANSLATE_NOOP("Brackwise", "Comment is not closed.")},
    {FaultKind::UnclosedInstruction, "unclosed-instruction",
     QT_TRANSLATE_NOOP("Brackwise", "Processing instruction is not closed.")},
    {FaultKind::UnterminatedTag, "unterminated-tag",
     QT_TRANSLATE_NOOP("Brackwise", "'<' has no closing '>'.")},
    {FaultKind::StrayClosingTag, "stray-closing-tag",
     QT_TRANSLATE_NOOP("Brackwise", "Closing tag %1 closes no open element.")},
    {FaultKind::UnclosedElement, "unclosed-element",
     QT_TRANSLATE_NOOP("Brackwise", "Element %1 is not closed.")},
    {FaultKind::UnknownTag, "unknown-tag",
     QT_TRANSLATE_NOOP("Brackwise", "Tag %1 is in neither tag list.")},
    {FaultKind::UnusedDirective, "unused-directive",
     QT_TRANSLATE_NOOP("Brackwise", "Directive %1 hides no fault.")},
    {FaultKind::InvalidDirective, "invalid-directive",
     QT_TRANSLATE_NOOP("Brackwise", "'%1' is neither a directive nor a fault kind; the comment "
                                    "hides nothing.")},
};

const FaultKindText &textsOf(FaultKind kind)
{
    return kindTexts[static_cast<int>(kind)];
}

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

bool isWarning(FaultKind kind)
{
    return kind == FaultKind::UnknownTag || kind == FaultKind::UnusedDirective ||
           kind == FaultKind::InvalidDirective;
}

QString faultKindName(FaultKind kind)
{
    return QString::fromLatin1(textsOf(kind).name);
}

QString faultMessage(const Fault &fault)
{
    const QString sentence = QCoreApplication::translate("Brackwise", textsOf(fault.kind).message);
    if (!sentence.contains(QLatin1String("%1")))
        return sentence;
    return sentence.arg(displayedTag(fault.tag));
}
