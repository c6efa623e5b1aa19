#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise-check", text);
}

struct FormatName
{
    const char *name;
    OutputFormat format;
};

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

const ColourName colourNames[] = {
    {"auto", ColourChoice::Auto},
    {"always", ColourChoice::Always},
    {"never", ColourChoice::Never},
};

bool colourFromName(const QString &name, ColourChoice &choice)
{
    for (const ColourName &entry : colourNames) {
        if (name == QLatin1String(entry.name)) {
            choice = entry.choice;
            return true;
        }
    }
    return false;
}

bool formatFromName(const QString &name, OutputFormat &format)
{
    for (const FormatName &entry : formatNames) {
        if (name == QLatin1String(entry.name)) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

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

CommandLine usageError(const QString &text)
{
    CommandLine commandLine;
    commandLine.action = CommandLine::UsageError;
    commandLine.text = text;
    return commandLine;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption formatOption(
        QStringLiteral("format"),
        tr("Output format: text (one line per fault), json, sarif (a SARIF 2.1.0 log for "
           "code scanning), checkstyle (checkstyle XML for Jenkins or reviewdog), gitlab "
           "(a GitLab Code Quality report) or github (GitHub Actions annotations)."),
        tr("format"), QStringLiteral("text"));
    const QCommandLineOption tagsOption(
        QStringLiteral("tags"), tr("Use the two tag lists of a tag list file, as Load reads it."),
        tr("file"));
    const QCommandLineOption printTagsOption(
        QStringLiteral("print-tags"),
        tr("Print the tag lists in force as a tag list file and exit."));
    const QCommandLineOption jobsOption(
        {QStringLiteral("j"), QStringLiteral("jobs")},
        tr("Check files on N threads (default: the number of cores)."), tr("N"),
        QString::number(QThread::idealThreadCount()));
    const QCommandLineOption quietOption(
        {QStringLiteral("q"), QStringLiteral("quiet")},
        tr("Report errors only; warnings still count for --max-warnings."));
    const QCommandLineOption maxWarningsOption(
        QStringLiteral("max-warnings"),
        tr("Fail (exit status 1) when more than N warnings are found; 0 fails on any."), tr("N"));
    const QCommandLineOption colourOption(
        QStringLiteral("color"),
        tr("Colour the text output: auto (on a terminal, unless NO_COLOR is set; FORCE_COLOR "
           "forces it), always or never."),
        tr("when"), QStringLiteral("auto"));
    const QCommandLineOption outputFileOption(
        {QStringLiteral("o"), QStringLiteral("output-file")},
        tr("Write the report to FILE, whole or not at all, instead of standard output; the "
           "summary stays on standard error."),
        tr("FILE"));
    const QCommandLineOption standardInputNameOption(
        QStringLiteral("stdin-filename"), tr("The name to show for standard input."), tr("NAME"));
    const QCommandLineOption columnUnitOption(
        QStringLiteral("column-unit"),
        tr("Count the text output's columns in characters (the default) or in UTF-8 bytes, "
           "as vim's quickfix list reads them: character or byte."),
        tr("unit"), QStringLiteral("character"));
    const QCommandLineOption omittedEndTagsOption(
        QStringLiteral("allow-omitted-end-tags"),
        tr("Never report html, head, body, li, dt, dd, p, rt, rp, optgroup, option, colgroup, "
           "caption, thead, tbody, tfoot, tr, td or th as unclosed: HTML lets one leave their "
           "end tags out. A stray closing tag is still a fault."));
    parser.addOptions({formatOption, tagsOption, printTagsOption, jobsOption, quietOption,
                       maxWarningsOption, colourOption, outputFileOption, standardInputNameOption,
                       columnUnitOption, omittedEndTagsOption});
    const ProjectOptionParser projectOptions(parser);
    parser.addPositionalArgument(
        QStringLiteral("PATH"), tr("Files, directories or - for standard input."), tr("[PATH...]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    CommandLine commandLine;
    // Qt's parser lists --help-all with --help but leaves it to the program.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        commandLine.action = CommandLine::ShowHelp;
        commandLine.text = parser.helpText();
        return commandLine;
    }
    if (parser.isSet(versionOption)) {
        commandLine.action = CommandLine::ShowVersion;
        return commandLine;
    }
    CheckOptions &options = commandLine.options;
    if (!formatFromName(parser.value(formatOption), options.format))
        return usageError(
            tr("Unknown format '%1': use text, json, sarif, checkstyle, gitlab or github.")
                .arg(parser.value(formatOption)));
    if (!colourFromName(parser.value(colourOption), options.colour))
        return usageError(tr("Unknown colour choice '%1': use auto, always or never.")
                              .arg(parser.value(colourOption)));
    const QString columnUnit = parser.value(columnUnitOption);
    if (columnUnit != QLatin1String("character") && columnUnit != QLatin1String("byte"))
        return usageError(tr("Unknown column unit '%1': use character or byte.").arg(columnUnit));
    options.byteColumns = columnUnit == QLatin1String("byte");
    if (parser.isSet(outputFileOption))
        options.outputFile = parser.value(outputFileOption);
    if (parser.isSet(standardInputNameOption))
        options.standardInputName = parser.value(standardInputNameOption);
    if (options.standardInputName.isEmpty())
        return usageError(tr("The name for standard input is empty."));
    bool isNumber = false;
    options.threadCount = parser.value(jobsOption).toInt(&isNumber);
    if (!isNumber || options.threadCount < 1)
        return usageError(tr("Invalid number of threads '%1'.").arg(parser.value(jobsOption)));
    if (parser.isSet(maxWarningsOption)) {
        options.maxWarnings = parser.value(maxWarningsOption).toInt(&isNumber);
        if (!isNumber || options.maxWarnings < 0)
            return usageError(
                tr("Invalid number of warnings '%1'.").arg(parser.value(maxWarningsOption)));
    }
    options.quiet = parser.isSet(quietOption);
    const QString projectError = projectOptions.read(parser, options.format, options.project);
    if (!projectError.isEmpty())
        return usageError(projectError);
    options.markup.allowOmittedEndTags = parser.isSet(omittedEndTagsOption);
    if (parser.isSet(tagsOption))
        options.tagListFile = parser.value(tagsOption);
    options.printTags = parser.isSet(printTagsOption);
    options.paths = parser.positionalArguments();
    return commandLine;
}
