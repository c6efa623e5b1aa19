#include "sarifrules.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

struct RuleText
{
    FaultKind kind;
    const char *name;
    const char *shortDescription;
    const char *fullDescription;
    const char *help;
};

#define RULE_TEXT(text) QT_TRANSLATE_NOOP("brackwise-check", text)

const RuleText ruleTexts[] = {
    {FaultKind::UnclosedComment, "UnclosedComment", RULE_TEXT("Comment is not closed."),
     RULE_TEXT("A comment starts with '<!--' but no '-->' follows it, so the rest of the text "
               "is part of the comment."),
     RULE_TEXT("Close the comment with '-->', or remove the '<!--'.")},
    {FaultKind::UnclosedInstruction, "UnclosedInstruction",
     RULE_TEXT("Processing instruction is not closed."),
     RULE_TEXT("A processing instruction starts with '<?' but no '?>' follows it, so the rest "
               "of the text is part of the instruction."),
     RULE_TEXT("Close the instruction with '?>', or remove the '<?'.")},
    {FaultKind::UnterminatedTag, "UnterminatedTag", RULE_TEXT("'<' has no closing '>'."),
     RULE_TEXT("A '<' starts a tag, but no '>' comes after it."),
     RULE_TEXT("End the tag with '>', or write a '<' that is meant as text as '&lt;'.")},
    {FaultKind::StrayClosingTag, "StrayClosingTag",
     RULE_TEXT("Closing tag closes no open element."),
     RULE_TEXT("A closing tag comes where no element of its name is open: the element was "
               "never opened, is already closed, or its opening tag is spelled in other "
               "letter cases."),
     RULE_TEXT("Remove the closing tag, add the opening tag it belongs to, or spell both "
               "tags alike.")},
    {FaultKind::UnclosedElement, "UnclosedElement", RULE_TEXT("Element is not closed."),
     RULE_TEXT("An element whose tag is in the double tag list is opened, but its closing tag "
               "does not come before the element around it ends or the text ends."),
     RULE_TEXT("Add the closing tag where the element ends, or add the tag to the single tag "
               "list when it never takes one.")},
    {FaultKind::UnknownTag, "UnknownTag", RULE_TEXT("Tag is in neither tag list."),
     RULE_TEXT("The tag is neither in the list of single tags nor in the list of double tags, "
               "so the check cannot tell whether it needs a closing tag."),
     RULE_TEXT("Correct the tag's spelling, or add it to one of the tag lists (in the window's "
               "Settings tab, or in a tag list file given with --tags).")},
    {FaultKind::UnusedDirective, "UnusedDirective", RULE_TEXT("Directive hides no fault."),
     RULE_TEXT("A brackwise-disable comment hides no fault: the fault it was written for is "
               "gone, or it names other kinds or another line."),
     RULE_TEXT("Remove the comment, or correct the kinds it names.")},
    {FaultKind::InvalidDirective, "InvalidDirective",
     RULE_TEXT("Comment is no directive it seems to be."),
     RULE_TEXT("A comment starts with 'brackwise-' but names a directive or a fault kind that "
               "does not exist, so it hides nothing."),
     RULE_TEXT("Spell the directive (brackwise-disable-next-line, brackwise-disable-line, "
               "brackwise-disable, brackwise-enable, brackwise-disable-file) and the fault "
               "kinds as the reports name them.")},
};

QJsonObject messageObject(const char *text)
{
    return QJsonObject{
        {QStringLiteral("text"), QCoreApplication::translate("brackwise-check", text)}};
}

QJsonObject ruleObject(const RuleText &rule)
{
    return QJsonObject{
        {QStringLiteral("id"), faultKindName(rule.kind)},
        {QStringLiteral("name"), QString::fromLatin1(rule.name)},
        {QStringLiteral("shortDescription"), messageObject(rule.shortDescription)},
        {QStringLiteral("fullDescription"), messageObject(rule.fullDescription)},
        {QStringLiteral("help"), messageObject(rule.help)},
        {QStringLiteral("defaultConfiguration"),
         QJsonObject{{QStringLiteral("level"), sarifLevel(rule.kind)}}},
    };
}

} // namespace

QJsonArray sarifRules()
{
    QJsonArray rules;
    for (const RuleText &rule : ruleTexts)
        rules.append(ruleObject(rule));
    return rules;
}

int sarifRuleIndex(FaultKind kind)
{
    int index = 0;
    while (ruleTexts[index].kind != kind)
        ++index;
    return index;
}

QString sarifLevel(FaultKind kind)
{
    return isWarning(kind) ? QStringLiteral("warning") : QStringLiteral("error");
}
