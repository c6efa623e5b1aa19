#include "checkcommand.h"

#include "filecheck.h"
#include "inputlist.h"
#include "markupchecker.h"
#include "orderedrun.h"
#include "outputwriter.h"
#include "reportformat.h"
#include "taglistsinforce.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace {

const int maxThreads = 256;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

QByteArray messageLine(const QString &message)
{
    return QStringLiteral("brackwise-check: %1\n").arg(message).toUtf8();
}

// The lists the window starts with, or those of the file that --tags names.
bool tagListsInForce(const CheckOptions &options, TagLists &lists, QString &error)
{
    if (!options.tagListFile) {
        lists = startingTagLists(QDir::currentPath());
        return true;
    }
    const std::optional<TagLists> fromFile = tagListsOfFile(*options.tagListFile, error);
    if (fromFile)
        lists = *fromFile;
    return fromFile.has_value();
}

QByteArray tagListText(const TagLists &lists)
{
    return (lists.singleTags.join(QLatin1Char(',')) + QLatin1Char('\n') +
            lists.doubleTags.join(QLatin1Char(',')) + QLatin1Char('\n'))
        .toUtf8();
}

// Writes the reports in input order, each format's document piece by piece.
class ReportPrinter
{
public:
    ReportPrinter(OutputFormat format, OutputWriter &out, OutputWriter &err)
        : format(reportFormat(format)), out(out), err(err)
    {
    }

    void begin() { out.write(format.documentStart()); }

    bool print(const FileReport &report)
    {
        if (!report.error.isEmpty()) {
            printUnreadable(report);
            return !out.failed();
        }
        if (!report.output.isEmpty()) {
            out.write(entriesPrinted == 0 ? format.firstEntryPrefix() : format.entrySeparator());
            out.write(report.output);
            ++entriesPrinted;
        }
        ++filesPrinted;
        faultCount += report.faultCount;
        return !out.failed();
    }

    bool end()
    {
        out.write(format.documentEnd(unreadable));
        return out.flush();
    }

    int filesPrinted = 0;
    qint64 faultCount = 0;
    QVector<UnreadablePath> unreadable;

private:
    void printUnreadable(const FileReport &report)
    {
        const QString message = tr("cannot read '%1': %2").arg(report.path, report.error);
        unreadable.append({report.path, message});
        out.flush(); // keep the message after the output of earlier paths
        err.write(messageLine(message));
        err.flush();
    }

    const ReportFormat &format;
    OutputWriter &out;
    OutputWriter &err;
    int entriesPrinted = 0;
};

// "1 fault in 1 file", "3 faults in 2 files".
QByteArray summaryLine(qint64 faultCount, int fileCount)
{
    const QString faults = faultCount == 1 ? tr("1 fault") : tr("%1 faults").arg(faultCount);
    const QString files = fileCount == 1 ? tr("1 file") : tr("%1 files").arg(fileCount);
    return tr("%1 in %2\n").arg(faults, files).toUtf8();
}

ExitStatus writeFailed(OutputWriter &out, OutputWriter &err)
{
    err.write(messageLine(tr("cannot write to standard output: %1").arg(out.errorString())));
    return CheckFailed;
}

} // namespace

ExitStatus runCheckCommand(const CheckOptions &options, OutputWriter &out, OutputWriter &err)
{
    TagLists lists;
    QString error;
    if (!tagListsInForce(options, lists, error)) {
        err.write(messageLine(error));
        return CheckFailed;
    }
    if (options.printTags) {
        out.write(tagListText(lists));
        return out.flush() ? NoFaultFound : writeFailed(out, err);
    }

    const QVector<Input> inputs = collectInputs(options.paths);
    const MarkupChecker checker(lists.singleTags, lists.doubleTags);
    ReportPrinter printer(options.format, out, err);
    printer.begin();
    runInOrder(
        inputs.size(), std::min(options.threadCount, maxThreads),
        [&](int index) { return checkInput(inputs.at(index), checker, options.format); },
        [&](FileReport &&report) { return printer.print(report); });
    if (out.failed() || !printer.end())
        return writeFailed(out, err);

    err.write(summaryLine(printer.faultCount, printer.filesPrinted));
    if (!printer.unreadable.isEmpty())
        return CheckFailed;
    return printer.faultCount > 0 ? FaultsFound : NoFaultFound;
}
