#pragma once

#include "checkresult.h"
#include "linecolumn.h"
#include "markupcheckoptions.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class TagSet;

// Checks the tag structure of a text as HTML's parser reads it, against a
// list of single tags (elements without a closing tag) and a list of double
// tags (paired with their closing tags). A pure function of its inputs; build
// one checker to check many texts with the same lists.
class MarkupChecker
{
public:
    MarkupChecker(const QStringList &singleTags, const QStringList &doubleTags,
                  const MarkupCheckOptions &options = {});
    ~MarkupChecker();
    MarkupChecker(const MarkupChecker &) = delete;
    MarkupChecker &operator=(const MarkupChecker &) = delete;

    // Reads the text without changing or copying it, as written in the
    // options' template language (and as XML if the options say so).
    CheckResult check(QStringView text) const;
    // The same, as written in another template language, or as XML.
    CheckResult check(QStringView text, TextSyntax syntax) const;

    enum class Points { Skipped, Listed };
    enum class Spans { Kept, Dropped };
    // The same result as check(QString::fromUtf8(data, size)), with offsets
    // and lengths in UTF-16 code units of that text, for bytes that are
    // well-formed UTF-8 (Utf8::isValid) without a byte-order mark; the bytes
    // are checked where they lie. With Points::Listed the result's faultPoints
    // also tell where each fault starts and ends (line, column, code point
    // offset), in order of offset, from the same walk over the text. With
    // Spans::Dropped the result keeps no spans of comments and instructions
    // (a report has no use for them), so that the walk ends at the last
    // fault.
    CheckResult checkUtf8(const char *data, int size, Points points = Points::Skipped,
                          Spans spans = Spans::Kept) const;
    CheckResult checkUtf8(const char *data, int size, Points points, TextSyntax syntax,
                          Spans spans = Spans::Kept) const;

private:
    std::unique_ptr<const TagSet> tags;
    MarkupCheckOptions options;
};

CheckResult checkMarkup(QStringView text, const QStringList &singleTags,
                        const QStringList &doubleTags, const MarkupCheckOptions &options = {});
