#include "filecheck.h"

#include "faultpoints.h"
#include "inputbytes.h"
#include "inputtext.h"
#include "markupchecker.h"
#include "textpositions.h"
#include "utf8.h"

#include <QCoreApplication>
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

} // namespace

FileReport checkInput(const Input &input, const MarkupChecker &checker, OutputFormat format)
{
    FileReport report;
    report.path = input.path;
    if (!input.error.isEmpty()) {
        report.error = input.error;
        return report;
    }
    InputBytes bytes;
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
    report.faultCount = result.faults.size();
    const ReportFormat &writer = reportFormat(format);
    report.output =
        asBytes ? writer.fileEntry(input.path, result.faults, FaultPoints(std::move(points)))
                : writer.fileEntry(input.path, result.faults, TextPositions(text));
    return report;
}
