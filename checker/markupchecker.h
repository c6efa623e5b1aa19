#pragma once

#include "checkresult.h"

#include <QStringList>

// Checks the tag structure of a text against a list of single tags (blanked
// before matching) and a list of double tags (paired with their closing
// tags). A pure function of its inputs; build one checker to check many texts
// with the same lists.
class MarkupChecker
{
public:
    MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags);
    ~MarkupChecker();
    MarkupChecker(const MarkupChecker &) = delete;
    MarkupChecker &operator=(const MarkupChecker &) = delete;

    // Takes the text by value: a caller that moves its text in lets the check
    // use it as its working copy instead of copying it.
    CheckResult check(QString text) const;

private:
    struct Lists;
    Lists *lists;
};

CheckResult checkMarkup(QString text, const QStringList &singleTags, const QStringList &doubleTags);
