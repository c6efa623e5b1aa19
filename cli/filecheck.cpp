#include "filecheck.h"

#include "bytecolumns.h"
#include "checkpage.h"
#include "faultpoints.h"
#include "inputbytes.h"
#include "inputtext.h"
#include "markupchecker.h"
#include "projectsettings.h"
#include "templatechoice.h"
#include "textdecoding.h"
#include "textpositions.h"
#include "utf8.h"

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

// Well-formed UTF-8 without a byte-order mark is checked where it lies, with
// the same faults as its decoded text.
bool checksWithoutDecoding(const char *data, qint64 size)
{
    return !Utf8::startsWithByteOrderMark(data, size) && Utf8::isValid(data, size);
}

QString baselineKeyOf(const Input &input, const FileSettings &settings)
{
    const QString path = namedPath(input);
    if (path.isEmpty())
        return QString();
    return FileSettingsResolver::baselineKey(settings.baselineFile,
                                             QFileInfo(path).absoluteFilePath());
}

} // namespace

FileReport checkInput(const Input &input, const FileSettings &settings, const ReportChoice &choice,
                      QByteArray &readBuffer)
{
    FileReport report;
    report.path = input.path;
    if (!input.error.isEmpty()) {
        report.error = input.error;
        report.noPages = input.noPages;
        return report;
    }
    InputBytes bytes(readBuffer);
    if (!bytes.read(input, report.error)) {
        if (report.error.isEmpty())
            report.error = tr("read error");
        return report;
    }
    report.walked = input.walked;
    report.binary = looksBinary(bytes.data(), bytes.size());
    if (report.binary)
        return report;
    if (settings.needsKeys)
        report.baselineKey = baselineKeyOf(input, settings);
    PageChoice pageChoice;
    pageChoice.reportUnusedDirectives = choice.reportUnusedDirectives;
    pageChoice.baselineAll = choice.baselineAll;
    pageChoice.countForBaseline = settings.needsKeys;
    pageChoice.includeSuppressed = choice.includeSuppressed;
    pageChoice.errorsOnly = choice.errorsOnly;
    pageChoice.language = templateLanguageOf(namedPath(input), settings.config, choice.language);
    QString text;
    std::optional<TextPositions> textPositions;
    CheckedPage page;
    const bool asBytes = checksWithoutDecoding(bytes.data(), bytes.size());
    if (asBytes) {
        page = checkPageUtf8(bytes.data(), int(bytes.size()), settings, report.baselineKey,
                             pageChoice);
    } else {
        text = decodeInputText(bytes);
        textPositions.emplace(text);
        page = checkPage(text, *textPositions, settings, report.baselineKey, pageChoice);
    }
    if (!bytes.intact()) {
        report.error = tr("the file shrank while it was read");
        report.baselineKey.clear();
        return report;
    }
    report.baselineFile = settings.baselineFile;
    report.unbaselined = page.unbaselined;
    report.errorCount = page.errorCount;
    report.warningCount = page.warningCount;
    const QVector<Fault> &listed = page.faults;
    const QVector<FaultSuppression> &listedSuppressions = page.suppressions;
    report.faultCount = int(
        std::count_if(listedSuppressions.begin(), listedSuppressions.end(),
                      [](const FaultSuppression &s) { return s.kind == FaultSuppression::None; }));
    auto entry = std::make_shared<LargeEntry>();
    entry->writer = &reportFormat(choice.format, choice.coloured);
    entry->path = input.path;
    entry->severity = &settings.severity;
    if (choice.includeSuppressed)
        entry->suppressions = listedSuppressions;
    if (asBytes)
        entry->points.emplace(std::move(page.points));
    else
        entry->textPositions = std::move(textPositions);
    const FaultPositions &positions = entry->positions();
    if (choice.byteColumns && asBytes)
        entry->byteColumns.emplace(listed, bytes.data(), bytes.size(), positions);
    else if (choice.byteColumns)
        entry->byteColumns.emplace(listed, text, positions);
    entry->faults = std::move(page.faults);
    if (entry->faults.size() > largeEntryFaults) {
        report.largeEntry = std::move(entry);
        return report;
    }
    report.output = joinedPieces([&](const EntrySink &sink) { entry->write(sink); });
    return report;
}

const FaultPositions &LargeEntry::positions() const
{
    if (byteColumns)
        return *byteColumns;
    if (points)
        return *points;
    return *textPositions;
}

void LargeEntry::write(const EntrySink &sink) const
{
    writer->writeFileEntry(path, faults, positions(), FaultDetails{*severity, suppressions}, sink);
}
