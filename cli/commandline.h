#pragma once

#include "fixoptions.h"
#include "markupcheckoptions.h"
#include "projectoptions.h"
#include "reportformat.h"

#include <QString>
#include <QStringList>
#include <optional>

enum class ColourChoice { Auto, Always, Never };

struct CheckOptions
{
    OutputFormat format = OutputFormat::Text;
    int threadCount = 1;
    std::optional<QString> tagListFile; // none: the built-in lists merged with default.txt
    bool printTags = false;
    bool quiet = false;   // report errors only
    int maxWarnings = -1; // more warnings than this fail the run; -1: any number passes
    ColourChoice colour = ColourChoice::Auto;
    bool byteColumns = false;          // the text output's columns in UTF-8 bytes
    std::optional<QString> outputFile; // none: standard output
    QString standardInputName = QStringLiteral("-");
    ProjectOptions project;
    FixOptions fix;
    MarkupCheckOptions markup; // the check's own rules
    // --template: every file's template language; none: each file's own
    std::optional<TemplateLanguage> templateLanguage;
    QStringList paths;
};

struct CommandLine
{
    enum Action { Check, ShowHelp, ShowVersion, UsageError };
    Action action = Check;
    CheckOptions options;
    QString text; // the help text, or what is wrong with the command line
};

CommandLine parseCommandLine(const QStringList &arguments);
