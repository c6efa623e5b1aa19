#pragma once

#include "markupcheckoptions.h"
#include "checkresult.h"
#include "linecolumn.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class TagSet;

// Checks the tag structure of a text against a list of single tags (blanked
// before matching) and a list of double tags (paired with their closing
// tags). A pure function of its inputs; build one checker to check many texts
// with the same lists.
class MarkupChecker
{
public:
    MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags,
                  const MarkupCheckOptions &options = {});
    ~MarkupChecker();
    MarkupChecker(const MarkupChecker &) = delete;
    MarkupChecker &operator=(const MarkupChecker &) = delete;

    // Reads the text without changing or copying it, as written in the
    // options' template language.
    CheckResult check(QStringView text) const;
    // The same, as written in another template language.
    CheckResult check(QStringView text, TemplateLanguage language) const;

    enum class Points { Skipped, Listed };
    // The same result as check(QString::fromUtf8(data, size)), with offsets
    // and lengths in UTF-16 code units of that text, for bytes that are
    // well-formed UTF-8 (Utf8::isValid) without a byte-order mark; the bytes
    // are checked where they lie. With Points::Listed the result's faultPoints
    // also tell where each fault starts and ends (line, column, code point
    // offset), in order of offset, from the same walk over the text.
    CheckResult checkUtf8(const char *data, int size, Points points = Points::Skipped) const;
    CheckResult checkUtf8(const char *data, int size, Points points,
                          TemplateLanguage language) const;

private:
    std::unique_ptr<const TagSet> tags;
    std::vector<bool> omittedEndTagSlots; // empty without the option
    TemplateLanguage templateLanguage;
};

CheckResult checkMarkup(QStringView text, const QStringList &singleTags, const QStringList &doubleTags,
                        const MarkupCheckOptions &options = {});
