/*
 * Turns the text of a brackwise.toml into a ProjectConfig and writes one back as TOML. Reading
 * passes a size limit, a nesting check and toml++, then ConfigReader hands each top-level key to
 * its own method; those methods add mistakes to a shared ConfigReading, and the reader carries on
 * with the next key. Only a file without mistakes yields a configuration, and the steps that
 * combine several keys, for the tag lists and the include rules, wait until then. configText
 * prints the values in force, and templateLanguageOf asks a finished configuration about one file.
 */
#include "projectconfig.h"

#include "builtintags.h"
#include "regularfile.h"
#include "taglistsinforce.h"
#include "tags.h"
#include "tomlnesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sstream>
#include <toml++/toml.h>

namespace {

// A brackwise.toml names a few tags and patterns: a larger file or a deeper
// one is not a configuration, and toml++ could not parse the deep one safely.
const qint64 maxConfigSize = 1024 * 1024;
const int maxConfigNesting = 128;

// A free function with one fixed context, since the code here belongs to no QObject class that
// would bring its own tr.
QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

// The length is passed along because a string_view need not end in a null character. TOML text is
// UTF-8.
QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// What a tag list file can hold as one tag: a name without a comma, a blank,
// a line break or another control character, any of which would split it or
// end its line when the lists are written as a tag list file.
bool isTagName(const QString &tag)
{
    // The empty name is refused first, since none_of is true for an empty range.
    return !tag.isEmpty() && std::none_of(tag.begin(), tag.end(), [](QChar c) {
        return c == QLatin1Char(',') || c.isSpace() || c.category() == QChar::Other_Control;
    });
}

// Reads one file's keys, collecting every mistake.
class ConfigReader
{
public:
    ConfigReader(const QString &fileName, ConfigReading &reading)
        : fileName(fileName), reading(reading)
    {
    }

    void read(const toml::table &table, ProjectConfig &config);

private:
    using KeyReader = void (ConfigReader::*)(const toml::node &, ProjectConfig &);
    // Ties a top-level key to the method that reads its value, so that read() needs no chain of
    // comparisons.
    struct Key
    {
        const char *name;
        KeyReader reader;
    };

    // Records a mistake at the start of the given source region and returns normally: the caller
    // decides whether to skip one element or the whole key. A single recorded mistake is enough
    // for parseProjectConfig to withhold the configuration.
    void error(const toml::source_region &where, const QString &key, const QString &message)
    {
        reading.errors.append(
            {fileName, int(where.begin.line), int(where.begin.column), key, message});
    }

    void readTagsFile(const toml::node &node, ProjectConfig &config);
    void readExtendSingle(const toml::node &node, ProjectConfig &config)
    {
        readTags(node, QStringLiteral("extend-single-tags"), config.extendSingleTags);
    }
    void readExtendDouble(const toml::node &node, ProjectConfig &config)
    {
        readTags(node, QStringLiteral("extend-double-tags"), config.extendDoubleTags);
    }
    void readAllowOmitted(const toml::node &node, ProjectConfig &config);
    void readExclude(const toml::node &node, ProjectConfig &config);
    void readRespectGitignore(const toml::node &node, ProjectConfig &config);
    void readSeverity(const toml::node &node, ProjectConfig &config);
    void readTemplate(const toml::node &node, ProjectConfig &config);
    void readInclude(const toml::node &node, ProjectConfig &config);
    std::optional<IgnorePattern> pattern(const QString &entry, const QString &key,
                                         const toml::source_region &where);

    void readTags(const toml::node &node, const QString &key, QStringList &tags);
    // Returns nullopt only after reporting a mistake, so callers just return then; an empty list
    // is a valid result.
    std::optional<QStringList> stringList(const toml::node &node, const QString &key);

    static const Key keys[];

    QString fileName;
    // Refers to the caller's object, which must outlive the reader.
    ConfigReading &reading;
};

// The top-level keys a configuration may hold. A key without an entry here is reported as unknown,
// so a new setting needs its line as well as its method.
const ConfigReader::Key ConfigReader::keys[] = {
    {"tags-file", &ConfigReader::readTagsFile},
    {"extend-single-tags", &ConfigReader::readExtendSingle},
    {"extend-double-tags", &ConfigReader::readExtendDouble},
    {"allow-omitted-end-tags", &ConfigReader::readAllowOmitted},
    {"exclude", &ConfigReader::readExclude},
    {"respect-gitignore", &ConfigReader::readRespectGitignore},
    {"severity", &ConfigReader::readSeverity},
    {"template", &ConfigReader::readTemplate},
    {"include", &ConfigReader::readInclude},
};

// toml++ keeps a table sorted by key, so the methods run in that order and not in the order of the
// file: extend-single-tags is read before tags-file, and include before template. No method may
// therefore rely on another key having been read.
void ConfigReader::read(const toml::table &table, ProjectConfig &config)
{
    for (auto &&[name, node] : table) {
        const QString key = fromStd(name.str());
        const Key *known = nullptr;
        for (const Key &candidate : keys) {
            if (key == QLatin1String(candidate.name))
                known = &candidate;
        }
        // The position is that of the key itself, and the loop goes on so that one reading shows
        // the other mistakes too.
        if (!known) {
            error(name.source(), key, tr("unknown key '%1'").arg(key));
            continue;
        }
        (this->*known->reader)(node, config);
    }
}

void ConfigReader::readTagsFile(const toml::node &node, ProjectConfig &config)
{
    const QString key = QStringLiteral("tags-file");
    if (!node.is_string()) {
        error(node.source(), key, tr("'%1' must be a string").arg(key));
        return;
    }
    const QString name = fromStd(node.as_string()->get());
    // A relative name is taken from the folder of the configuration, not from the working
    // directory: in /site, "lists/tags" becomes /site/lists/tags. An absolute name stays as it is.
    config.tagsFile = QFileInfo(QDir(config.directory), name).absoluteFilePath();
    QString reason;
    // Replaces the built-in lists that parseProjectConfig put in place. The extend lists are left
    // alone here, as extendTagLists merges them once both are known.
    if (const std::optional<TagLists> lists =
            tagListsOfFile(config.tagsFile, reason, TagListContent::TagLists))
        config.tagLists = *lists;
    else
        error(node.source(), key, tr("'%1': %2").arg(key, reason));
}

std::optional<QStringList> ConfigReader::stringList(const toml::node &node, const QString &key)
{
    const toml::array *array = node.as_array();
    if (!array) {
        error(node.source(), key, tr("'%1' must be a list of strings").arg(key));
        return std::nullopt;
    }
    QStringList strings;
    // Gives up at the first element that is no string. A returned list thus has one string for
    // each array element, and the callers use the same index in both to find the position of a bad
    // entry.
    for (const toml::node &element : *array) {
        if (!element.is_string()) {
            error(element.source(), key, tr("'%1' must be a list of strings").arg(key));
            return std::nullopt;
        }
        strings.append(fromStd(element.as_string()->get()));
    }
    return strings;
}

void ConfigReader::readTags(const toml::node &node, const QString &key, QStringList &tags)
{
    const std::optional<QStringList> names = stringList(node, key);
    if (!names)
        return;
    // The pointer is not null here, because stringList has returned a value and does so only for
    // an array.
    const toml::array &array = *node.as_array();
    for (int i = 0; i < names->size(); ++i) {
        // Blanks around a name are forgiven, those inside are not: " br " passes as "br", while "b
        // r" is refused. The message quotes the name as written.
        QString tag = names->at(i).trimmed();
        if (!isTagName(tag)) {
            error(array[std::size_t(i)].source(), key,
                  tr("'%1': '%2' is not a tag name").arg(key, names->at(i)));
            continue;
        }
        // Done before the tag is stored, so the lists to be merged hold normalized names only.
        normalizeTag(tag);
        tags.append(tag);
    }
}

// Without this key the setting stays unset, which keeps an absent key distinct from an explicit
// false; configText writes false for both.
void ConfigReader::readAllowOmitted(const toml::node &node, ProjectConfig &config)
{
    const QString key = QStringLiteral("allow-omitted-end-tags");
    if (!node.is_boolean())
        error(node.source(), key, tr("'%1' must be true or false").arg(key));
    else
        config.allowOmittedEndTags = node.as_boolean()->get();
}

void ConfigReader::readExclude(const toml::node &node, ProjectConfig &config)
{
    const QString key = QStringLiteral("exclude");
    const std::optional<QStringList> entries = stringList(node, key);
    if (!entries)
        return;
    const toml::array &array = *node.as_array();
    QVector<IgnorePattern> patterns;
    // A bad pattern does not end the loop, so each bad entry of the list gets its own message with
    // its own position.
    for (int i = 0; i < entries->size(); ++i) {
        QString reason;
        if (std::optional<IgnorePattern> pattern = IgnorePattern::fromEntry(entries->at(i), reason))
            patterns.append(std::move(*pattern));
        else
            error(array[std::size_t(i)].source(), key,
                  tr("bad pattern '%1' in '%2': %3").arg(entries->at(i), key, reason));
    }
    // The entries are kept as written beside the compiled rules, because configText prints them
    // again.
    config.excludeEntries = *entries;
    config.exclude = IgnoreRules(QFile::encodeName(config.directory), patterns);
}

void ConfigReader::readRespectGitignore(const toml::node &node, ProjectConfig &config)
{
    const QString key = QStringLiteral("respect-gitignore");
    if (!node.is_boolean())
        error(node.source(), key, tr("'%1' must be true or false").arg(key));
    else
        config.respectGitignore = node.as_boolean()->get();
}

// Changes only the kinds the table names; the others keep the severity that a new SeverityTable
// gives them. Mistakes carry the dotted key, such as severity.NAME, and point at the name for an
// unknown kind but at the value for a bad severity.
void ConfigReader::readSeverity(const toml::node &node, ProjectConfig &config)
{
    const toml::table *table = node.as_table();
    if (!table) {
        error(node.source(), QStringLiteral("severity"),
              tr("'severity' must be a table of fault kinds"));
        return;
    }
    for (auto &&[name, value] : *table) {
        const QString kindName = fromStd(name.str());
        const QString key = QStringLiteral("severity.") + kindName;
        const std::optional<FaultKind> kind = faultKindFromName(kindName);
        if (!kind) {
            error(name.source(), key, tr("unknown key '%1': not a fault kind").arg(key));
            continue;
        }
        // A value that is no string ends up as nullopt like an unknown word, so both get the same
        // message below.
        const std::optional<Severity> severity =
            value.is_string() ? severityFromName(fromStd(value.as_string()->get())) : std::nullopt;
        if (!severity) {
            error(value.source(), key,
                  tr("'%1' must be \"error\", \"warning\" or \"off\"").arg(key));
            continue;
        }
        config.severity.set(*kind, *severity);
    }
}

// Compiles one glob for the template and include readers, which differ only in the key and
// position to report. On nullopt the mistake is already recorded.
std::optional<IgnorePattern> ConfigReader::pattern(const QString &entry, const QString &key,
                                                   const toml::source_region &where)
{
    QString reason;
    std::optional<IgnorePattern> pattern = IgnorePattern::fromEntry(entry, reason);
    if (!pattern)
        error(where, key, tr("bad pattern '%1' in '%2': %3").arg(entry, key, reason));
    return pattern;
}

// A table of globs, each naming the template language of the files it
// matches; read in the order written, since the last match decides.
void ConfigReader::readTemplate(const toml::node &node, ProjectConfig &config)
{
    const toml::table *table = node.as_table();
    if (!table) {
        error(node.source(), QStringLiteral("template"),
              tr("'template' must be a table of globs and template languages"));
        return;
    }
    std::vector<std::pair<const toml::key *, const toml::node *>> entries;
    for (auto &&[name, value] : *table)
        entries.emplace_back(&name, &value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.first->source().begin.line < b.first->source().begin.line;
    });
    for (const auto &[name, value] : entries) {
        const QString glob = fromStd(name->str());
        const QString key = QStringLiteral("template.") + glob;
        const std::optional<TemplateLanguage> language =
            value->is_string() ? templateLanguageFromName(fromStd(value->as_string()->get()))
                               : std::nullopt;
        if (!language) {
            error(value->source(), key,
                  tr("'%1' must be one of %2")
                      .arg(key, templateLanguageNames().join(QLatin1String(", "))));
            continue;
        }
        // The language is checked first, so an entry with a bad language reports that alone, and
        // its glob is not examined.
        if (std::optional<IgnorePattern> found = pattern(glob, key, name->source()))
            config.templateGlobs.append({glob, std::move(*found), *language});
    }
}

void ConfigReader::readInclude(const toml::node &node, ProjectConfig &config)
{
    const QString key = QStringLiteral("include");
    const std::optional<QStringList> entries = stringList(node, key);
    if (!entries)
        return;
    const toml::array &array = *node.as_array();
    for (int i = 0; i < entries->size(); ++i) {
        // The compiled pattern serves as a check only and is dropped. gatherIncludes compiles the
        // entries again, together with the template globs, which have not been read at this point.
        if (pattern(entries->at(i), key, array[std::size_t(i)].source()))
            config.includeEntries.append(entries->at(i));
    }
}

// The include list and the template table's globs as one set of rules.
void gatherIncludes(ProjectConfig &config)
{
    QVector<IgnorePattern> patterns;
    QString reason;
    // Dereferenced without a test: readInclude kept only entries that fromEntry had accepted, so
    // reason stays unused. Call this only on a configuration filled by ConfigReader.
    for (const QString &entry : qAsConst(config.includeEntries))
        patterns.append(*IgnorePattern::fromEntry(entry, reason));
    for (const TemplateGlob &glob : qAsConst(config.templateGlobs))
        patterns.append(glob.pattern);
    config.include = IgnoreRules(QFile::encodeName(config.directory), patterns);
}

// Must run after all keys are read. Merged any earlier, the added tags would be lost when
// readTagsFile assigns the lists of its file.
void extendTagLists(ProjectConfig &config)
{
    if (config.extendSingleTags.isEmpty() && config.extendDoubleTags.isEmpty())
        return;
    config.tagLists =
        mergeTags(config.tagLists, {config.extendSingleTags, config.extendDoubleTags});
}

toml::array stringArray(const QStringList &strings)
{
    toml::array array;
    for (const QString &string : strings)
        array.push_back(string.toStdString());
    return array;
}

} // namespace

QString ConfigError::text() const
{
    if (line == 0) // the file as a whole: its message names it
        return message;
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

QString projectConfigName()
{
    return QStringLiteral("brackwise.toml");
}

ConfigReading readProjectConfig(const QString &fileName)
{
    QString error;
    const std::optional<QByteArray> content = readRegularFile(fileName, maxConfigSize, error);
    if (!content) {
        ConfigReading reading;
        reading.errors.append(
            {fileName, 0, 0, QString(), tr("cannot read '%1': %2").arg(fileName, error)});
        return reading;
    }
    return parseProjectConfig(*content, fileName);
}

// Either config is set or errors is not empty, never both. The nesting check and the parser each
// end the reading with a single mistake, while ConfigReader may collect many.
ConfigReading parseProjectConfig(const QByteArray &content, const QString &fileName)
{
    ConfigReading reading;
    ProjectConfig config;
    config.fileName = QFileInfo(fileName).absoluteFilePath();
    config.directory = QFileInfo(fileName).absolutePath();
    // Defaults for a file that leaves these keys out: rules without patterns, yet tied to the
    // folder, and the built-in tags.
    config.exclude = IgnoreRules(QFile::encodeName(config.directory), {});
    config.tagLists = {builtinSingleTags(), builtinDoubleTags()};
    // Works on the raw bytes and has to come before toml::parse, which is the call it protects
    // from deep input.
    if (const std::optional<TomlNesting> deep = tomlNestedDeeperThan(content, maxConfigNesting)) {
        reading.errors.append({fileName, deep->line, deep->column, QString(),
                               tr("nested more than %1 levels deep (the parts of dotted keys, "
                                  "arrays and inline tables together)")
                                   .arg(maxConfigNesting)});
        return reading;
    }
    toml::table table;
    // toml++ reports a syntax error by throwing and stops at the first one. It concerns no key, so
    // the key stays empty.
    try {
        table = toml::parse(std::string_view(content.constData(), std::size_t(content.size())),
                            fileName.toStdString());
    } catch (const toml::parse_error &failure) {
        reading.errors.append({fileName, int(failure.source().begin.line),
                               int(failure.source().begin.column), QString(),
                               fromStd(failure.description())});
        return reading;
    }
    ConfigReader(fileName, reading).read(table, config);
    if (!reading.errors.isEmpty()) {
        // Mistakes were collected in the order of the sorted keys; this puts them in the order of
        // the file. Those at the same position keep the order in which they were found.
        std::stable_sort(reading.errors.begin(), reading.errors.end(),
                         [](const ConfigError &a, const ConfigError &b) {
                             return a.line < b.line || (a.line == b.line && a.column < b.column);
                         });
        return reading;
    }
    // Reached only without mistakes, which both steps count on: the lists and patterns they
    // combine are complete.
    extendTagLists(config);
    gatherIncludes(config);
    reading.config = std::move(config);
    return reading;
}

QByteArray tomlString(const QString &tag)
{
    if (!tag.contains(QLatin1Char('\'')))
        return "'" + tag.toUtf8() + "'";
    QString escaped = tag;
    // Backslashes go first. The other way round, the backslash put before a quote would itself be
    // doubled, and the quote would end the string early. The tag a'b"c comes out as "a'b\"c".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + escaped.toUtf8() + '"';
}

namespace {

// A tag list as a TOML array of one tag a line, each followed by the comment
// of its origin.
QByteArray arrayWithOrigins(const QStringList &tags, const QStringList &origins)
{
    QByteArray text = "[\n";
    for (int i = 0; i < tags.size(); ++i) {
        // The comma precedes the comment, since a # hides the rest of its line; TOML allows a
        // comma after the last element. A tag br from the built-in list becomes 'br', # built-in.
        text += "    " + tomlString(tags.at(i)) + ",";
        // A tag beyond the end of origins is written without a comment.
        if (i < origins.size())
            text += " # " + origins.at(i).toUtf8();
        text += '\n';
    }
    return text + ']';
}

} // namespace

QByteArray configText(const ProjectConfig &config, const TagListOrigins *origins)
{
    toml::table table;
    // Left out when no file was named, because an empty name would be read back as a path.
    if (!config.tagsFile.isEmpty())
        table.insert("tags-file", config.tagsFile.toStdString());
    // The lists in force in full: merged into the built-in ones, they stay
    // the same lists. With their origins, they are written apart.
    table.insert("extend-single-tags",
                 origins ? toml::array() : stringArray(config.tagLists.singleTags));
    // With origins, the empty arrays are placeholders: a toml::table cannot hold comments, so the
    // lists are put into the finished text further down.
    table.insert("extend-double-tags",
                 origins ? toml::array() : stringArray(config.tagLists.doubleTags));
    table.insert("allow-omitted-end-tags", config.allowOmittedEndTags.value_or(false));
    table.insert("exclude", stringArray(config.excludeEntries));
    table.insert("respect-gitignore", config.respectGitignore);
    toml::table severity;
    // Writes each kind, also those the file did not mention, so the output shows the whole table
    // in force.
    for (FaultKind kind : allFaultKinds())
        severity.insert(faultKindName(kind).toStdString(),
                        severityName(config.severity.of(kind)).toStdString());
    table.insert("severity", std::move(severity));
    table.insert("include", stringArray(config.includeEntries));
    toml::table templates;
    for (const TemplateGlob &glob : config.templateGlobs)
        templates.insert_or_assign(glob.entry.toStdString(),
                                   templateLanguageName(glob.language).toStdString());
    table.insert("template", std::move(templates));
    std::ostringstream stream;
    stream << toml::toml_formatter(table) << '\n';
    QByteArray text = QByteArray::fromStdString(stream.str());
    if (origins) {
        // Matches the placeholder as a whole line. The newline before it is there because
        // allow-omitted-end-tags and exclude are always inserted and sort ahead of both extend
        // keys.
        text.replace("\nextend-single-tags = []\n",
                     "\nextend-single-tags = " +
                         arrayWithOrigins(config.tagLists.singleTags, origins->single) + '\n');
        text.replace("\nextend-double-tags = []\n",
                     "\nextend-double-tags = " +
                         arrayWithOrigins(config.tagLists.doubleTags, origins->doubles) + '\n');
    }
    return text;
}

std::optional<TemplateLanguage> ProjectConfig::templateLanguageOf(const QString &absolutePath) const
{
    const QByteArray path = QFile::encodeName(absolutePath);
    // The slash keeps a sibling folder out: for /site, the file /site2/a.html does not start with
    // /site/.
    const QByteArray base = QFile::encodeName(directory) + '/';
    if (templateGlobs.isEmpty() || !path.startsWith(base))
        return std::nullopt;
    // For /site/pages/a.html below /site, relative is pages/a.html and name is a.html. Without a
    // slash lastIndexOf gives -1, and name is the whole of relative.
    const QByteArray relative = path.mid(base.size());
    const QByteArray name = relative.mid(relative.lastIndexOf('/') + 1);
    // Goes backwards and stops at the first hit, so the glob written last wins. A result other
    // than Ignores, which here means a match, passes on to the glob before it.
    for (int i = templateGlobs.size() - 1; i >= 0; --i) {
        if (templateGlobs.at(i).pattern.match(relative, name, false) == IgnorePattern::Ignores)
            return templateGlobs.at(i).language;
    }
    return std::nullopt;
}
