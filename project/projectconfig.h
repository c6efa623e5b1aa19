#pragma once

#include "ignorerules.h"
#include "severity.h"
#include "taglists.h"
#include "templatelanguage.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A mistake in a brackwise.toml: where it is, the key it concerns (empty for
// a syntax error) and what is wrong.
struct ConfigError
{
    QString file;
    int line = 0;
    int column = 0;
    QString key;
    QString message;

    // "FILE:LINE:COLUMN: MESSAGE", or the message alone for a file that
    // cannot be read (line 0), which names it.
    QString text() const;
};

// One entry of the template table: the files a glob matches are templates
// of the language.
struct TemplateGlob
{
    QString entry; // as written
    IgnorePattern pattern;
    TemplateLanguage language;
};

// The settings of one brackwise.toml. Paths in it are relative to its folder.
struct ProjectConfig
{
    QString fileName;  // absolute
    QString directory; // absolute, the folder of the file
    QString tagsFile;  // absolute; empty: the built-in lists
    QStringList extendSingleTags;
    QStringList extendDoubleTags;
    std::optional<bool> allowOmittedEndTags;
    QStringList excludeEntries; // as written
    IgnoreRules exclude;        // relative to directory
    bool respectGitignore = true;
    SeverityTable severity;
    TagLists tagLists; // tags-file's lists or the built-in ones, extended
    QVector<TemplateGlob> templateGlobs; // in the order written
    QStringList includeEntries;          // as written
    // The files a folder walk takes beside the pages: those of the include
    // list and of the template table; relative to directory.
    IgnoreRules include;

    // The language of the last template glob that matches the file
    // (absolute), if any does.
    std::optional<TemplateLanguage> templateLanguageOf(const QString &absolutePath) const;
};

// A brackwise.toml read: the configuration, or every mistake found in it.
struct ConfigReading
{
    std::optional<ProjectConfig> config;
    QVector<ConfigError> errors;
};

// The file name looked for in every folder: "brackwise.toml".
QString projectConfigName();

ConfigReading readProjectConfig(const QString &fileName);

// A tag as TOML writes a string: a literal string, as toml++ writes one,
// unless the tag holds a quote; then a basic string. A tag holds no control
// character.
QByteArray tomlString(const QString &tag);

// The same for content said to come from fileName.
ConfigReading parseProjectConfig(const QByteArray &content, const QString &fileName);

// Where each tag of the lists in force comes from ("built-in", "brackwise.toml"),
// one a tag, in the order of the lists.
struct TagListOrigins
{
    QStringList single;
    QStringList doubles;
};

// The configuration as a brackwise.toml, every key with the value in force
// and the tag lists in full, for --print-config; with origins, each tag of
// the lists ends in a comment that says where it comes from.
QByteArray configText(const ProjectConfig &config, const TagListOrigins *origins = nullptr);
