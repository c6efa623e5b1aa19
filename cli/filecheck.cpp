#include "filecheck.h"

#include "inputtext.h"
#include "markupchecker.h"
#include "textpositions.h"

#include <QCoreApplication>
#include <utility>

FileReport checkInput(const Input &input, const MarkupChecker &checker, OutputFormat format)
{
    FileReport report;
    report.path = input.path;
    if (!input.error.isEmpty()) {
        report.error = input.error;
        return report;
    }
    QString text;
    if (!readInputText(input, text, report.error)) {
        if (report.error.isEmpty())
            report.error = QCoreApplication::translate("brackwise-check", "read error");
        return report;
    }
    // The check may blank the text it is given, so positions come first.
    const TextPositions positions(text);
    const CheckResult result = checker.check(std::move(text));
    report.faultCount = result.faults.size();
    report.output = formatFaults(format, input.path, result.faults, positions);
    return report;
}
