#include "checkcommand.h"

#include "builtintags.h"
#include "filecheck.h"
#include "fixinput.h"
#include "ignorerules.h"
#include "inputfeed.h"
#include "inputlist.h"
#include "markupchecker.h"
#include "orderedrun.h"
#include "outputtarget.h"
#include "outputwriter.h"
#include "projectconfig.h"
#include "projectsettings.h"
#include "reportformat.h"
#include "standardstreams.h"
#include "taglistsinforce.h"
#include "visibletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <set>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const int maxThreads = 256;

// The --include globs as rules from the file system's root: a glob with '/'
// in it is anchored at the current directory, one without matches a name
// anywhere, as in a .gitignore there. The globs were checked when read.
IgnoreRules includeRulesOf(const QStringList &globs)
{
    const QString current = QFileInfo(QDir::currentPath()).canonicalFilePath();
    const QString root = QDir(current).rootPath();
    QString anchor = current.mid(root.size());
    for (const QChar special :
         {QLatin1Char('\\'), QLatin1Char('['), QLatin1Char('*'), QLatin1Char('?')})
        anchor.replace(special, QStringLiteral("\\") + special);
    QVector<IgnorePattern> patterns;
    for (QString glob : globs) {
        if (glob.chopped(glob.endsWith(QLatin1Char('/')) ? 1 : 0).contains(QLatin1Char('/'))) {
            if (glob.startsWith(QLatin1Char('/')))
                glob.remove(0, 1);
            glob = anchor.isEmpty() ? glob : anchor + QLatin1Char('/') + glob;
            glob.prepend(QLatin1Char('/'));
        }
        QString reason;
        if (std::optional<IgnorePattern> pattern = IgnorePattern::fromEntry(glob, reason))
            patterns.append(std::move(*pattern));
    }
    return IgnoreRules(QFile::encodeName(root), patterns);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

// A message on standard error; the paths and tags in it are shown escaped.
QByteArray messageLine(const QString &message)
{
    return "brackwise-check: " + visibleMessageUtf8(message) + '\n';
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
    int filesFixed = 0;
    qint64 faultsFixed = 0;
    qint64 faultsReported = 0;
    qint64 omittedEndTagsReported = 0;
    qint64 errors = 0;
    qint64 warnings = 0; // reported or not
    int skipped =
        0; // pages and folders left out: by the ignore rules, as no regular file, as binary

    struct BaselineCounts
    {
        QString baselineFile;
        QString key;
        Baseline::Counts counts;
    };
    std::vector<BaselineCounts> baselineCounts; // of the files checked

    void add(const FileReport &report)
    {
        if (!report.baselineKey.isEmpty())
            baselineCounts.push_back({report.baselineFile, report.baselineKey, report.unbaselined});
        ++filesChecked;
        filesFixed += report.fixedCount > 0;
        faultsFixed += report.fixedCount;
        faultsReported += report.faultCount;
        omittedEndTagsReported += report.omittedEndTagCount;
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

    // With --diff the diffs take the reports' place; with --fix standard
    // input's text, fixed, goes to textOut.
    bool printsDiffs = false;
    OutputWriter *textOut = nullptr;

    void begin() { out.write(format.documentStart()); }

    bool print(const FileReport &report)
    {
        if (!report.error.isEmpty()) {
            printUnreadable(report);
            return !out.failed();
        }
        if (report.fixedText && textOut)
            textOut->write(*report.fixedText);
        if (report.binary) {
            skipBinary(report);
            return !out.failed();
        }
        if (!report.fixProblem.isEmpty())
            printFixProblem(report);
        if (printsDiffs) {
            out.write(report.diff);
        } else if (!report.output.isEmpty() || report.largeEntry) {
            out.write(entriesPrinted == 0 ? format.firstEntryPrefix() : format.entrySeparator());
            out.write(report.output);
            if (report.largeEntry)
                report.largeEntry->write([this](QByteArray &&piece) { out.write(piece); });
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
    int fixesLost = 0; // pages whose fixes could not be written

private:
    void printFixProblem(const FileReport &report)
    {
        fixesLost += report.fixesLost;
        const QString message =
            report.fixesLost
                ? tr("cannot write the fixes to '%1': %2").arg(report.path, report.fixProblem)
                : tr("left faults of '%1' unfixed: %2").arg(report.path, report.fixProblem);
        out.flush();
        err.write(messageLine(message));
        err.flush();
    }

    void printUnreadable(const FileReport &report)
    {
        const QString message =
            report.noPages ? tr("no .html, .htm or .xhtml file under '%1'").arg(report.path)
                           : tr("cannot read '%1': %2").arg(report.path, report.error);
        unreadable.append({report.path, message});
        out.flush(); // keep the message after the output of earlier paths
        err.write(messageLine(message));
        err.flush();
    }

    // As grep does: a file named is skipped with a word, one a walk found
    // quietly; both count as skipped.
    void skipBinary(const FileReport &report)
    {
        ++tally.skipped;
        if (report.walked)
            return;
        out.flush();
        err.write(messageLine(tr("skipped '%1': a binary file").arg(report.path)));
        err.flush();
    }

    const ReportFormat &format;
    OutputWriter &out;
    OutputWriter &err;
    int entriesPrinted = 0;
};

// The run's one summary line on standard error: "1 fault in 1 file",
// "3 faults in 2 files, 4 skipped"; the faults counted are those reported,
// the paths skipped those the ignore rules left out and the pages a walk
// found that are no regular file (a FIFO, a device, a dangling link). When
// omitted end tags are among the faults, it says how many, and which option
// leaves them out.
QByteArray summaryLine(const RunTally &tally)
{
    const qint64 faultCount = tally.faultsReported;
    const int fileCount = tally.filesChecked;
    const QString faults = faultCount == 1 ? tr("1 fault") : tr("%1 faults").arg(faultCount);
    const QString files = fileCount == 1 ? tr("1 file") : tr("%1 files").arg(fileCount);
    QString line = tally.skipped == 0
                       ? tr("%1 in %2").arg(faults, files)
                       : tr("%1 in %2, %3 skipped").arg(faults, files).arg(tally.skipped);
    const qint64 omitted = tally.omittedEndTagsReported;
    if (omitted == 1)
        line += tr("; 1 is an omitted end tag, which --allow-omitted-end-tags leaves out");
    else if (omitted > 1)
        line += tr("; %1 are omitted end tags, which --allow-omitted-end-tags leaves out")
                    .arg(omitted);
    return (line + QLatin1Char('\n')).toUtf8();
}

// What --fix and --diff add to the summary: "fixed 3 faults in 2 files".
QByteArray fixSummaryLine(const RunTally &tally, FixOptions::Mode mode)
{
    const qint64 faultCount = tally.faultsFixed;
    const int fileCount = tally.filesFixed;
    const QString faults = faultCount == 1 ? tr("1 fault") : tr("%1 faults").arg(faultCount);
    const QString files = fileCount == 1 ? tr("1 file") : tr("%1 files").arg(fileCount);
    const QString line =
        mode == FixOptions::Mode::Diff ? tr("the diff fixes %1 in %2\n") : tr("fixed %1 in %2\n");
    return line.arg(faults, files).toUtf8();
}

// With --suppress-all the checked files' counts replace theirs; with
// --prune-suppressions they lower them, and the entries of files that are
// gone are dropped. Each baseline touched is written again.
// What --suppress-all says it wrote: "wrote 12 faults of 3 files to 'F'".
QString writtenBaseline(const Baseline &baseline, const QString &fileName)
{
    qint64 faults = 0;
    int files = 0;
    for (const QString &file : baseline.files()) {
        for (const auto &kind : baseline.counts(file))
            faults += kind.second;
        ++files;
    }
    const QString faultCount = faults == 1 ? tr("1 fault") : tr("%1 faults").arg(faults);
    const QString fileCount = files == 1 ? tr("1 file") : tr("%1 files").arg(files);
    return tr("wrote %1 of %2 to the baseline '%3'").arg(faultCount, fileCount, fileName);
}

// What a run does to the baselines: --suppress-all writes every fault found,
// --prune-suppressions lowers the counts to them.
struct BaselineChange
{
    bool suppressAll = false;
    bool pruneSuppressions = false;

    bool any() const { return suppressAll || pruneSuppressions; }
};

// Kinds that --prune-suppressions does not know are kept, each told in
// notices; what --suppress-all wrote is told there too.
bool updateBaselines(const BaselineChange &choice, const RunTally &tally,
                     std::map<QString, Baseline> &baselines, QStringList &notices, QString &error)
{
    std::set<QString> touched;
    for (const RunTally::BaselineCounts &file : tally.baselineCounts) {
        Baseline &baseline = baselines[file.baselineFile];
        touched.insert(file.baselineFile);
        if (choice.suppressAll) {
            baseline.setCounts(file.key, file.counts);
            continue;
        }
        for (const QString &kind : baseline.lowerCounts(file.key, file.counts))
            notices << tr("kept the count of '%1' for '%2' in '%3': no fault kind has that name")
                           .arg(kind, file.key, file.baselineFile);
    }
    for (const QString &fileName : touched) {
        Baseline &baseline = baselines[fileName];
        if (choice.suppressAll)
            notices << writtenBaseline(baseline, fileName);
        if (choice.pruneSuppressions) {
            const QDir folder = QFileInfo(fileName).absoluteDir();
            for (const QString &key : baseline.files()) {
                if (!QFileInfo::exists(folder.filePath(key)))
                    baseline.removeFile(key);
            }
        }
        if (!baseline.write(fileName, error))
            return false;
    }
    return true;
}

// Where one tag of the lists in force comes from: the built-in lists, the
// brackwise.toml's extend lists, its tags-file, --tags or default.txt.
QString originOf(const QString &tag, bool single, bool fromTagListFile, const ProjectConfig *config)
{
    if (fromTagListFile)
        return QStringLiteral("--tags");
    if (config && (single ? config->extendSingleTags : config->extendDoubleTags).contains(tag))
        return projectConfigName();
    if (config && !config->tagsFile.isEmpty())
        return QStringLiteral("tags-file");
    if ((single ? builtinSingleTags() : builtinDoubleTags()).contains(tag))
        return tr("built-in");
    return config ? projectConfigName() : QStringLiteral("default.txt");
}

TagListOrigins tagListOrigins(bool fromTagListFile, const ProjectConfig *config,
                              const TagLists &lists)
{
    TagListOrigins origins;
    for (const QString &tag : lists.singleTags)
        origins.single << originOf(tag, true, fromTagListFile, config);
    for (const QString &tag : lists.doubleTags)
        origins.doubles << originOf(tag, false, fromTagListFile, config);
    return origins;
}

// The configuration in force for a path, as a brackwise.toml, with where it
// comes from in comments.
std::optional<QByteArray> configReport(const std::optional<QString> &tagListFile,
                                       ProjectSettings &project, const QString &path,
                                       QString &error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        error =
            tr("cannot print the configuration for '%1': %2").arg(path, qt_error_string(ENOENT));
        return std::nullopt;
    }
    const QString directory = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const ConfigReading *reading = project.lookup().forDirectory(directory);
    if (reading && !reading->config) {
        error = reading->errors.first().text();
        return std::nullopt;
    }
    const FileSettings *settings = project.forDirectory(directory, error);
    if (!settings)
        return std::nullopt;
    QString header;
    ProjectConfig config;
    const bool hasDefaultFile = QFileInfo::exists(defaultTagListFile(QDir::currentPath()));
    if (reading) {
        config = *reading->config;
        header = tr("# The configuration in force for %1: %2\n").arg(path, config.fileName);
        if (hasDefaultFile && !tagListFile)
            header += tr("# default.txt of the current directory is not read: brackwise.toml "
                         "wins over it.\n");
    } else {
        header = tr("# No brackwise.toml is in force for %1: these are the defaults.\n").arg(path);
        if (hasDefaultFile && !tagListFile)
            header += tr("# The tag lists are the built-in ones merged with default.txt of the "
                         "current directory.\n");
    }
    if (tagListFile)
        header += tr("# The tag lists are those of --tags %1.\n").arg(*tagListFile);
    header += tr("# Baseline: %1\n").arg(settings->baselineFile);
    config.tagLists = settings->lists;
    const TagListOrigins origins =
        tagListOrigins(tagListFile.has_value(), reading ? &config : nullptr, config.tagLists);
    QByteArray text;
    for (const QString &line : header.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            text += visibleUtf8(line) + '\n';
    }
    return text + configText(config, &origins);
}

bool tooManyWarnings(const RunTally &tally, int maxWarnings)
{
    return maxWarnings >= 0 && tally.warnings > maxWarnings;
}

// As ESLint and most linters: errors fail, warnings only beyond --max-warnings.
ExitStatus statusOf(const RunTally &tally, int maxWarnings)
{
    return tally.errors > 0 || tooManyWarnings(tally, maxWarnings) ? FaultsFound : NoFaultFound;
}

// Where the report goes, as messages name it.
QString outputName(const std::optional<QString> &outputFile)
{
    return outputFile ? QStringLiteral("'%1'").arg(*outputFile) : tr("standard output");
}

// Where a run's report and its messages go: standard output, or the -o file.
struct Destination
{
    OutputWriter &out;
    OutputWriter &err;
    const OutputTarget *target = nullptr; // where -o writes, if it does
    std::optional<QString> outputFile;
    OutputWriter *standardOut = nullptr; // standard output, where -o writes elsewhere too

    QString name() const { return outputName(outputFile); }
};

ExitStatus writeFailed(const QString &outputName, OutputWriter &out, OutputWriter &err)
{
    err.write(messageLine(tr("cannot write to %1: %2").arg(outputName, out.errorString())));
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
bool coloursOutput(OutputFormat format, ColourChoice colour, const OutputWriter &out)
{
    if (format != OutputFormat::Text || colour == ColourChoice::Never)
        return false;
    if (colour == ColourChoice::Always || isSetAndNotEmpty("FORCE_COLOR"))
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

ExitStatus printed(const QString &outputName, OutputWriter &out, OutputWriter &err)
{
    if (out.flush() || endedByReader(out))
        return NoFaultFound;
    return writeFailed(outputName, out, err);
}

// The settings of each input in turn, looked up once for the inputs of one
// folder, until one has none: that one and every later one then get none, and
// error says why.
class InputSettings
{
public:
    explicit InputSettings(ProjectSettings &project) : project(project) {}

    const FileSettings *of(const Input &input)
    {
        if (!error.isEmpty())
            return nullptr;
        const QString named = namedPath(input);
        const std::optional<QString> folder = folderOf(named);
        if (folder && lastFolder && *folder == *lastFolder)
            return lastSettings;
        const QString directory =
            named.isEmpty() ? QDir::currentPath() : QFileInfo(named).absolutePath();
        lastSettings = project.forDirectory(directory, error);
        lastFolder = lastSettings ? folder : std::nullopt;
        return lastSettings;
    }

    QString error;

private:
    // The name up to its last separator, which every file of that folder
    // shares; none where the last part is "." or "..", whose folder is
    // another, or where there is no name.
    static std::optional<QString> folderOf(const QString &named)
    {
        int end = named.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
        end = std::max({end, int(named.lastIndexOf(QLatin1Char('\\'))),
                        int(named.lastIndexOf(QLatin1Char(':')))});
#endif
        const QStringRef last = named.midRef(end + 1);
        if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
            return std::nullopt;
        return named.left(end + 1);
    }

    ProjectSettings &project;
    std::optional<QString> lastFolder;
    const FileSettings *lastSettings = nullptr;
};

ExitStatus configFailed(const QStringList &errors, const QString &error, OutputWriter &err)
{
    for (const QString &line : errors)
        err.write(messageLine(line));
    if (errors.isEmpty())
        err.write(messageLine(error));
    return CheckFailed;
}

// Whether the report would go over a file that the run reads: -o naming a
// page, the brackwise.toml, the baseline or the tag list file in force.
bool overwritesWhatIsRead(const Destination &to, const InputFeed *inputs,
                          const ProjectSettings &project)
{
    if (!to.target)
        return false;
    QVector<FileRead> files = project.filesRead();
    for (int i = 0; inputs && i < inputs->size(); ++i) {
        const Input &input = inputs->at(i).input;
        if (!input.fileName.isEmpty())
            files.append({input.fileName, tr("a page")});
    }
    const std::optional<FileRead> read = to.target->firstRead(files);
    if (!read)
        return false;
    const QString named = *to.outputFile;
    const QString message =
        read->fileName == named
            ? tr("refusing to write the report to '%1': the run reads it as %2")
                  .arg(named, read->role)
            : tr("refusing to write the report to '%1': it is '%2', which the run reads as %3")
                  .arg(named, read->fileName, read->role);
    to.err.write(messageLine(message));
    return true;
}

// As tools that read a terminal do, so that a run that waits for typing does
// not seem to hang.
void tellOfTerminalInput(const InputFeed &inputs, OutputWriter &err)
{
    const int standardInput = 0;
    if (!isTerminal(standardInput))
        return;
    bool reads = false;
    for (int i = 0; i < inputs.size() && !reads; ++i)
        reads = isStandardInput(inputs.at(i).input);
    if (!reads)
        return;
#ifdef Q_OS_WIN
    err.write(messageLine(tr("reading standard input (Ctrl-Z, then Enter, to end)")));
#else
    err.write(messageLine(tr("reading standard input (Ctrl-D to end)")));
#endif
    err.flush();
}

// The configuration in force for a path, printed as a brackwise.toml.
ExitStatus printConfig(const std::optional<QString> &tagListFile, const QString &path,
                       ProjectSettings &project, const Destination &to)
{
    QString error;
    const std::optional<QByteArray> text = configReport(tagListFile, project, path, error);
    if (!text)
        return configFailed(project.configErrors(), error, to.err);
    if (overwritesWhatIsRead(to, nullptr, project))
        return CheckFailed;
    to.out.write(*text);
    return printed(to.name(), to.out, to.err);
}

// The tag lists in force in the current directory.
ExitStatus printTagLists(ProjectSettings &project, const Destination &to)
{
    QString error;
    const FileSettings *settings = project.forDirectory(QDir::currentPath(), error);
    if (!settings)
        return configFailed(project.configErrors(), error, to.err);
    if (overwritesWhatIsRead(to, nullptr, project))
        return CheckFailed;
    to.out.write(tagListText(settings->lists));
    return printed(to.name(), to.out, to.err);
}

// What a run checks: the paths given and what the walks take of them.
struct InputChoice
{
    QStringList paths;
    QString standardInputName;
    bool forceExclude = false;
    QStringList includeGlobs;
};

// The checking threads get the inputs in batches as the walk finds them, so
// that they start at once and are not woken for each one.
const int inputsPublishedAtOnce = 16;

// Checks every input on threadCount threads, and prints their reports in
// the order of the inputs once the walk has ended well: a brackwise.toml or
// baseline that cannot be used, found anywhere in it, stops the run before
// anything is printed. The files the walks find are checked while they go
// on, up to the first input that is no such file: a file named may be a FIFO,
// and standard input is read only once the run has told a terminal so.
// With --fix, standard input's text goes to textOut, fixed.
ExitStatus checkInputs(const InputChoice &inputs, const ReportChoice &choice, int threadCount,
                       int maxWarnings, const BaselineChange &baselineChange, const FixOptions &fix,
                       ProjectSettings &project, const Destination &to, OutputWriter *textOut)
{
    InputFilter filter{&project.lookup(), inputs.forceExclude, 0, {}};
    const IgnoreRules includes = includeRulesOf(inputs.includeGlobs);
    filter.includes = includes.isEmpty() ? nullptr : &includes;
    ReportPrinter printer(choice.format, to.out, to.err);
    printer.printsDiffs = fix.mode == FixOptions::Mode::Diff;
    printer.textOut = textOut;
    const bool fixes = fix.mode != FixOptions::Mode::None;
    InputFeed feed;
    OrderedRun run(
        [&](int index, QByteArray &readBuffer) {
            const InputFeed::Entry &entry = feed.at(index);
            if (fixes)
                return fixInput(entry.input, *entry.settings, choice, fix, readBuffer);
            return checkInput(entry.input, *entry.settings, choice, readBuffer);
        },
        [&](FileReport &&report) { return printer.print(report); });
    run.setThreads(std::min(threadCount, maxThreads));
    InputSettings settings(project);
    bool checksWhileWalking = true;
    collectInputs(inputs.paths, inputs.standardInputName, filter, [&](Input &&input) {
        checksWhileWalking = checksWhileWalking && input.walked;
        const FileSettings *found = settings.of(input);
        feed.add(std::move(input), found);
        if (found && checksWhileWalking && feed.size() % inputsPublishedAtOnce == 1)
            run.addInputs(feed.size());
    });
    if (!settings.error.isEmpty() || !project.configErrors().isEmpty())
        return configFailed(project.configErrors(), settings.error, to.err);
    if (overwritesWhatIsRead(to, &feed, project))
        return CheckFailed;
    tellOfTerminalInput(feed, to.err);
    printer.tally.skipped = filter.skipped;
    if (!printer.printsDiffs)
        printer.begin();
    run.addInputs(feed.size());
    run.finishInputs();
    run.openDelivery();
    run.work();

    OutputWriter &out = to.out;
    OutputWriter &err = to.err;
    if (!out.failed() && !printer.printsDiffs)
        printer.end();
    if (endedByReader(out))
        return statusOf(printer.tally, maxWarnings);
    if (out.failed() || !out.flush())
        return writeFailed(to.name(), out, err);
    if (textOut && (textOut->failed() || !textOut->flush()))
        return writeFailed(tr("standard output"), *textOut, err);

    QStringList notices;
    QString error;
    const bool baselinesWritten =
        !baselineChange.any() ||
        updateBaselines(baselineChange, printer.tally, project.baselines(), notices, error);
    for (const QString &notice : notices)
        err.write(messageLine(notice));
    if (!baselinesWritten) {
        err.write(messageLine(error));
        return CheckFailed;
    }
    if (printer.tally.faultsFixed > 0)
        err.write(fixSummaryLine(printer.tally, fix.mode));
    err.write(summaryLine(printer.tally));
    if (tooManyWarnings(printer.tally, maxWarnings))
        err.write(messageLine(tr("too many warnings: %1, at most %2 allowed")
                                  .arg(printer.tally.warnings)
                                  .arg(maxWarnings)));
    if (!printer.unreadable.isEmpty() || printer.fixesLost > 0)
        return CheckFailed;
    return statusOf(printer.tally, maxWarnings);
}

// With --fix, standard input's text goes to standard output, fixed, and the
// report to standard error, unless -o names a file for it.
bool fixesStandardInput(const FixOptions &fix, const InputChoice &inputs)
{
    return fix.mode == FixOptions::Mode::Write &&
           (inputs.paths.isEmpty() || inputs.paths.contains(QStringLiteral("-")));
}

// What the command line asks for, given what each part of it needs: print
// the configuration, print the tag lists, or check.
using Action = std::function<ExitStatus(ProjectSettings &, const Destination &)>;

Action actionOf(const CheckOptions &options)
{
    if (options.project.printConfigPath) {
        return [tagListFile = options.tagListFile, path = *options.project.printConfigPath](
                   ProjectSettings &project, const Destination &to) {
            return printConfig(tagListFile, path, project, to);
        };
    }
    if (options.printTags)
        return printTagLists;
    const InputChoice inputs{options.paths, options.standardInputName, options.project.forceExclude,
                             options.project.includeGlobs};
    const BaselineChange baselineChange{options.project.suppressAll,
                                        options.project.pruneSuppressions};
    return [inputs, baselineChange, options](ProjectSettings &project, const Destination &given) {
        const bool textToStandardOutput = fixesStandardInput(options.fix, inputs);
        const Destination to =
            textToStandardOutput && !given.target
                ? Destination{given.err, given.err, nullptr, std::nullopt, given.standardOut}
                : given;
        OutputWriter *textOut = textToStandardOutput ? given.standardOut : nullptr;
        ReportChoice choice;
        choice.format = options.format;
        choice.errorsOnly = options.quiet;
        choice.coloured = coloursOutput(options.format, options.colour, to.out);
        choice.byteColumns = options.byteColumns && options.format == OutputFormat::Text;
        choice.reportUnusedDirectives = options.project.reportUnusedDirectives;
        choice.includeSuppressed = options.project.includeSuppressed;
        choice.baselineAll = options.project.suppressAll;
        choice.language = options.templateLanguage;
        return checkInputs(inputs, choice, options.threadCount, options.maxWarnings, baselineChange,
                           options.fix, project, to, textOut);
    };
}

} // namespace

ExitStatus runCheckCommand(const CheckOptions &options, OutputWriter &out, OutputWriter &err)
{
    ProjectSettings project(options);
    const Action action = actionOf(options);
    if (!options.outputFile && standardOutputWasClosed()) {
        err.write(messageLine(tr("cannot write to standard output: it is closed")));
        return CheckFailed;
    }
    if (!options.outputFile)
        return action(project, {out, err, nullptr, std::nullopt, &out});
    OutputTarget target(*options.outputFile);
    QString error;
    if (!target.open(error)) {
        err.write(
            messageLine(tr("cannot write to %1: %2").arg(outputName(options.outputFile), error)));
        return CheckFailed;
    }
    ExitStatus status = CheckFailed;
    bool written = false;
    {
        OutputWriter fileOut(target.descriptor());
        status = action(project, {fileOut, err, &target, options.outputFile, &out});
        written = fileOut.flush();
    }
    // A run that ends in status 2 checked nothing, or not all it was asked
    // to: the earlier report stays.
    if (!target.finish(written && status != CheckFailed, error)) {
        err.write(
            messageLine(tr("cannot write to %1: %2").arg(outputName(options.outputFile), error)));
        return CheckFailed;
    }
    return status;
}
