#pragma once

#include "faultpoints.h"
#include "filesettings.h"
#include "pagefaults.h"
#include "textpositions.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// What of a page's faults to report.
struct PageChoice
{
    bool reportUnusedDirectives = false;
    bool baselineAll = false;       // the baseline hides every fault: --suppress-all
    bool countForBaseline = false;  // fill CheckedPage::unbaselined
    bool includeSuppressed = false; // list the hidden faults too, each with its suppression
    bool errorsOnly = false;        // leave warnings out of the list; they still count
    // The template language the page is written in (templatechoice.h).
    TemplateLanguage language = TemplateLanguage::None;
    bool xml = false; // the page is XML: an .xhtml file (hasXmlSuffix)
};

// A page's faults as brackwise-check reports them and brackwise-lsp shows
// them.
struct CheckedPage
{
    // By place: the matcher finds an element's unclosed children before the
    // element itself, and editors and readers want them in the order of the
    // text (the check's own order where two start together).
    QVector<Fault> faults;
    QVector<FaultSuppression> suppressions; // one per fault
    int errorCount = 0;                     // of the faults not hidden, listed or not
    int warningCount = 0;
    Baseline::Counts unbaselined; // what a baseline of the page would count, when asked
    // Of a check of UTF-8 bytes: where each fault listed starts and ends, in
    // order of offset.
    QVector<TextPoint> points;
};

// Checks a page with the settings of its project, then applies the
// severities, the directives in the page and the baseline (its key for the
// page, empty for none), in that order, and lists what is left by place.
// lines: the positions of text, for the directives.
CheckedPage checkPage(const QString &text, const FaultPositions &lines,
                      const FileSettings &settings, const QString &baselineKey,
                      const PageChoice &choice);

// Leaves out of a page's faults, listed with the hidden ones and every
// warning, those that choice does not list; the counts stay as they are.
void narrowListing(CheckedPage &page, const SeverityTable &severity, const PageChoice &choice);

// The same for well-formed UTF-8 without a byte-order mark, checked where it
// lies.
CheckedPage checkPageUtf8(const char *data, int size, const FileSettings &settings,
                          const QString &baselineKey, const PageChoice &choice);

// A page given as its bytes, checked where they lie when they are
// well-formed UTF-8 without a byte-order mark (with the same faults as its
// decoded text), else decoded as the window decodes a file and checked as
// text: the one place that chooses.
struct CheckedBytes
{
    CheckedPage page;
    QString text; // the decoded text; empty when the bytes were checked where they lie
    std::optional<TextPositions> textPositions; // of the decoded text
    std::optional<FaultPoints> points;          // of the bytes checked where they lie

    bool decoded() const { return textPositions.has_value(); }
    // Where the faults listed lie.
    const FaultPositions &positions() const
    {
        return decoded() ? static_cast<const FaultPositions &>(*textPositions) : *points;
    }
};

// doneBefore, when given, hears while the bytes are decoded the offset before
// which they are no longer needed.
CheckedBytes checkPageBytes(const char *data, qint64 size, const FileSettings &settings,
                            const QString &baselineKey, const PageChoice &choice,
                            const std::function<void(qint64)> &doneBefore = nullptr);
