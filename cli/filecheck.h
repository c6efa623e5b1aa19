#pragma once

#include "baseline.h"
#include "checkpage.h"
#include "inputbytes.h"
#include "inputlist.h"
#include "reportformat.h"
#include "templatelanguage.h"

#include "bytecolumns.h"
#include "faultpoints.h"
#include "textpositions.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct FileSettings;

// The faults of a page with more of them than are worth holding formatted,
// and all it takes to format them: written piece by piece when the page's
// turn comes, so that memory holds the faults, not their report too.
struct LargeEntry
{
    const ReportFormat *writer = nullptr;
    QString path;
    QVector<Fault> faults;
    QVector<FaultSuppression> suppressions; // empty, or one per fault
    const SeverityTable *severity = nullptr;
    std::optional<FaultPoints> points;          // of a check of UTF-8 bytes
    std::optional<TextPositions> textPositions; // of a check of decoded text
    std::optional<ByteColumns> byteColumns;     // with --column-unit byte

    const FaultPositions &positions() const;
    void write(const EntrySink &sink) const;
};

// What the output needs of one checked input; the text itself is gone.
struct FileReport
{
    QString path;
    QString error;        // why the input could not be read; empty when it was read
    bool noPages = false; // a directory with nothing to check
    bool binary = false;  // no text: skipped, not checked
    bool walked = false;  // found in a directory, not named
    int faultCount = 0;   // the faults reported
    int omittedEndTagCount = 0; // of them, omitted end tags
    int errorCount = 0;
    int warningCount = 0;                         // reported or not
    QByteArray output;                            // the faults, formatted
    std::shared_ptr<const LargeEntry> largeEntry; // instead, for a page of very many faults
    QString baselineFile;                         // the baseline that holds the file
    QString baselineKey;                          // the file's key in it; empty for standard input
    Baseline::Counts unbaselined;                 // the faults a baseline would count
    // --fix and --diff:
    int fixedCount = 0;                  // the faults fixed, or that the diff fixes
    QString fixProblem;                  // why fixes could not be made or written; empty: none
    bool fixesLost = false;              // the page's fixes were not written
    QByteArray diff;                     // --diff: the fixes as a unified diff
    std::optional<QByteArray> fixedText; // standard input with --fix: its bytes, fixed
};

// What of the faults goes into the output, and how.
struct ReportChoice
{
    OutputFormat format = OutputFormat::Text;
    bool errorsOnly = false; // warnings are counted but not reported
    bool coloured = false;
    bool byteColumns = false; // the text output's columns in UTF-8 bytes, not characters
    bool reportUnusedDirectives = false;
    bool includeSuppressed = false; // list hidden faults, marked, in formats that can
    bool baselineAll = false;       // the baseline hides every fault: --suppress-all
    // --template: every file's template language; none: each file's own
    std::optional<TemplateLanguage> language;
};

// Reads and checks one input that is text (its bytes where they lie when they are
// well-formed UTF-8 without a byte-order mark, else its decoded text), then
// formats its faults in the order of their place in the text (the check's
// own order where two start together). Small inputs are read into
// readBuffer, which the calling thread keeps from input to input. The
// severities in force leave kinds out, then the directives in the page and
// the baseline hide faults, in that order.
FileReport checkInput(const Input &input, const FileSettings &settings, const ReportChoice &choice,
                      QByteArray &readBuffer);

// Reads an input's bytes into report's input; false when there is nothing
// to check, with the report then complete: the input could not be read (the
// reason in its error) or is binary.
bool readPage(const Input &input, InputBytes &bytes, InputBytes::Holding holding,
              const FileSettings &settings, FileReport &report);

// What of an input's faults its check lists, as the report chooses.
PageChoice pageChoiceOf(const Input &input, const FileSettings &settings,
                        const ReportChoice &choice);

// Fills in the counts and the formatted faults of a page checked (its bytes:
// data and size) into a report that holds the input's path.
void reportPage(FileReport &report, CheckedBytes &&checked, const char *data, qint64 size,
                const FileSettings &settings, const ReportChoice &choice);
