#include "filecheck.h"

#include "inputbytes.h"
#include "inputtext.h"
#include "markupchecker.h"
#include "textpositions.h"

#include <QCoreApplication>
#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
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
    QString text = decodeInputText(bytes);
    // The check may blank the text it is given, so positions come first.
    const TextPositions positions(text);
    const CheckResult result = checker.check(std::move(text));
    if (!bytes.intact()) {
        report.error = tr("the file shrank while it was read");
        return report;
    }
    report.faultCount = result.faults.size();
    report.output = formatFaults(format, input.path, result.faults, positions);
    return report;
}
