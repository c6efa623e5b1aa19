#include "filecheck.h"

#include "bytecolumns.h"
#include "directives.h"
#include "faultpoints.h"
#include "inputbytes.h"
#include "inputtext.h"
#include "markupchecker.h"
#include "pagefaults.h"
#include "projectsettings.h"
#include "textpositions.h"
#include "utf8.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <utility>

namespace {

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

// The faults to report, by place: the matcher finds an element's unclosed
// children before the element itself, and editors and readers want them in
// the order of the text.
template <typename Item> void sortByPlace(QVector<Fault> &faults, QVector<Item> &items)
{
    const auto byOffset = [](const Fault &a, const Fault &b) { return a.offset < b.offset; };
    if (std::is_sorted(faults.begin(), faults.end(), byOffset))
        return;
    QVector<int> order(faults.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return faults.at(a).offset < faults.at(b).offset; });
    QVector<Fault> sortedFaults;
    QVector<Item> sortedItems;
    for (int i : order) {
        sortedFaults.append(faults.at(i));
        sortedItems.append(items.at(i));
    }
    faults = std::move(sortedFaults);
    items = std::move(sortedItems);
}

QString baselineKeyOf(const Input &input, const FileSettings &settings)
{
    const QString path = namedPath(input);
    if (path.isEmpty())
        return QString();
    return ProjectSettings::baselineKey(settings.baselineFile, QFileInfo(path).absoluteFilePath());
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
    CheckResult result;
    QVector<TextPoint> points;
    QString text;
    QVector<Directive> directives;
    const bool asBytes = checksWithoutDecoding(bytes.data(), bytes.size());
    if (asBytes) {
        result = settings.checker->checkUtf8(bytes.data(), int(bytes.size()),
                                             MarkupChecker::Points::Listed);
        points = std::move(result.faultPoints);
        directives = findDirectives(bytes.data(), int(bytes.size()));
    } else {
        text = decodeInputText(bytes);
        result = settings.checker->check(text);
        directives = findDirectives(text);
    }
    if (!bytes.intact()) {
        report.error = tr("the file shrank while it was read");
        return report;
    }
    report.baselineFile = settings.baselineFile;
    if (settings.needsKeys)
        report.baselineKey = baselineKeyOf(input, settings);
    const TextPositions textPositions(text);
    const PageFaultChoice pageChoice{choice.reportUnusedDirectives, choice.baselineAll,
                                     settings.needsKeys};
    PageFaults page =
        asBytes ? pageFaults(std::move(result.faults), directives, FaultPoints(points),
                             settings.severity, *settings.baseline, report.baselineKey, pageChoice,
                             &points)
                : pageFaults(std::move(result.faults), directives, textPositions, settings.severity,
                             *settings.baseline, report.baselineKey, pageChoice);
    report.unbaselined = page.unbaselined;
    const QVector<Fault> &faults = page.faults;

    // Only faults that are shown count; warnings that --quiet leaves out do.
    QVector<Fault> listed;
    QVector<FaultSuppression> listedSuppressions;
    for (int i = 0; i < faults.size(); ++i) {
        const bool warning = settings.severity.isWarning(faults.at(i).kind);
        const bool hidden = page.isHidden(i);
        if (!hidden)
            ++(warning ? report.warningCount : report.errorCount);
        if ((hidden && !choice.includeSuppressed) || (warning && choice.errorsOnly))
            continue;
        listed.append(faults.at(i));
        listedSuppressions.append(page.suppressions.at(i));
    }
    sortByPlace(listed, listedSuppressions);
    report.faultCount = int(
        std::count_if(listedSuppressions.begin(), listedSuppressions.end(),
                      [](const FaultSuppression &s) { return s.kind == FaultSuppression::None; }));
    const ReportFormat &writer = reportFormat(choice.format, choice.coloured);
    const FaultDetails details{settings.severity, choice.includeSuppressed
                                                      ? listedSuppressions
                                                      : QVector<FaultSuppression>()};
    if (asBytes) {
        const FaultPoints positions(std::move(points));
        report.output =
            choice.byteColumns
                ? writer.fileEntry(input.path, listed,
                                   ByteColumns(listed, bytes.data(), bytes.size(), positions),
                                   details)
                : writer.fileEntry(input.path, listed, positions, details);
    } else {
        report.output = choice.byteColumns
                            ? writer.fileEntry(input.path, listed,
                                               ByteColumns(listed, text, textPositions), details)
                            : writer.fileEntry(input.path, listed, textPositions, details);
    }
    return report;
}
