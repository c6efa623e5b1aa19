#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One text to check, in the order of the output.
struct Input
{
    QString path;         // as shown in the output; "-" or the name given for standard input
    QString fileName;     // what to open; empty for standard input
    QString error;        // why the path could not be read, when it could not
    bool noPages = false; // a directory with no page under it: nothing to check
    bool walked = false;  // found in a directory, not named
};

class ConfigLookup;
class IgnoreRules;

// What the ignore rules leave out of a run's inputs.
struct InputFilter
{
    ConfigLookup *configs;
    bool forceExclude = false; // also paths named on the command line
    int skipped = 0;           // pages and folders left out, and pages that are no regular file
    QSet<QString> unreadableIgnoreFiles; // reported already, once each
    // --include: the files a walk takes beside the pages, or null
    const IgnoreRules *includes = nullptr;
};

// Expands the paths given on the command line: a directory stands for the
// files under it whose names end in .html, .htm or .xhtml (any letter case),
// and those that an include list (the configuration's include and template
// globs, and the filter's includes) asks for,
// sorted by path, without following directory links; "-" is standard input,
// shown as standardInputName, and no path at all means standard input too.
// Each file comes once, where it is first named, however many paths lead to
// it (a file given twice, or also found in a directory given, or a link to
// a file listed already).
// The ignore rules leave out what a directory walk finds: the .gitignore
// files of its work tree and the exclude list of the brackwise.toml in force
// for each folder (see ProjectWalk). A path named on the command line is
// left out only with forceExclude. An ignore file that cannot be read is an
// input that cannot be read, once, where it is met.
// sink takes each input as soon as it is known to be one, in the order of
// the output.
using InputSink = std::function<void(Input &&)>;
void collectInputs(const QStringList &paths, const QString &standardInputName, InputFilter &filter,
                   const InputSink &sink);
QVector<Input> collectInputs(const QStringList &paths, const QString &standardInputName,
                             InputFilter &filter);

bool isStandardInput(const Input &input);

// The file an input stands for: its file name, or the name given to standard
// input with --stdin-filename; empty for standard input without one.
QString namedPath(const Input &input);
