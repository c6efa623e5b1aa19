#include "filecheck.h"

#include "bytecolumns.h"
#include "faultpoints.h"
#include "inputbytes.h"
#include "inputtext.h"
#include "markupchecker.h"
#include "textpositions.h"
#include "utf8.h"

#include <QCoreApplication>
#include <algorithm>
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
void arrangeFaults(QVector<Fault> &faults, bool errorsOnly)
{
    if (errorsOnly) {
        faults.erase(std::remove_if(faults.begin(), faults.end(),
                                    [](const Fault &fault) { return isWarning(fault.kind); }),
                     faults.end());
    }
    const auto byOffset = [](const Fault &a, const Fault &b) { return a.offset < b.offset; };
    if (!std::is_sorted(faults.begin(), faults.end(), byOffset))
        std::stable_sort(faults.begin(), faults.end(), byOffset);
}

} // namespace

FileReport checkInput(const Input &input, const MarkupChecker &checker, const ReportChoice &choice,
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
    const bool asBytes = checksWithoutDecoding(bytes.data(), bytes.size());
    if (asBytes) {
        result = checker.checkUtf8(bytes.data(), int(bytes.size()), &points);
    } else {
        text = decodeInputText(bytes);
        result = checker.check(text);
    }
    if (!bytes.intact()) {
        report.error = tr("the file shrank while it was read");
        return report;
    }
    report.warningCount = int(std::count_if(result.faults.begin(), result.faults.end(),
                                            [](const Fault &fault) { return isWarning(fault.kind); }));
    report.errorCount = result.faults.size() - report.warningCount;
    arrangeFaults(result.faults, choice.errorsOnly);
    report.faultCount = result.faults.size();
    const ReportFormat &writer = reportFormat(choice.format, choice.coloured);
    const QVector<Fault> &faults = result.faults;
    if (asBytes) {
        const FaultPoints positions(std::move(points));
        report.output =
            choice.byteColumns
                ? writer.fileEntry(input.path, faults,
                                   ByteColumns(faults, bytes.data(), bytes.size(), positions))
                : writer.fileEntry(input.path, faults, positions);
    } else {
        const TextPositions positions(text);
        report.output = choice.byteColumns
                            ? writer.fileEntry(input.path, faults,
                                               ByteColumns(faults, text, positions))
                            : writer.fileEntry(input.path, faults, positions);
    }
    return report;
}
