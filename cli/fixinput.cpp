/*
 * Fixes one page and reports on either the fixed page or the page as it was read. FixedBytes
 * brings a check of each, and kept picks one of them together with the bytes it belongs to; the
 * pair must match, as the positions are worked out from those bytes.
 */
#include "fixinput.h"

#include "fixedfile.h"
#include "fixpage.h"
#include "unifieddiff.h"

#include <QCoreApplication>

FileReport fixInput(const Input &input, const FileSettings &settings, const ReportChoice &choice,
                    const FixOptions &fix, QByteArray &readBuffer)
{
    FileReport report;
    InputBytes bytes(readBuffer);
    const bool standardInput = isStandardInput(input);
    // Copy, not MayMap: a map could follow later changes to the file, and writeFixedFile needs the
    // bytes as they were read to notice such changes.
    if (!readPage(input, bytes, InputBytes::Holding::Copy, settings, report)) {
        if (standardInput && fix.mode == FixOptions::Mode::Write && report.error.isEmpty())
            report.fixedText = QByteArray(bytes.data(), int(bytes.size())); // binary, as it came
        return report;
    }
    const PageChoice choiceOfPage = pageChoiceOf(input, settings, choice);
    FixedBytes fixed = fixBytes(bytes.data(), bytes.size(), settings, report.baselineKey,
                                fixingChoice(choiceOfPage), fix.kinds);
    // Shares the memory of bytes without copying, so it must not outlive it; the report's
    // fixedText does, and therefore gets a deep copy below.
    const QByteArray read = QByteArray::fromRawData(bytes.data(), int(bytes.size()));
    report.fixProblem = fixed.problem;
    bool kept = fixed.changed();
    if (fix.mode == FixOptions::Mode::Diff) {
        report.diff = unifiedDiff(input.path, read, fixed.fixes);
    } else if (standardInput) {
        report.fixedText = kept ? fixed.bytes : QByteArray(read.constData(), read.size());
    } else if (kept && !writeFixedFile(input.fileName, read, fixed.bytes, report.fixProblem)) {
        report.fixesLost = true;
        kept = false;
    }
    // With Mode::Diff kept stays true although nothing is written, so the count and the report
    // describe the page as the diff would leave it.
    report.fixedCount = kept ? fixed.fixes.size() : 0;
    CheckedBytes &left = kept ? fixed.after : fixed.before;
    narrowListing(left.page, settings.severity, choiceOfPage);
    const QByteArray &leftBytes = kept ? fixed.bytes : read;
    reportPage(report, std::move(left), leftBytes.constData(), leftBytes.size(), settings, choice);
    return report;
}
