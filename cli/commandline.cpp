/*
 * Turns the program's argument list into a CommandLine that names an action, with either text to
 * print or checked options. A table of rows declares the options to Qt's parser, which sorts the
 * arguments; help and version are answered next, and only then are the values read and validated.
 * Validation stops at the first bad value: its message travels up through an error string and an
 * empty optional, and becomes a usage error. Nothing is printed here and the process isn't ended,
 * so the caller acts on the result.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <optional>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// The cores the program may run on: taskset, cgroups' cpusets and container
// runtimes narrow them, and more threads than cores only take turns on them.
int availableCores()
{
#ifdef Q_OS_LINUX
    // A cpu_set_t has a fixed size, so the call can fail on a machine whose kernel mask is larger.
    // Such a failure falls through to Qt's count below instead of giving a wrong number.
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0)
        return CPU_COUNT(&cores);
#endif
    return QThread::idealThreadCount();
}

// Looks a text up at run time in the "brackwise-check" context. OPTION_TEXT marks the table's
// strings with the same context; if the two differed, the option texts would no longer be found in
// a translation.
QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

struct FormatName
{
    const char *name;
    OutputFormat format;
};

// The names --format takes. The message in readCheckOptions and the help row for "format" spell
// the same names out by hand, so a new entry here has to be added to both of them too.
const FormatName formatNames[] = {
    {"text", OutputFormat::Text},     {"json", OutputFormat::Json},
    {"sarif", OutputFormat::Sarif},   {"checkstyle", OutputFormat::Checkstyle},
    {"gitlab", OutputFormat::Gitlab}, {"github", OutputFormat::Github},
};

struct ColourName
{
    const char *name;
    ColourChoice choice;
};

// The names --color takes, also written out in its help row and in the message for an unknown
// choice.
const ColourName colourNames[] = {
    {"auto", ColourChoice::Auto},
    {"always", ColourChoice::Always},
    {"never", ColourChoice::Never},
};

// Compares the whole name with case, so "always" matches while "Always" and "" give nothing. The
// caller turns nothing into a usage error instead of falling back to a default.
std::optional<ColourChoice> colourFromName(const QString &name)
{
    for (const ColourName &entry : colourNames) {
        if (name == QLatin1String(entry.name))
            return entry.choice;
    }
    return std::nullopt;
}

// Works as colourFromName does, on the format table: "json" gives OutputFormat::Json, "JSON" gives
// nothing.
std::optional<OutputFormat> formatFromName(const QString &name)
{
    for (const FormatName &entry : formatNames) {
        if (name == QLatin1String(entry.name))
            return entry.format;
    }
    return std::nullopt;
}

// The exit statuses in this text repeat the values of ExitStatus in checkcommand.h, so a change to
// either has to be made in both.
QString description()
{
    return tr("Checks the tag structure of HTML files, as the Brackwise window does.\n"
              "Each PATH is a file, a directory (its .html, .htm and .xhtml files, "
              "recursively) or - for standard input; without PATH, standard input is "
              "read.\n"
              "Exit status: 0 no error found (warnings allowed), 1 errors found or more "
              "warnings than --max-warnings, 2 usage error, unreadable path or a directory "
              "with no page in it. --max-warnings 0 fails on any warning.");
}

// Leaves options as CommandLine sets them up, so with the UsageError action only text carries
// information about this command line.
CommandLine usageError(const QString &text)
{
    CommandLine commandLine;
    commandLine.action = CommandLine::UsageError;
    commandLine.text = text;
    return commandLine;
}

// One row per option, in the order --help lists them. A row without a value
// name is a switch.
struct OptionRow
{
    // This and the other pointers refer to string literals, which live as long as the program, so
    // rows can be copied or referred to freely.
    const char *shortName; // null: none
    const char *name;
    // Holds the untranslated source text, as valueName does; optionOf translates both when it
    // builds the option.
    const char *description;
    const char *valueName;    // null: a switch
    const char *defaultValue; // null: none
};

// Marks a string for Qt's translation tools and expands to the plain literal. A static table is
// filled before any translation can be loaded, so the lookup itself has to wait for optionOf.
#define OPTION_TEXT(text) QT_TRANSLATE_NOOP("brackwise-check", text)

// A row only makes the parser accept an option and show it in the help; its value has an effect
// once one of the read functions asks for it by the same name. A name asked for but not declared
// here counts as not set. Names must also differ from those of the help and version options, which
// are added first, because addOption refuses a name already taken.
const OptionRow optionRows[] = {
    {nullptr, "format",
     OPTION_TEXT("Output format: text (one line per fault), json, sarif (a SARIF 2.1.0 log for "
                 "code scanning), checkstyle (checkstyle XML for Jenkins or reviewdog), gitlab "
                 "(a GitLab Code Quality report) or github (GitHub Actions annotations)."),
     OPTION_TEXT("format"), "text"},
    {nullptr, "tags", OPTION_TEXT("Use the two tag lists of a tag list file, as Load reads it."),
     OPTION_TEXT("file"), nullptr},
    {nullptr, "print-tags",
     OPTION_TEXT("Print the tag lists in force as a tag list file and exit."), nullptr, nullptr},
    // Its default, the number of cores, is filled in when the option is read.
    {"j", "jobs", OPTION_TEXT("Check files on N threads (default: the number of cores)."),
     OPTION_TEXT("N"), nullptr},
    {"q", "quiet", OPTION_TEXT("Report errors only; warnings still count for --max-warnings."),
     nullptr, nullptr},
    {nullptr, "max-warnings",
     OPTION_TEXT("Fail (exit status 1) when more than N warnings are found; 0 fails on any, "
                 "-1 on none (the default)."),
     OPTION_TEXT("N"), nullptr},
    {nullptr, "color",
     OPTION_TEXT("Colour the text output: auto (on a terminal, unless NO_COLOR is set; "
                 "FORCE_COLOR forces it), always or never."),
     OPTION_TEXT("when"), "auto"},
    {"o", "output-file",
     OPTION_TEXT("Write the report to FILE, whole or not at all, instead of standard output; "
                 "the summary stays on standard error."),
     OPTION_TEXT("FILE"), nullptr},
    {nullptr, "stdin-filename", OPTION_TEXT("The name to show for standard input."),
     OPTION_TEXT("NAME"), nullptr},
    {nullptr, "column-unit",
     OPTION_TEXT("Count the text output's columns in characters (the default) or in UTF-8 "
                 "bytes, as vim's quickfix list reads them: character or byte."),
     OPTION_TEXT("unit"), "character"},
    {nullptr, "allow-omitted-end-tags",
     OPTION_TEXT("Leave out the omitted-end-tag warnings: an html, head, body, li, dt, dd, p, "
                 "rt, rp, rb, rtc, optgroup, option, colgroup, caption, thead, tbody, tfoot, tr, "
                 "td or th that HTML ends without its end tag, as HTML lets one write it. A "
                 "stray closing tag is still a fault."),
     nullptr, nullptr},
    {nullptr, "template",
     OPTION_TEXT("Check every file as a template of this language, whatever its name: html "
                 "(plain HTML), django, jinja, nunjucks, twig, liquid, handlebars, mustache, "
                 "erb, ejs, go, php or vue. Without it, brackwise.toml's template table and the "
                 "file's suffix choose."),
     OPTION_TEXT("language"), nullptr},
    // The options that fix, read by readFixOptions.
    {nullptr, "fix",
     OPTION_TEXT("Fix what has a sure fix, in place (an end tag where HTML ended the element, "
                 "a stray closing tag removed, a bare < written &lt;), then report what is left. A fault that a directive or the baseline hides is left "
                 "as it is; a file that changed since it was read is not written. Standard "
                 "input is written to standard output, fixed, and the report to standard "
                 "error."),
     nullptr, nullptr},
    {nullptr, "diff",
     OPTION_TEXT("Print the fixes of --fix as a unified diff that git apply and patch take, "
                 "instead of the report, and write nothing."),
     nullptr, nullptr},
    {nullptr, "fix-kinds",
     OPTION_TEXT("Fix only faults of these kinds, separated by commas (with --fix or --diff)."),
     OPTION_TEXT("kinds"), nullptr},
    // The options that fit the check into a project, read by readProjectOptions.
    {nullptr, "config",
     OPTION_TEXT("Use this brackwise.toml for every file instead of the nearest one."),
     OPTION_TEXT("file"), nullptr},
    {nullptr, "no-config",
     OPTION_TEXT("Read no brackwise.toml: the built-in tag lists merged with default.txt of "
                 "the current directory, or those of --tags."),
     nullptr, nullptr},
    {nullptr, "print-config",
     OPTION_TEXT("Print the configuration in force for PATH as a brackwise.toml and exit."),
     OPTION_TEXT("path"), nullptr},
    {nullptr, "include",
     OPTION_TEXT("Check the files a directory holds that match GLOB (in the syntax of "
                 ".gitignore, such as '*.vue' or 'templates/**/*.html'), beside its pages; "
                 "may be given again."),
     OPTION_TEXT("GLOB"), nullptr},
    {nullptr, "force-exclude",
     OPTION_TEXT("Leave out files named on the command line too when .gitignore or exclude "
                 "rules them out."),
     nullptr, nullptr},
    {nullptr, "report-unused-directives",
     OPTION_TEXT("Warn about brackwise-disable comments that hide no fault."), nullptr, nullptr},
    {nullptr, "suppress-all",
     OPTION_TEXT("Write every fault found to the baseline (brackwise-suppressions.json), so "
                 "that later runs report only new ones."),
     nullptr, nullptr},
    {nullptr, "prune-suppressions",
     OPTION_TEXT("Lower the baseline's counts to the faults that remain, and drop the entries "
                 "of files that are gone."),
     nullptr, nullptr},
    {nullptr, "suppressions-location",
     OPTION_TEXT("Use this baseline file instead of brackwise-suppressions.json next to "
                 "brackwise.toml."),
     OPTION_TEXT("file"), nullptr},
    {nullptr, "include-suppressed",
     OPTION_TEXT("With --format sarif, list the faults that directives and the baseline hide, "
                 "each with its suppression."),
     nullptr, nullptr},
};

QCommandLineOption optionOf(const OptionRow &row)
{
    // The short name goes first so that the help shows "-j, --jobs". The parser treats both as one
    // option, so the code that reads it can ask for the long name alone.
    QStringList names{QLatin1String(row.name)};
    if (row.shortName)
        names.prepend(QLatin1String(row.shortName));
    // Without a value name Qt takes the option as a switch and doesn't consume the argument after
    // it. A default value in such a row would be ignored.
    if (!row.valueName)
        return QCommandLineOption(names, tr(row.description));
    // A null defaultValue becomes an empty string, which Qt takes as no default; value() then
    // returns an empty string when the option is absent. That is why options without a default are
    // guarded by isSet in readCheckOptions.
    return QCommandLineOption(names, tr(row.description), tr(row.valueName),
                              QLatin1String(row.defaultValue));
}

// Gives nothing with the reason in error, for "return refused(error, ...)".
std::nullopt_t refused(QString &error, const QString &reason)
{
    // nullopt_t converts to an empty optional of whatever type the calling function returns, so
    // one helper can serve functions with different results.
    error = reason;
    return std::nullopt;
}

// The options of a check from the parsed command line; nothing, with what is
// wrong in error, when a value is not one its option takes.
std::optional<CheckOptions> readCheckOptions(const QCommandLineParser &parser, QString &error)
{
    CheckOptions options;
    // No isSet is needed here: without --format the parser returns the row's default, "text",
    // which goes through the same lookup as a typed name. The same holds for color and
    // column-unit. If an option is given twice, value() returns the last one.
    const QString formatName = parser.value(QStringLiteral("format"));
    const std::optional<OutputFormat> format = formatFromName(formatName);
    if (!format)
        return refused(
            error, tr("Unknown format '%1': use text, json, sarif, checkstyle, gitlab or github.")
                       .arg(formatName));
    options.format = *format;
    const QString colourName = parser.value(QStringLiteral("color"));
    const std::optional<ColourChoice> colour = colourFromName(colourName);
    if (!colour)
        return refused(
            error, tr("Unknown colour choice '%1': use auto, always or never.").arg(colourName));
    options.colour = *colour;
    const QString columnUnit = parser.value(QStringLiteral("column-unit"));
    if (columnUnit != QLatin1String("character") && columnUnit != QLatin1String("byte"))
        return refused(error,
                       tr("Unknown column unit '%1': use character or byte.").arg(columnUnit));
    // The check above has left just two possible values, so anything but "byte" here means
    // "character".
    options.byteColumns = columnUnit == QLatin1String("byte");
    if (parser.isSet(QStringLiteral("output-file")))
        options.outputFile = parser.value(QStringLiteral("output-file"));
    if (parser.isSet(QStringLiteral("stdin-filename")))
        options.standardInputName = parser.value(QStringLiteral("stdin-filename"));
    // Catches an explicit empty value, as in --stdin-filename= with nothing after the sign.
    if (options.standardInputName.isEmpty())
        return refused(error, tr("The name for standard input is empty."));
    // The core count is turned into text so that a typed number and the default share one
    // conversion and one range check.
    const QString jobs = parser.isSet(QStringLiteral("jobs")) ? parser.value(QStringLiteral("jobs"))
                                                              : QString::number(availableCores());
    bool isNumber = false;
    options.threadCount = jobs.toInt(&isNumber);
    // toInt clears isNumber for text that isn't a whole number and for one too large for an int,
    // so "4x" and "99999999999" are refused. "0" converts well and is refused by the range check,
    // which keeps threadCount at 1 or more.
    if (!isNumber || options.threadCount < 1)
        return refused(error, tr("Invalid number of threads '%1'.").arg(jobs));
    // Without the option, maxWarnings keeps the value CheckOptions starts with. toInt sets
    // isNumber afresh, so the result for jobs doesn't leak into this check.
    if (parser.isSet(QStringLiteral("max-warnings"))) {
        const QString maxWarnings = parser.value(QStringLiteral("max-warnings"));
        options.maxWarnings = maxWarnings.toInt(&isNumber);
        if (!isNumber || options.maxWarnings < -1) // -1: no limit, as ESLint reads it
            return refused(error, tr("Invalid number of warnings '%1'.").arg(maxWarnings));
    }
    options.quiet = parser.isSet(QStringLiteral("quiet"));
    // Needs options.format, so the format has to be settled before this call. When it gives
    // nothing, error is handed on unchanged and becomes the text of the usage error.
    const std::optional<ProjectOptions> project = readProjectOptions(parser, options.format, error);
    if (!project)
        return std::nullopt;
    options.project = *project;
    // Takes the project options just stored, so it has to follow the assignment above; called
    // earlier, it would see their initial values.
    const std::optional<FixOptions> fix = readFixOptions(parser, options.project, error);
    if (!fix)
        return std::nullopt;
    options.fix = *fix;
    options.markup.allowOmittedEndTags = parser.isSet(QStringLiteral("allow-omitted-end-tags"));
    if (parser.isSet(QStringLiteral("template"))) {
        const QString name = parser.value(QStringLiteral("template"));
        // Stays unset when --template is absent, which leaves the choice of language to the
        // configuration and the file's suffix.
        options.templateLanguage = templateLanguageFromName(name);
        // The two values go into one arg() call, which fills both places in a single pass. With
        // chained calls, a name that itself contains "%2" would have the list of languages
        // inserted into it.
        if (!options.templateLanguage)
            return refused(error,
                           tr("Unknown template language '%1': use %2.")
                               .arg(name, templateLanguageNames().join(QLatin1String(", "))));
    }
    if (parser.isSet(QStringLiteral("tags")))
        options.tagListFile = parser.value(QStringLiteral("tags"));
    // Read after the checks above, so --print-tags together with an unknown format is still a
    // usage error.
    options.printTags = parser.isSet(QStringLiteral("print-tags"));
    // A lone "-" counts as a positional argument to Qt, not as an option, so it arrives here among
    // the paths. The list is empty when no PATH was given.
    options.paths = parser.positionalArguments();
    return options;
}

} // namespace

// The first element of arguments must be the program's name, as in QCoreApplication::arguments(),
// because the parser skips it.
CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    for (const OptionRow &row : optionRows)
        parser.addOption(optionOf(row));
    parser.addPositionalArgument(
        QStringLiteral("PATH"), tr("Files, directories or - for standard input."), tr("[PATH...]"));

    // parse() reports failure through its result, whereas process() would print a message and exit
    // by itself. It fails on an unknown option or a missing value, and it runs before the help
    // test, so --help beside an unknown option gives a usage error.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    CommandLine commandLine;
    // Qt's parser lists --help-all with --help but leaves it to the program.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        // Help is answered before any value is read, so "--help --format foo" shows the help and
        // doesn't complain about foo. It also wins over --version when both are given.
        commandLine.action = CommandLine::ShowHelp;
        commandLine.text = parser.helpText();
        return commandLine;
    }
    if (parser.isSet(versionOption)) {
        commandLine.action = CommandLine::ShowVersion;
        return commandLine;
    }
    QString error;
    const std::optional<CheckOptions> options = readCheckOptions(parser, error);
    if (!options)
        return usageError(error);
    // The action isn't set on this path: it keeps the initial value CommandLine gives it, which
    // therefore has to stand for a normal run.
    commandLine.options = *options;
    return commandLine;
}
