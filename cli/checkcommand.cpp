#include "checkcommand.h"

#include "filecheck.h"
#include "inputlist.h"
#include "markupchecker.h"
#include "orderedrun.h"
#include "outputwriter.h"
#include "reportformat.h"
#include "taglistsinforce.h"
#include "visibletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const int maxThreads = 256;

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

// A message on standard error; the paths and tags in it are shown escaped.
QByteArray messageLine(const QString &message)
{
    return "brackwise-check: " + visibleUtf8(message) + '\n';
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

// What a run found, for its summary and its exit status.
struct RunTally
{
    int filesChecked = 0;
    qint64 faultsReported = 0;
    qint64 errors = 0;
    qint64 warnings = 0; // reported or not

    void add(const FileReport &report)
    {
        ++filesChecked;
        faultsReported += report.faultCount;
        errors += report.errorCount;
        warnings += report.warningCount;
    }
};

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
        tally.add(report);
        return !out.failed();
    }

    bool end()
    {
        out.write(format.documentEnd(unreadable));
        return out.flush();
    }

    RunTally tally;
    QVector<UnreadablePath> unreadable;

private:
    void printUnreadable(const FileReport &report)
    {
        const QString message = report.noPages
                                    ? tr("no .html, .htm or .xhtml file under '%1'").arg(report.path)
                                    : tr("cannot read '%1': %2").arg(report.path, report.error);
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

// The run's one summary line on standard error: "1 fault in 1 file",
// "3 faults in 2 files"; the faults counted are those reported.
QByteArray summaryLine(const RunTally &tally)
{
    const qint64 faultCount = tally.faultsReported;
    const int fileCount = tally.filesChecked;
    const QString faults = faultCount == 1 ? tr("1 fault") : tr("%1 faults").arg(faultCount);
    const QString files = fileCount == 1 ? tr("1 file") : tr("%1 files").arg(fileCount);
    return tr("%1 in %2\n").arg(faults, files).toUtf8();
}

bool tooManyWarnings(const RunTally &tally, const CheckOptions &options)
{
    return options.maxWarnings >= 0 && tally.warnings > options.maxWarnings;
}

// As ESLint and most linters: errors fail, warnings only beyond --max-warnings.
ExitStatus statusOf(const RunTally &tally, const CheckOptions &options)
{
    return tally.errors > 0 || tooManyWarnings(tally, options) ? FaultsFound : NoFaultFound;
}

// Where the report goes, as messages name it.
QString outputName(const CheckOptions &options)
{
    return options.outputFile ? QStringLiteral("'%1'").arg(*options.outputFile)
                              : tr("standard output");
}

ExitStatus writeFailed(const CheckOptions &options, OutputWriter &out, OutputWriter &err)
{
    err.write(messageLine(
        tr("cannot write to %1: %2").arg(outputName(options), out.errorString())));
    return CheckFailed;
}

bool isTerminal(int fd)
{
#ifdef Q_OS_WIN
    return ::_isatty(fd) != 0;
#else
    return ::isatty(fd) == 1;
#endif
}

bool isSetAndNotEmpty(const char *variable)
{
    return !qEnvironmentVariableIsEmpty(variable);
}

// GCC's rule, with the conventions of NO_COLOR (no-color.org) and
// FORCE_COLOR (force-color.org): the option given wins; otherwise a
// non-empty FORCE_COLOR colours, a non-empty NO_COLOR does not, and else
// only a terminal that is not "dumb" gets colour. Only the text output is
// ever coloured.
bool coloursOutput(const CheckOptions &options, const OutputWriter &out)
{
    if (options.format != OutputFormat::Text || options.colour == ColourChoice::Never)
        return false;
    if (options.colour == ColourChoice::Always || isSetAndNotEmpty("FORCE_COLOR"))
        return true;
    if (isSetAndNotEmpty("NO_COLOR") || qgetenv("TERM") == "dumb")
        return false;
    return isTerminal(out.descriptor());
}

// A reader that stops reading (head, less quitting) ends the run quietly, as
// it ends grep, with the status of what was found until then.
bool endedByReader(const OutputWriter &out)
{
    return out.failed() && out.readerClosed();
}

} // namespace

namespace {

ExitStatus runOn(const CheckOptions &options, const TagLists &lists, OutputWriter &out,
                 OutputWriter &err)
{
    if (options.printTags) {
        out.write(tagListText(lists));
        if (out.flush() || endedByReader(out))
            return NoFaultFound;
        return writeFailed(options, out, err);
    }

    const QVector<Input> inputs = collectInputs(options.paths, options.standardInputName);
    const MarkupChecker checker(lists.singleTags, lists.doubleTags);
    const ReportChoice choice{options.format, options.quiet, coloursOutput(options, out),
                              options.byteColumns && options.format == OutputFormat::Text};
    ReportPrinter printer(options.format, out, err);
    printer.begin();
    runInOrder(
        inputs.size(), std::min(options.threadCount, maxThreads),
        [&](int index, QByteArray &readBuffer) {
            return checkInput(inputs.at(index), checker, choice, readBuffer);
        },
        [&](FileReport &&report) { return printer.print(report); });
    if (!out.failed())
        printer.end();
    if (endedByReader(out))
        return statusOf(printer.tally, options);
    if (out.failed() || !out.flush())
        return writeFailed(options, out, err);

    err.write(summaryLine(printer.tally));
    if (tooManyWarnings(printer.tally, options))
        err.write(messageLine(tr("too many warnings: %1, at most %2 allowed")
                                  .arg(printer.tally.warnings)
                                  .arg(options.maxWarnings)));
    if (!printer.unreadable.isEmpty())
        return CheckFailed;
    return statusOf(printer.tally, options);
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
    if (!options.outputFile)
        return runOn(options, lists, out, err);
    // Written beside the file and put in its place only when whole, so that a
    // failed run never leaves half a report, nor spoils an earlier one.
    QSaveFile file(*options.outputFile);
    if (!file.open(QIODevice::WriteOnly)) {
        err.write(messageLine(
            tr("cannot write to %1: %2").arg(outputName(options), file.errorString())));
        return CheckFailed;
    }
    OutputWriter fileOut(int(file.handle()));
    const ExitStatus status = runOn(options, lists, fileOut, err);
    if (fileOut.failed()) {
        file.cancelWriting();
        return CheckFailed;
    }
    if (!file.commit()) {
        err.write(messageLine(
            tr("cannot write to %1: %2").arg(outputName(options), file.errorString())));
        return CheckFailed;
    }
    return status;
}
