#pragma once

#include "baseline.h"
#include "builtintags.h"
#include "checkpage.h"
#include "markupchecker.h"

#include <QByteArray>
#include <QString>

// The settings of a page with the built-in lists and no project.
struct BuiltinSettings
{
    BuiltinSettings()
    {
        settings.lists = {builtinSingleTags(), builtinDoubleTags()};
        settings.checker = &checker;
        settings.baseline = &baseline;
    }
    BuiltinSettings(const BuiltinSettings &) = delete;
    BuiltinSettings &operator=(const BuiltinSettings &) = delete;

    MarkupChecker checker{builtinSingleTags(), builtinDoubleTags()};
    Baseline baseline;
    FileSettings settings;
};

// What holds for every page that --fix and the editors' "fix all" fix, checked
// apart from the check the fixes themselves pass, for the fuzz target and
// tst_fixpage. Fixed with every kind, with the settings given:
//   - for every fault kind, the fixed page has no more faults than the page
//     had, and its faults and the fixes together no more than the page had:
//     each fix took one of them away, and none came;
//   - the fixes, as edits of the page as it was, make the fixed page;
//   - fixing the fixed page changes nothing;
//   - a page of well-formed UTF-8 fixed as bytes, where it lies, comes out as
//     the same text fixed, encoded.
// The reason one does not hold, or null.
const char *brokenFixInvariant(const QString &text, const FileSettings &settings);

// The same for the bytes of a page, as brackwise-check reads them.
const char *brokenFixInvariant(const QByteArray &bytes, const FileSettings &settings);
