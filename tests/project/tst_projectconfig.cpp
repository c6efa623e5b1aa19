/*
 * Tests how a project's brackwise.toml is parsed, checked and printed back. Most tests hand bytes
 * and a file name straight to parseProjectConfig, so the configuration need not exist on disk; the
 * name supplies the folder that globs and paths are taken from and the prefix of error messages.
 * Two tests go through readProjectConfig, which opens a real file. Both calls return a
 * ConfigReading, which on failure holds errors and no configuration; these errors are compared as
 * text, positions included. Files that a test needs are written into one temporary folder shared
 * by the whole run.
 */
#include "builtintags.h"
#include "filefixtures.h"
#include "projectconfig.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot named the same without that ending, which then runs once for each row. Rename
// the two together, or the test loses its rows.
class ProjectConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldReportEveryMistake_data();
    void shouldReportEveryMistake();
    void shouldLeaveToTomlWhatOnlyLooksDeep_data();
    void shouldLeaveToTomlWhatOnlyLooksDeep();
    void shouldRefuseFilesThatAreNoConfiguration_data();
    void shouldRefuseFilesThatAreNoConfiguration();
    void shouldReadEveryKey();
    void shouldExtendTheTagLists_data();
    void shouldExtendTheTagLists();
    void shouldReadTagsFileFromItsFolder();
    void shouldPrintWhatItReadsBack();

private:
    // Made with the test object and removed with it, so files stay from one row and one test to
    // the next. A test that creates something must cope with finding it there already, and
    // 'missing.txt' must not be created here, since a row relies on its absence.
    QTemporaryDir directory;
};

// Each row pairs a configuration with all the errors expected from it, the temporary folder cut
// from their paths. Lines and columns count from 1. An unknown key is reported where the key
// stands, a wrong value where the value stands: 'allow-omitted-end-tags = 1' gives column 26,
// after 22 characters of name and 3 of ' = '.
void ProjectConfigTest::shouldReportEveryMistake_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("an unknown key")
        << QByteArray("respect-gitignore = false\ntag-file = \"t.txt\"\n")
        << QStringList{"brackwise.toml:2:1: unknown key 'tag-file'"};
    // A table's name is reported behind its bracket, hence column 2, and the key inside the
    // unknown table gets no error of its own.
    QTest::newRow("an unknown table")
        << QByteArray("[rules]\nx = 1\n") << QStringList{"brackwise.toml:1:2: unknown key 'rules'"};
    QTest::newRow("wrong types, each reported")
        << QByteArray("respect-gitignore = \"yes\"\nexclude = \"dist/\"\ntags-file = 3\n"
                      "allow-omitted-end-tags = 1\n")
        << QStringList{"brackwise.toml:4:26: 'allow-omitted-end-tags' must be true or false",
                       "brackwise.toml:2:11: 'exclude' must be a list of strings",
                       "brackwise.toml:1:21: 'respect-gitignore' must be true or false",
                       "brackwise.toml:3:13: 'tags-file' must be a string"};
    // The position is that of the offending element, not of the list, so it points into the second
    // line.
    QTest::newRow("a list with a number in it")
        << QByteArray("extend-single-tags = [\"wbr\",\n  7]\n")
        << QStringList{"brackwise.toml:2:3: 'extend-single-tags' must be a list of strings"};
    // Each bad element gets its own error, and the good name before them gets none. The list opens
    // at column 22 and "my-widget" with its quotes fills 23 to 33, which puts "a href" at 36.
    QTest::newRow("a tag that is not a name")
        << QByteArray("extend-double-tags = [\"my-widget\", \"a href\", \"\"]\n")
        << QStringList{"brackwise.toml:1:36: 'extend-double-tags': 'a href' is not a tag name",
                       "brackwise.toml:1:46: 'extend-double-tags': '' is not a tag name"};
    // Written by --print-tags, it would end the line and lose a tag.
    QTest::newRow("a tag with a line break or a tab in it")
        << QByteArray("extend-double-tags = [\"my\\nwidget\", \"a\\tb\", \"ok\"]\n")
        << QStringList{"brackwise.toml:1:23: 'extend-double-tags': 'my\nwidget' is not a tag name",
                       "brackwise.toml:1:37: 'extend-double-tags': 'a\tb' is not a tag name"};
    QTest::newRow("a bad pattern")
        << QByteArray("exclude = [\"_build/\", \"[ab\"]\n")
        << QStringList{"brackwise.toml:1:23: bad pattern '[ab' in 'exclude': '[' without its ']' "
                       "or an unknown [:class:]"};
    // A bad value does not end the check of the table: the unknown kind on the line after it is
    // reported as well.
    QTest::newRow("a severity that is no severity, a kind that is no kind")
        << QByteArray("[severity]\nunknown-tag = \"ignore\"\nunclosed = \"off\"\n")
        << QStringList{"brackwise.toml:3:1: unknown key 'severity.unclosed': not a fault kind",
                       "brackwise.toml:2:15: 'severity.unknown-tag' must be \"error\", \"warning\" "
                       "or \"off\""};
    QTest::newRow("severity that is not a table")
        << QByteArray("severity = \"off\"\n")
        << QStringList{"brackwise.toml:1:12: 'severity' must be a table of fault kinds"};
    // The globs are keys here, so the bad one is reported at the start of its line. A value of the
    // wrong type, the number 2, gets the same message as a string that names no language.
    QTest::newRow("a template table with a language that is none, and a bad glob")
        << QByteArray("[template]\n\"*.html\" = \"jsx\"\n\"[ab\" = \"django\"\n\"*.j\" = 2\n")
        << QStringList{"brackwise.toml:2:12: 'template.*.html' must be one of html, django, jinja, "
                       "nunjucks, twig, liquid, handlebars, mustache, erb, ejs, go, php, vue",
                       "brackwise.toml:3:1: bad pattern '[ab' in 'template.[ab': '[' without its "
                       "']' or an unknown [:class:]",
                       "brackwise.toml:4:9: 'template.*.j' must be one of html, django, jinja, "
                       "nunjucks, twig, liquid, handlebars, mustache, erb, ejs, go, php, vue"};
    QTest::newRow("template that is not a table, include that is not a list")
        << QByteArray("template = \"django\"\ninclude = \"*.vue\"\n")
        << QStringList{"brackwise.toml:1:12: 'template' must be a table of globs and template "
                       "languages",
                       "brackwise.toml:2:11: 'include' must be a list of strings"};
    // The tag list is read while the configuration is parsed, so its failure counts among the
    // configuration's errors and is placed at the value of tags-file.
    QTest::newRow("a tags file that cannot be read")
        << QByteArray("tags-file = \"missing.txt\"\n")
        << QStringList{"brackwise.toml:1:13: 'tags-file': cannot read tag list 'missing.txt': " +
                       filefixtures::missingFileReason()};
    // toml++ recurses once a part of a dotted key, and would overflow the stack.
    QTest::newRow("a dotted key of 50,000 parts")
        << QByteArray("a.").repeated(50000) + "b = 1\n"
        << QStringList{"brackwise.toml:1:256: nested more than 128 levels deep (the parts of "
                       "dotted keys, arrays and inline tables together)"};
    // A part and its dot take two characters, so in a bare dotted key the 128th dot, behind which
    // the 129th part begins, is at column 256. The bracket of a header moves it to 257.
    QTest::newRow("a table header of 50,000 parts")
        << "exclude = []\n[" + QByteArray("a.").repeated(50000) + "b]\n"
        << QStringList{"brackwise.toml:2:257: nested more than 128 levels deep (the parts of "
                       "dotted keys, arrays and inline tables together)"};
    // The 60 braces alone would stay below the limit, so this row fails unless key parts and
    // tables are added up. Each repeat is 7 characters long and adds three levels; column 299 is
    // the brace that opens the 43rd, 4 + 42 * 7 + 1.
    QTest::newRow("inline tables, each with a dotted key")
        << "x = " + QByteArray("{a.b = ").repeated(60) + "1" + QByteArray("}").repeated(60) + "\n"
        << QStringList{"brackwise.toml:1:299: nested more than 128 levels deep (the parts of "
                       "dotted keys, arrays and inline tables together)"};
    // Column 132 is the 128th bracket, behind the 4 characters of 'x = '. The key itself takes one
    // level, so this bracket is the 129th.
    QTest::newRow("nested arrays")
        << "x = " + QByteArray("[").repeated(200) + QByteArray("]").repeated(200) + "\n"
        << QStringList{"brackwise.toml:1:132: nested more than 128 levels deep (the parts of "
                       "dotted keys, arrays and inline tables together)"};
    // The wording and the position are toml++'s own, so a change of that library may change this
    // row. The text of the line ends at column 14 and its line break is 15; the end of the file is
    // reported as 16.
    QTest::newRow("not TOML")
        << QByteArray("exclude = [\"a\"\n")
        << QStringList{"brackwise.toml:1:16: Error while parsing array: encountered end-of-file"};
}

// One mistake is enough to leave the reading without a configuration. The lists are compared
// whole, so an error too many fails the test just as a missing one does.
void ProjectConfigTest::shouldReportEveryMistake()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, errors);
    const QString fileName = directory.filePath("brackwise.toml");
    const ConfigReading reading = parseProjectConfig(content, fileName);
    QVERIFY(!reading.config);
    QStringList texts;
    for (const ConfigError &error : reading.errors)
        texts << error.text().replace(directory.path() + "/", QString());
    // The order in which errors are found is not part of what is tested, so both lists are sorted
    // as text before they are compared.
    texts.sort();
    errors.sort();
    QCOMPARE(texts, errors);
}

void ProjectConfigTest::shouldLeaveToTomlWhatOnlyLooksDeep_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("firstError"); // empty: read without one

    // Far more than the 128 levels allowed, so counting these dots as key parts would bring up the
    // nesting error instead of the one expected.
    const QByteArray dots = QByteArray(".").repeated(300);
    // What would be a key too deep, were it not inside a string.
    const QByteArray deepKey = QByteArray("a.").repeated(300) + "b = 1";
    // Covers both kinds of single-line string, a comment and a quoted key. The quoted key is one
    // part however many dots it holds, and comes back whole in the error.
    QTest::newRow("dots in strings, comments and quoted keys")
        << "exclude = [\"" + dots + "\", '" + dots + "'] # " + dots + "\n[severity]\n\"" + dots +
               "\" = \"off\"\n"
        << QString("brackwise.toml:3:1: unknown key 'severity." + dots + "': not a fault kind");
    // Inside the strings stands a line that would be a key of 301 parts. The second string closes
    // right behind that text, on the same line. Its key is unknown too, but only the first error
    // is compared.
    QTest::newRow("dots in multi-line strings")
        << "note = \"\"\"a\n" + deepKey + "\n\"\"\"\nnote2 = '''\n" + deepKey + "'''\n"
        << QString("brackwise.toml:1:1: unknown key 'note'");
    // In TOML the key starts as "x\" and goes on: a scan that took the escaped quote for the end
    // of the string would count the 300 dots behind it.
    QTest::newRow("an escaped quote inside a quoted key")
        << "\"x\\\"" + QByteArray(".a").repeated(300) + "\" = 1\n"
        << QString("brackwise.toml:1:1: unknown key 'x\"" + QByteArray(".a").repeated(300) + "'");
    QTest::newRow("a dotted key of 100 parts, TOML's to read")
        << QByteArray("a.").repeated(99) + "b = 1\n"
        << "brackwise.toml:1:1: unknown key 'a'";
    // The outer list is allowed to be a list, so the error is placed at its first element, the
    // second bracket, in column 12.
    QTest::newRow("arrays 100 deep, TOML's to read")
        << "exclude = " + QByteArray("[").repeated(100) + QByteArray("]").repeated(100) + "\n"
        << QString("brackwise.toml:1:12: 'exclude' must be a list of strings");
}

// The scan before parsing refuses no configuration that toml++ reads safely.
void ProjectConfigTest::shouldLeaveToTomlWhatOnlyLooksDeep()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, firstError);
    const ConfigReading reading = parseProjectConfig(content, directory.filePath("brackwise.toml"));
    // Every row holds a mistake that is found only after the scan has let the text through, so
    // matching that error shows that the nesting limit did not step in.
    const QString error =
        reading.errors.isEmpty()
            ? QString()
            : reading.errors.first().text().replace(directory.path() + "/", QString());
    QCOMPARE(error, firstError);
}

void ProjectConfigTest::shouldRefuseFilesThatAreNoConfiguration_data()
{
    QTest::addColumn<QString>("name"); // in the folder, or a path of the system's
    QTest::addColumn<QString>("reason");

    QTest::newRow("larger than a configuration needs") << "large.toml"
                                                       << "larger than 1 MB";
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO, never waited on") << "config.fifo"
                                             << "not a regular file but a FIFO";
    QTest::newRow("a device, never read without end") << "/dev/zero"
                                                      << "not a regular file but a device";
#endif
}

void ProjectConfigTest::shouldRefuseFilesThatAreNoConfiguration()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Written anew for each row, one byte past the limit: 1,048,577 bytes. Resizing gives it that
    // length without writing any content.
    QFile large(directory.filePath("large.toml"));
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(1024 * 1024 + 1));
    large.close();
#ifdef Q_OS_UNIX
    const QByteArray fifo = QFile::encodeName(directory.filePath("config.fifo"));
    // The folder outlives the row, and mkfifo fails on a name that exists, so the FIFO is made
    // only once. Nothing ever opens it for writing; a plain blocking open for reading would hang
    // the test.
    QVERIFY(QFile::exists(fifo) || ::mkfifo(fifo.constData(), 0600) == 0);
#endif
    // The device is named by its full path and must not be looked up in the temporary folder.
    const QString fileName = QDir::isAbsolutePath(name) ? name : directory.filePath(name);

    const ConfigReading reading = readProjectConfig(fileName);

    QVERIFY(!reading.config);
    // A file that is refused gives this single error, with no line or column, as none of its
    // content was parsed.
    QCOMPARE(reading.errors.size(), 1);
    QCOMPARE(reading.errors.first().text(), "cannot read '" + fileName + "': " + reason);
}

// Sets every key but tags-file, which has tests of its own, and then checks an empty configuration
// for the defaults. The folder 'site' is never created: the paths below are matched as text.
void ProjectConfigTest::shouldReadEveryKey()
{
    const QByteArray content = "# a project\n"
                               "extend-single-tags = [\"<my-void>\"]\n"
                               "extend-double-tags = [\"my-widget\"]\n"
                               "allow-omitted-end-tags = true\n"
                               "exclude = [\"_build/\", \"vendor/**\"]\n"
                               "respect-gitignore = false\n"
                               "include = [\"*.vue\"]\n"
                               "[template]\n"
                               "\"templates/**/*.html\" = \"django\"\n"
                               "\"*.html\" = \"jinja\"\n"
                               "\"templates/raw/*.html\" = \"html\"\n"
                               "[severity]\n"
                               "unknown-tag = \"off\"\n"
                               "stray-closing-tag = \"warning\"\n";
    const ConfigReading reading =
        parseProjectConfig(content, directory.filePath("site/brackwise.toml"));
    QVERIFY(reading.errors.isEmpty());
    const ProjectConfig &config = *reading.config;
    QCOMPARE(config.directory, directory.filePath("site"));
    QVERIFY(config.tagsFile.isEmpty());
    QCOMPARE(config.allowOmittedEndTags, std::optional<bool>(true));
    QCOMPARE(config.excludeEntries, (QStringList{"_build/", "vendor/**"}));
    QVERIFY(!config.respectGitignore);
    QCOMPARE(config.severity.of(FaultKind::UnknownTag), Severity::Off);
    QCOMPARE(config.severity.of(FaultKind::StrayClosingTag), Severity::Warning);
    // Not named under [severity], so it keeps the default.
    QCOMPARE(config.severity.of(FaultKind::UnclosedElement), Severity::Error);
    // Tags may be written with or without angle brackets; the lists hold them with brackets, and
    // the added ones come last.
    QVERIFY(config.tagLists.singleTags.endsWith("<my-void>"));
    QCOMPARE(config.tagLists.doubleTags.last(), QString("<my-widget>"));
    const QByteArray site = QFile::encodeName(directory.filePath("site"));
    // The pattern '_build/' matches at any depth, but only a folder: the last argument tells
    // whether the path is one. The third check guards the border of the project's folder, since
    // 'sitex' begins with 'site' yet lies outside it.
    QVERIFY(config.exclude.match(site + "/a/_build", "_build", true) == IgnorePattern::Ignores);
    QVERIFY(config.exclude.match(site + "/_build", "_build", false) == IgnorePattern::NoMatch);
    QVERIFY(config.exclude.match(site + "x/_build", "_build", true) == IgnorePattern::NoMatch);
    // The last template glob that matches decides, in the order written.
    const QString templates = directory.filePath("site/templates");
    // All three globs match raw/a.html, and the last one says html, which reads as
    // TemplateLanguage::None. For a/b.html the first two match and jinja wins.
    QCOMPARE(config.templateLanguageOf(templates + "/raw/a.html"),
             std::optional<TemplateLanguage>(TemplateLanguage::None));
    QCOMPARE(config.templateLanguageOf(templates + "/a/b.html"),
             std::optional<TemplateLanguage>(TemplateLanguage::Jinja));
    // No value means that no glob decided, unlike None, which a glob chose. The second file
    // matches '*.html' by name but lies outside the configuration's folder.
    QCOMPARE(config.templateLanguageOf(directory.filePath("site/a.txt")), std::nullopt);
    QCOMPARE(config.templateLanguageOf(directory.filePath("elsewhere/a.html")), std::nullopt);
    // The include list uses the same matcher as exclude, so Ignores here only means that a pattern
    // matched.
    QVERIFY(config.include.match(site + "/a/b.vue", "b.vue", false) == IgnorePattern::Ignores);
    QVERIFY(config.include.match(site + "/a.txt", "a.txt", false) == IgnorePattern::NoMatch);

    const ConfigReading empty = parseProjectConfig("", directory.filePath("brackwise.toml"));
    QVERIFY(empty.config && empty.config->respectGitignore);
    QCOMPARE(empty.config->tagLists.singleTags, builtinSingleTags());
    QVERIFY(empty.config->severity == SeverityTable());
}

// The rows start from a tag file with <br> as single and <p> as double tag. A tag is in one list
// at a time, so extending one list takes it out of the other, and naming it twice adds nothing.
void ProjectConfigTest::shouldExtendTheTagLists_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("doubles");

    QTest::newRow("a new single tag")
        << QByteArray("extend-single-tags = [\"wbr\"]") << "<br>,<wbr>"
        << "<p>";
    QTest::newRow("a tag moves to the other list")
        << QByteArray("extend-double-tags = [\"br\"]") << ""
        << "<p>,<br>";
    QTest::newRow("a tag already listed keeps its place")
        << QByteArray("extend-single-tags = [\"<br>\", \"br\"]") << "<br>"
        << "<p>";
}

void ProjectConfigTest::shouldExtendTheTagLists()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, single);
    QFETCH(QString, doubles);
    QFile tags(directory.filePath("small.txt"));
    QVERIFY(tags.open(QIODevice::WriteOnly));
    tags.write("<br>\n<p>");
    tags.close();
    // The tag file takes the place of the built-in lists, which keeps the expected lists this
    // short. Its key stands first, and the row's key extends what it loaded.
    const ConfigReading reading = parseProjectConfig("tags-file = \"small.txt\"\n" + content,
                                                     directory.filePath("brackwise.toml"));
    QVERIFY(reading.errors.isEmpty());
    QCOMPARE(reading.config->tagLists.singleTags.join(','), single);
    QCOMPARE(reading.config->tagLists.doubleTags.join(','), doubles);
}

// The path in tags-file counts from the folder of the configuration, not from the working
// directory, and is stored with its '..' resolved: deep/er/../tags.txt becomes deep/tags.txt.
void ProjectConfigTest::shouldReadTagsFileFromItsFolder()
{
    QDir(directory.path()).mkpath("deep/er");
    QFile tags(directory.filePath("deep/tags.txt"));
    QVERIFY(tags.open(QIODevice::WriteOnly));
    tags.write("<img>\n<div>,<div>");
    tags.close();
    QFile config(directory.filePath("deep/er/brackwise.toml"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("tags-file = \"../tags.txt\"\n");
    // Closing writes out what is buffered; without it the reading below could find an empty file.
    config.close();
    const ConfigReading reading = readProjectConfig(config.fileName());
    QVERIFY(reading.errors.isEmpty());
    QCOMPARE(reading.config->tagsFile, directory.filePath("deep/tags.txt"));
    // Read as Load reads it: duplicates kept while nothing extends the lists.
    QCOMPARE(reading.config->tagLists.doubleTags, (QStringList{"<div>", "<div>"}));
}

// Printing must give a text that parses to the same configuration and prints the same again. The
// second pattern is \#x once TOML has read it, so its backslash has to be escaped or literally
// quoted on the way out.
void ProjectConfigTest::shouldPrintWhatItReadsBack()
{
    const ConfigReading reading = parseProjectConfig(
        "exclude = [\"a b/\", \"\\\\#x\"]\nrespect-gitignore = false\n[severity]\nunknown-tag = "
        "\"off\"\n",
        directory.filePath("brackwise.toml"));
    QVERIFY(reading.config);
    const QByteArray text = configText(*reading.config);
    QVERIFY2(text.contains("respect-gitignore = false\n"), text);
    // TOML allows either quote for such a string, and the test does not depend on which one is
    // printed.
    QVERIFY2(text.contains("unknown-tag = 'off'\n") || text.contains("unknown-tag = \"off\"\n"),
             text);
    const ConfigReading again = parseProjectConfig(text, directory.filePath("brackwise.toml"));
    QVERIFY(again.errors.isEmpty());
    QCOMPARE(again.config->excludeEntries, reading.config->excludeEntries);
    QCOMPARE(again.config->tagLists.singleTags, reading.config->tagLists.singleTags);
    QCOMPARE(again.config->tagLists.doubleTags, reading.config->tagLists.doubleTags);
    QVERIFY(again.config->severity == reading.config->severity);
    QCOMPARE(configText(*again.config), text);
}

// Starts a QCoreApplication, so no display is needed. The moc file has to be included because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(ProjectConfigTest)
#include "tst_projectconfig.moc"
