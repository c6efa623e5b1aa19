/*
 * Takes one input from its bytes to a finished FileReport: readPage loads it and turns away what
 * cannot be checked, checkPageBytes finds the faults, and reportPage counts and formats them.
 * InputBytes lends its bytes to the later steps, so in checkInput it has to live until reportPage
 * returns. A page of very many faults leaves unformatted in a LargeEntry, which owns all that
 * write needs after the bytes are gone, except the format writer and the severity table: it only
 * points at those, so they must outlive it.
 */
#include "filecheck.h"

#include "bytecolumns.h"
#include "checkpage.h"
#include "inputbytes.h"
#include "markupchecker.h"
#include "markupsuffix.h"
#include "projectsettings.h"
#include "templatechoice.h"
#include "textdecoding.h"
#include "textpositions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Pages with more faults are written piece by piece in their turn; fewer are
// formatted on the checking thread, which makes the most of every core.
const int largeEntryFaults = 50'000;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

QString baselineKeyOf(const Input &input, const FileSettings &settings)
{
    const QString path = namedPath(input);
    // An empty key marks an input that no baseline holds, such as standard input.
    if (path.isEmpty())
        return QString();
    return FileSettingsResolver::baselineKey(settings.baselineFile,
                                             QFileInfo(path).absoluteFilePath());
}

} // namespace

bool readPage(const Input &input, InputBytes &bytes, InputBytes::Holding holding,
              const FileSettings &settings, FileReport &report)
{
    report.path = input.path;
    // An input can arrive with its error already set; it is passed on and nothing is opened.
    if (!input.error.isEmpty()) {
        report.error = input.error;
        report.noPages = input.noPages;
        return false;
    }
    if (!bytes.read(input, report.error, holding)) {
        // fixInput takes a false return with an empty error to mean a binary page, so a failed
        // read must not leave without a reason.
        if (report.error.isEmpty())
            report.error = tr("read error");
        return false;
    }
    report.walked = input.walked;
    report.binary = looksBinary(bytes.data(), bytes.size());
    if (report.binary)
        return false;
    if (settings.needsKeys)
        report.baselineKey = baselineKeyOf(input, settings);
    return true;
}

FileReport checkInput(const Input &input, const FileSettings &settings, const ReportChoice &choice,
                      QByteArray &readBuffer)
{
    FileReport report;
    InputBytes bytes(readBuffer);
    if (!readPage(input, bytes, InputBytes::Holding::MayMap, settings, report))
        return report;
    // The callback tells bytes how far the check has come, so that a mapped file's pages before
    // that offset can be dropped while the check goes on.
    CheckedBytes checked = checkPageBytes(bytes.data(), bytes.size(), settings, report.baselineKey,
                                          pageChoiceOf(input, settings, choice),
                                          [&bytes](qint64 offset) { bytes.doneBefore(offset); });
    // Asked only after the check, since the file can be cut short at any moment until then. The
    // faults found may come from zero bytes that were never in the file, so they are dropped
    // before anything is counted.
    if (!bytes.intact()) {
        report.error = tr("the file shrank while it was read");
        report.baselineKey.clear();
        return report;
    }
    reportPage(report, std::move(checked), bytes.data(), bytes.size(), settings, choice);
    return report;
}

PageChoice pageChoiceOf(const Input &input, const FileSettings &settings,
                        const ReportChoice &choice)
{
    PageChoice pageChoice;
    pageChoice.reportUnusedDirectives = choice.reportUnusedDirectives;
    pageChoice.baselineAll = choice.baselineAll;
    pageChoice.countForBaseline = settings.needsKeys;
    pageChoice.includeSuppressed = choice.includeSuppressed;
    pageChoice.errorsOnly = choice.errorsOnly;
    pageChoice.language = templateLanguageOf(namedPath(input), settings.config, choice.language);
    pageChoice.xml = hasXmlSuffix(namedPath(input));
    return pageChoice;
}

void reportPage(FileReport &report, CheckedBytes &&checked, const char *data, qint64 size,
                const FileSettings &settings, const ReportChoice &choice)
{
    CheckedPage &page = checked.page;
    report.baselineFile = settings.baselineFile;
    report.unbaselined = page.unbaselined;
    report.errorCount = page.errorCount;
    report.warningCount = page.warningCount;
    const QVector<Fault> &listed = page.faults;
    const QVector<FaultSuppression> &listedSuppressions = page.suppressions;
    for (int i = 0; i < listed.size(); ++i) {
        // Suppressed faults can be listed without counting as reported: three listed faults with
        // one suppressed give a faultCount of 2. The error and warning counts come from the page
        // and are not touched here.
        if (listedSuppressions.at(i).kind != FaultSuppression::None)
            continue;
        ++report.faultCount;
        if (listed.at(i).kind == FaultKind::OmittedEndTag)
            ++report.omittedEndTagCount;
    }
    auto entry = std::make_shared<LargeEntry>();
    entry->writer = &reportFormat(choice.format, choice.coloured);
    entry->path = report.path;
    entry->severity = &settings.severity;
    if (choice.includeSuppressed)
        entry->suppressions = listedSuppressions;
    entry->points = std::move(checked.points);
    entry->textPositions = std::move(checked.textPositions);
    // Taken before byteColumns is filled, so this refers to the points or text positions that the
    // byte columns are worked out from. The same call made later, in write, gives the byte
    // columns.
    const FaultPositions &positions = entry->positions();
    // Both branches read listed, which is page.faults itself, so they have to run before the
    // faults are moved into the entry. A page that was decoded has its positions in checked.text,
    // not in the raw bytes, hence the two sources.
    if (choice.byteColumns && entry->textPositions)
        entry->byteColumns.emplace(listed, checked.text, positions);
    else if (choice.byteColumns)
        entry->byteColumns.emplace(listed, data, size, positions);
    entry->faults = std::move(page.faults);
    // Exactly 50,000 faults are still formatted here; 50,001 go out as largeEntry, with output
    // left empty.
    if (entry->faults.size() > largeEntryFaults) {
        report.largeEntry = std::move(entry);
        return;
    }
    report.output = joinedPieces([&](const EntrySink &sink) { entry->write(sink); });
}

const FaultPositions &LargeEntry::positions() const
{
    // Comes first because byteColumns is set beside one of the other two, never alone.
    if (byteColumns)
        return *byteColumns;
    if (points)
        return *points;
    // Read without a test: an entry must hold points or textPositions before this is called.
    return *textPositions;
}

void LargeEntry::write(const EntrySink &sink) const
{
    writer->writeFileEntry(path, faults, positions(), FaultDetails{*severity, suppressions}, sink);
}
