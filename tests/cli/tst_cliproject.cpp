/*
 * Runs the brackwise-check program on small trees of files written for the purpose and compares
 * its report, its messages and its exit code with the exact text expected. A data function gives
 * the tree, the arguments and the expected result of each row; the test of the same name builds
 * the tree, runs the program inside it and compares. The baseline tests run the program several
 * times on one tree and edit files in between, so the order of their steps matters. Where git can
 * run, its own answer serves as the reference for which pages are ignored.
 */
#include "checkprocess.h"
#include "externaltool.h"
#include "reportparsing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Files = QMap<QString, QByteArray>; // path in the tree, content
// Needed for Files to be the type of a test data column and to be fetched with QFETCH. The alias
// matters too: written out, the comma in the map's type would split it into two macro arguments.
Q_DECLARE_METATYPE(Files)

namespace {

const QByteArray unclosedDiv = "<div>\n";

// git with no configuration of the machine or the user.
QByteArray runGit(const QString &tree, const QStringList &arguments,
                  const QByteArray &input = QByteArray())
{
    QProcess git;
    // HOME and XDG_CONFIG_HOME are moved because git also looks for a user-wide ignore file below
    // them. A pattern there, say *.html, would change what check-ignore answers and so the result
    // the program is compared with.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", tree + "/.git");
    environment.insert("XDG_CONFIG_HOME", tree + "/.git");
    environment.insert("GIT_CONFIG_NOSYSTEM", "1");
    environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
    git.setProcessEnvironment(environment);
    git.setWorkingDirectory(tree);
    git.start("git", arguments);
    git.write(input);
    // Closing the channel gives git its end of input. Without it, check-ignore --stdin would go on
    // waiting for more paths until the 30 second wait below ran out.
    git.closeWriteChannel();
    git.waitForFinished(30000);
    return git.readAllStandardOutput();
}

// UTF-16LE with its byte-order mark: a text that is decoded before the check.
QByteArray utf16(const QString &text)
{
    // The mark FF FE says that the low byte of each unit comes first, and the loop keeps to that
    // order: '<', U+003C, becomes 3C 00. The high byte is added as an array of length one, so that
    // a zero byte is kept as data. Characters beyond U+FFFF pass as their two surrogate units.
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text)
        bytes += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

// A file that cannot be opened gives the text "(missing)" and not an empty array, so a comparison
// tells a file that was not written from one written empty, and the failure message shows which it
// was.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// brackwise-check in a project: brackwise.toml, ignores, directives in the
// pages, the baseline.
class TestCliProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds the slots by name: it calls the one ending in _data first, then the test once
    // for each row that it added. A test renamed without its data function would run without rows,
    // and its QFETCH would find no columns.
    void shouldApplyTheConfigInForce_data();
    void shouldApplyTheConfigInForce();
    void shouldCarryTheSeverityInForceInEveryFormat_data();
    void shouldCarryTheSeverityInForceInEveryFormat();
    void shouldChooseEachFilesTemplateLanguage_data();
    // The same body serves both tests, since QFETCH looks the columns up by name in the data of
    // the test that is running. The data function of this one must therefore declare the same four
    // columns, with the same types, as shouldApplyTheConfigInForce_data.
    void shouldChooseEachFilesTemplateLanguage() { shouldApplyTheConfigInForce(); }
    void shouldRefuseConfigMistakes_data();
    void shouldRefuseConfigMistakes();
    void shouldSkipWhatGitIgnores();
    void shouldTellIgnoreFilesItCannotRead_data();
    void shouldTellIgnoreFilesItCannotRead();
    void shouldSkipNamedFilesOnlyWhenForced_data();
    void shouldSkipNamedFilesOnlyWhenForced();
    void shouldHideFaultsByDirectives_data();
    void shouldHideFaultsByDirectives();
    void shouldAdoptWithBaselineThenSeeNewFaults();
    void shouldPruneTheBaseline();
    void shouldKeepKindsItDoesNotKnowWhenPruning();
    void shouldRefuseABaselineThatIsNoFileOfTheProject_data();
    void shouldRefuseABaselineThatIsNoFileOfTheProject();
    void shouldMarkSuppressedResultsInSarif();
    void shouldPrintTheConfigInForce_data();
    void shouldPrintTheConfigInForce();

private:
    // Shared by all the tests, which pass it to makeTree and work in the folder that comes back.
    // It is deleted, with what is in it, when the test object is destroyed.
    QTemporaryDir dir;
};

void TestCliProject::shouldApplyTheConfigInForce_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exitCode");

    // The page has one fault of each severity: by default <widget> at 1:1 is an unknown tag, a
    // warning, and <div> at 2:1 is unclosed, an error. A row can so show with one page which of
    // the two a setting touches, and the exit code follows: 1 with an error left, 0 with warnings
    // alone.
    const Files page{{"a.html", "<widget>\n<div>\n"}};
    // Starts from a fresh copy of the page's tree on each call, so the configuration of one row
    // does not reach the next.
    const auto with = [&](const QByteArray &config) {
        Files files = page;
        files.insert("brackwise.toml", config);
        return files;
    };
    QTest::newRow("no brackwise.toml: the built-in lists")
        << page << QStringList{"."}
        << QByteArray("./a.html:1:1: warning: Tag <widget> is in neither tag list.\n"
                      "./a.html:2:1: error: Element <div> is not closed.\n")
        << 1;
    // As a single tag, <widget> is known and needs no end tag either, so neither an unknown-tag
    // nor an unclosed-element fault is left for it.
    QTest::newRow("extend-single-tags makes a tag known")
        << with("extend-single-tags = [\"widget\"]\n") << QStringList{"a.html"}
        << QByteArray("a.html:2:1: error: Element <div> is not closed.\n") << 1;
    // The <div> is there to show that the setting spares only elements such as <li>, whose end tag
    // may be left out, and does not silence unclosed elements as a whole.
    QTest::newRow("allow-omitted-end-tags leaves out the end tags HTML lets one omit")
        << Files{{"a.html", "<ul><li>one<li>two</ul>\n<div>\n"},
                 {"brackwise.toml", "allow-omitted-end-tags = true\n"}}
        << QStringList{"a.html"} << QByteArray("a.html:2:1: error: Element <div> is not closed.\n")
        << 1;
    QTest::newRow("a kind turned off, another turned into a warning")
        << with("[severity]\nunknown-tag = \"off\"\nunclosed-element = \"warning\"\n")
        << QStringList{"a.html"}
        << QByteArray("a.html:2:1: warning: Element <div> is not closed.\n") << 0;
    QTest::newRow("a warning turned into an error fails the run")
        << with("[severity]\nunknown-tag = \"error\"\nunclosed-element = \"off\"\n")
        << QStringList{"a.html"}
        << QByteArray("a.html:1:1: error: Tag <widget> is in neither tag list.\n") << 1;
    // The run starts in the top folder, where there is no lists/tags.txt; the list is found only
    // if the path is taken from conf/. Its first line names the single tags and its second the
    // double ones, so <widget> is known and <div> is reported as unclosed.
    QTest::newRow("tags-file relative to the brackwise.toml")
        << Files{{"site/a.html", "<widget>\n<div>\n"},
                 {"conf/brackwise.toml", "tags-file = \"lists/tags.txt\"\n"},
                 {"conf/lists/tags.txt", "<widget>\n<div>"}}
        << QStringList{"--config", "conf/brackwise.toml", "site"}
        << QByteArray("site/a.html:2:1: error: Element <div> is not closed.\n") << 1;
    // Both pages have the same content, so the difference comes from the configuration alone. The
    // file in pkg/ replaces the one above it and is not merged with it: the "off" for
    // unclosed-element at the top does not reach pkg/in.html, where <div> at column 1 and <widget>
    // at column 6 are both unclosed.
    QTest::newRow("the nearest brackwise.toml for each file")
        << Files{{"brackwise.toml", "[severity]\nunclosed-element = \"off\"\n"},
                 {"top.html", "<div><widget>\n"},
                 {"pkg/brackwise.toml", "extend-double-tags = [\"widget\"]\n"},
                 {"pkg/in.html", "<div><widget>\n"}}
        << QStringList{"top.html", "pkg/in.html"}
        << QByteArray("top.html:1:6: warning: Tag <widget> is in neither tag list.\n"
                      "pkg/in.html:1:1: error: Element <div> is not closed.\n"
                      "pkg/in.html:1:6: error: Element <widget> is not closed.\n")
        << 1;
    QTest::newRow("--no-config reads none")
        << with("[severity]\nunclosed-element = \"off\"\nunknown-tag = \"off\"\n")
        << QStringList{"--no-config", "a.html"}
        << QByteArray("a.html:1:1: warning: Tag <widget> is in neither tag list.\n"
                      "a.html:2:1: error: Element <div> is not closed.\n")
        << 1;
    Files both = with("[severity]\nunknown-tag = \"off\"\n");
    both.insert("default.txt", "<widget>\n<div>");
    QTest::newRow("brackwise.toml wins over default.txt")
        << both << QStringList{"a.html"}
        << QByteArray("a.html:2:1: error: Element <div> is not closed.\n") << 1;
    // The list names only br and p, so <div> is now an unknown tag and is reported as that, not as
    // an unclosed element. Two warnings and no error give exit code 0.
    QTest::newRow("--tags gives the lists, brackwise.toml the rest")
        << Files{{"a.html", "<widget>\n<div>\n"},
                 {"brackwise.toml", "[severity]\nunclosed-element = \"warning\"\n"},
                 {"t.txt", "br\np"}}
        << QStringList{"--tags", "t.txt", "a.html"}
        << QByteArray("a.html:1:1: warning: Tag <widget> is in neither tag list.\n"
                      "a.html:2:1: warning: Tag <div> is in neither tag list.\n")
        << 0;
}

void TestCliProject::shouldApplyTheConfigInForce()
{
    QFETCH(Files, files);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(int, exitCode);
    // That the run finished is checked before anything else, since output and exit code mean
    // nothing otherwise. The output is compared before the exit code: QCOMPARE leaves the test at
    // the first difference, and the differing text tells more than a number.
    const QString tree = makeTree(dir, files);
    const CheckRun run = runCheck(arguments, QByteArray(), tree);
    QVERIFY(run.finished);
    QCOMPARE(run.out, shownTextLines(out));
    QCOMPARE(run.exitCode, exitCode);
}

void TestCliProject::shouldCarryTheSeverityInForceInEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hasColumns");

    for (const char *format : {"json", "sarif", "checkstyle", "github"})
        QTest::newRow(format) << format << true;
    // The report for gitlab is read back without columns, so the expected lines have theirs
    // removed before the comparison.
    QTest::newRow("gitlab") << "gitlab" << false;
}

// A fault kind made a warning, and the warning kind made an error, read back
// from each format as the text output says them.
void TestCliProject::shouldCarryTheSeverityInForceInEveryFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, hasColumns);
    const QString tree =
        makeTree(dir, {{"a.html", "<widget>\n<div>\n"},
                       {"brackwise.toml",
                        "[severity]\nunclosed-element = \"warning\"\nunknown-tag = \"error\"\n"}});

    // The text output is the reference for the other formats, so it is first compared with literal
    // lines. Otherwise a severity wrong in both outputs would pass. Both severities are the
    // reverse of the defaults, so a format that carried the default of a kind would differ.
    const CheckRun text = runCheck({"a.html"}, QByteArray(), tree);
    const CheckRun report = runCheck({"--format", format, "a.html"}, QByteArray(), tree);

    QVERIFY(report.finished);
    QCOMPARE(textLinesOf("text", text.out),
             QStringList({"a.html:1:1: error: Tag <widget> is in neither tag list.",
                          "a.html:2:1: warning: Element <div> is not closed."}));
    const QStringList textLines = textLinesOf("text", text.out);
    QCOMPARE(textLinesOf(format, report.out), hasColumns ? textLines : withoutColumns(textLines));
    // The <widget>, turned into an error, is what fails the run; the unclosed <div> is only a
    // warning here.
    QCOMPARE(report.exitCode, 1);
}

// The same template in files of several names: its language comes from
// --template, the configuration's template table, or the suffix; a folder
// walk takes the files the include lists and the template table ask for.
void TestCliProject::shouldChooseEachFilesTemplateLanguage_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exitCode");

    // Read as a template, the tag is a plain <li> with a conditional attribute, closed properly,
    // and has no fault. Read as HTML, the name of the tag is "li{%", which no list has, so </li>
    // at the end finds nothing open. That closing tag starts at column 37, after 36 characters: 3
    // for "<li", 10 each for the "if" and the attribute, 11 for the "endif", then ">" and "x".
    const QByteArray jinja = "<li{% if a %} class=\"a\"{% endif %}>x</li>\n";
    const QByteArray asHtml = ":1:1: warning: Tag <li{%> is in neither tag list.\n";
    const QByteArray stray = ":1:37: error: Closing tag </li> closes no open element.\n";
    const Files pages{
        {"t.html", jinja}, {"t.j2", jinja}, {"t.vue", "<template>\n<Nav />\n</template>\n"}};
    // All three files are named, but only t.html is reported: the suffixes of the other two are
    // enough for their template syntax to be understood.
    QTest::newRow("by suffix, and an .html file is plain HTML")
        << pages << QStringList{"t.html", "t.j2", "t.vue"}
        << QByteArray("t.html" + asHtml + "t.html" + stray) << 1;
    QTest::newRow("--template for every file")
        << pages << QStringList{"--template", "django", "t.html", "t.j2"} << QByteArray() << 0;
    QTest::newRow("--template html checks a template suffix as plain HTML")
        << pages << QStringList{"--template", "html", "t.j2"}
        << QByteArray("t.j2" + asHtml + "t.j2" + stray) << 1;
    Files configured = pages;
    configured.insert("templates/a.html", jinja);
    configured.insert("brackwise.toml", "[template]\n\"templates/**/*.html\" = \"jinja\"\n"
                                        "\"*.j2\" = \"html\"\n");
    QTest::newRow("the template table, per glob, before the suffix")
        << configured << QStringList{"templates/a.html", "t.j2"}
        << QByteArray("t.j2" + asHtml + "t.j2" + stray) << 1;
    QTest::newRow("a folder walk takes pages alone")
        << pages << QStringList{"--no-config", "."}
        << QByteArray("./t.html" + asHtml + "./t.html" + stray) << 1;
    QTest::newRow("--include adds files to the walk")
        << pages << QStringList{"--no-config", "--include", "*.j2", "--include", "*.vue", "."}
        << QByteArray("./t.html" + asHtml + "./t.html" + stray) << 1;
    Files included = pages;
    included.insert("brackwise.toml", "include = [\"*.vue\"]\n[template]\n\"*.html\" = \"jinja\"\n"
                                      "\"*.j2\" = \"jinja\"\n");
    // Replaces the t.vue of the shared pages by one with a fault, so that its line in the report
    // proves that the walk took the file. The .html file is read as Jinja through the table and is
    // quiet.
    included.insert("t.vue", "<template>\n<b>\n</template>\n");
    QTest::newRow("the include list and the template table add files to the walk")
        << included << QStringList{"."}
        << QByteArray("./t.vue:2:1: error: Element <b> is not closed.\n") << 1;
}

void TestCliProject::shouldRefuseConfigMistakes_data()
{
    // The expected messages hold @DIR@ in place of the folder, which is known only once the tree
    // is made; the test puts the path in. Line and column count from 1 and point at the key or the
    // value at fault: in row "a wrong type" the key and " = " take 21 characters, so the value is
    // at column 22.
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("an unknown key")
        << QByteArray("exclude = []\nrespect-git-ignore = false\n")
        << QByteArray(
               "brackwise-check: @DIR@/brackwise.toml:2:1: unknown key 'respect-git-ignore'\n");
    QTest::newRow("a wrong type")
        << QByteArray("extend-single-tags = \"wbr\"\n")
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:1:22: 'extend-single-tags' must be a "
                      "list of strings\n");
    QTest::newRow("a bad pattern")
        << QByteArray("exclude = [\"\"]\n")
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:1:12: bad pattern '' in 'exclude': a "
                      "pattern must not be blank\n");
    // An empty configuration is the sign for the test to name a file that does not exist with
    // --config, instead of relying on the brackwise.toml of the tree.
    QTest::newRow("a --config file that is not there")
        << QByteArray()
        << "brackwise-check: cannot read '@DIR@/none.toml': " +
               filefixtures::missingFileReason().toUtf8() + '\n';
    // The key has 50001 parts. Part n starts at column 2n - 1, so the 128th is at column 255 and
    // the dot that would open one level more is at 256, the column reported. The parser has to
    // stop there and not descend through the whole key.
    QTest::newRow("a dotted key too deep to parse")
        << QByteArray("a.").repeated(50000) + "b = 1\n"
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:1:256: nested more than 128 levels "
                      "deep (the parts of dotted keys, arrays and inline tables together)\n");
    // The file names itself as its tag list. It has a single line, so the line that should hold
    // the double tags is empty.
    QTest::newRow("a tags-file that is no tag list file")
        << QByteArray("tags-file = \"brackwise.toml\"\n")
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:1:13: 'tags-file': cannot read tag "
                      "list '@DIR@/brackwise.toml': its second line, the double tags, names no "
                      "tag\n");
#ifdef Q_OS_UNIX
    // Reading /dev/zero to its end is impossible, so the refusal has to come from the kind of file
    // and not from its content.
    QTest::newRow("a tags-file that reads without end")
        << QByteArray("tags-file = \"/dev/zero\"\n")
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:1:13: 'tags-file': cannot read tag "
                      "list '/dev/zero': not a regular file but a device\n");
#endif
    QTest::newRow("two mistakes, both said")
        << QByteArray("[severity]\nunknown-tag = \"hint\"\nstray = \"off\"\n")
        << QByteArray("brackwise-check: @DIR@/brackwise.toml:2:15: 'severity.unknown-tag' must be "
                      "\"error\", \"warning\" or \"off\"\n"
                      "brackwise-check: @DIR@/brackwise.toml:3:1: unknown key 'severity.stray': "
                      "not a fault kind\n");
}

void TestCliProject::shouldRefuseConfigMistakes()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, err);
    // The tree gets a brackwise.toml in each row, an empty one when the row is about the missing
    // --config file.
    const QString tree = makeTree(dir, {{"brackwise.toml", config}, {"a.html", "<p></p>"}});
    const QStringList arguments = config.isEmpty()
                                      ? QStringList{"--config", tree + "/none.toml", "a.html"}
                                      : QStringList{"a.html"};
    const CheckRun run = runCheck(arguments, QByteArray(), tree);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // The program prints the path with symbolic links resolved, and the temporary folder may
    // itself lie behind one, so the canonical path is what replaces @DIR@.
    QCOMPARE(run.err, err.replace("@DIR@", QFileInfo(tree).canonicalFilePath().toUtf8()));
}

// The pages the walk checks are those git does not ignore, and the summary
// counts what the rules left out.
void TestCliProject::shouldSkipWhatGitIgnores()
{
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    const Files files{
        {".gitignore", "node_modules/\n/_build/\n*.min.html\n!keep.min.html\n"},
        {"docs/.gitignore", "draft-*.html\n"},
        {"brackwise.toml", "exclude = [\"vendor/\", \"docs/generated/**\"]\n"},
        {"index.html", "<p></p>"},
        {"keep.min.html", "<p></p>"},
        {"app.min.html", "<p></p>"},
        {"node_modules/pkg/readme.html", "<p></p>"},
        {"_build/out.html", "<p></p>"},
        {"src/_build/kept.html", "<p></p>"},
        {"vendor/lib.html", "<p></p>"},
        {"docs/guide.html", "<p></p>"},
        {"docs/draft-one.html", "<p></p>"},
        {"docs/generated/api/x.html", "<p></p>"},
        {"docs/generated.html", "<p></p>"},
    };
    const QString tree = makeTree(dir, files);
    QCOMPARE(runGit(tree, {"init", "-q"}), QByteArray());
    QStringList pages;
    for (const QString &path : files.keys()) {
        if (path.endsWith(".html"))
            pages << path;
    }
    QByteArray input;
    for (const QString &page : pages)
        input += page.toUtf8() + '\n';
    // git with the exclude list as one more .gitignore at the top.
    writeFile(tree + "/.git/info/exclude", "vendor/\ndocs/generated/**\n");
    // Starts with all the pages and takes out each path that git prints as ignored. The empty
    // piece after the last line break is in no set and changes nothing.
    QSet<QString> kept(pages.begin(), pages.end());
    for (const QByteArray &line : runGit(tree, {"check-ignore", "--stdin"}, input).split('\n'))
        kept.remove(QString::fromUtf8(line));
    // Removed before the program runs, so that it can learn about vendor/ and docs/generated only
    // from the exclude list of brackwise.toml, while git had to be told through a file of its own.
    QFile::remove(tree + "/.git/info/exclude");

    const CheckRun run = runCheck({"--format", "checkstyle", "."}, QByteArray(), tree);
    QVERIFY(run.finished);
    QSet<QString> checked;
    const QRegularExpression fileName("<file name=\"\\./([^\"]+)\"");
    for (auto match = fileName.globalMatch(QString::fromUtf8(run.out)); match.hasNext();)
        checked.insert(match.next().captured(1));
    QCOMPARE(checked, kept);
    QCOMPARE(kept.size(), 5);
    // app.min.html, draft-one.html; node_modules, _build, vendor, docs/generated/api.
    QCOMPARE(run.err, QByteArray("0 faults in 5 files, 6 skipped\n"));

    // This replaces the whole file, so the exclude list goes together with the use of .gitignore,
    // and all 11 pages are checked with nothing skipped.
    writeFile(tree + "/brackwise.toml", "respect-gitignore = false\n");
    const CheckRun all = runCheck({"--format", "checkstyle", "."}, QByteArray(), tree);
    QCOMPARE(all.err, QByteArray("0 faults in 11 files\n"));
}

void TestCliProject::shouldTellIgnoreFilesItCannotRead_data()
{
    QTest::addColumn<QString>("kind"); // of site/sub/.gitignore: "link" or "fifo"
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("a link, which git does not follow")
        << "link" << QByteArray("a symbolic link, which git does not follow either");
    QTest::newRow("a FIFO, never waited on")
        << "fifo" << QByteArray("not a regular file but a FIFO");
}

// The pages under it are checked, as git sees them, and the run says why
// the rules were not used.
void TestCliProject::shouldTellIgnoreFilesItCannotRead()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);
    const QString tree = makeTree(
        dir, {{"site/a.html", "<b>\n"}, {"site/sub/b.html", "<b>\n"}, {"rules", "*.html\n"}});
    // An empty folder is all that the test sets up as a repository; git itself is not run here.
    QVERIFY(QDir(tree).mkdir(".git"));
    // The linked file holds "*.html", so following the link would drop site/sub/b.html from the
    // report; its line in the expected output shows that the rules were not used. The FIFO has no
    // writer, so a plain blocking open for reading would hang and the run would not finish.
    const QString gitignore = tree + "/site/sub/.gitignore";
    if (kind == "link")
        QVERIFY(QFile::link(tree + "/rules", gitignore));
    else
        QVERIFY(::mkfifo(QFile::encodeName(gitignore).constData(), 0600) == 0);

    const CheckRun run = runCheck({"site"}, QByteArray(), tree);

    QVERIFY(run.finished);
    // The exit code is 2, not the 1 of a run with faults, although both faults are still reported:
    // an ignore file that could not be read outranks them.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray("site/a.html:1:1: error: Element <b> is not closed.\n"
                                 "site/sub/b.html:1:1: error: Element <b> is not closed.\n"));
    QCOMPARE(run.err, "brackwise-check: cannot read 'site/sub/.gitignore': " + reason +
                          "\n2 faults in 2 files\n");
#else
    QSKIP("links and FIFOs of POSIX");
#endif
}

void TestCliProject::shouldSkipNamedFilesOnlyWhenForced_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("a file named is checked")
        << QStringList{"gen/page.html"} << QByteArray("1 fault in 1 file\n");
    QTest::newRow("--force-exclude leaves it out")
        << QStringList{"--force-exclude", "gen/page.html", "ok.html"}
        << QByteArray("0 faults in 1 file, 1 skipped\n");
    // The pattern "out" matches the folder two levels above the file, so the parents of a named
    // path have to be tested as well as the path itself.
    QTest::newRow("--force-exclude leaves out a file in an ignored folder")
        << QStringList{"--force-exclude", "out/deep/page.html", "ok.html"}
        << QByteArray("0 faults in 1 file, 1 skipped\n");
    // No gen/new.html exists in the tree: the name given for standard input is enough for the
    // exclude list to apply.
    QTest::newRow("standard input named as an excluded file is left out with --force-exclude")
        << QStringList{"--force-exclude", "--stdin-filename", "gen/new.html", "-", "ok.html"}
        << QByteArray("0 faults in 1 file, 1 skipped\n");
    QTest::newRow("and checked without it")
        << QStringList{"--stdin-filename", "gen/new.html", "-", "ok.html"}
        << QByteArray("1 fault in 2 files\n");
    QTest::newRow("--force-exclude leaves out a folder named")
        << QStringList{"--force-exclude", "out", "ok.html"}
        << QByteArray("0 faults in 1 file, 1 skipped\n");
}

void TestCliProject::shouldSkipNamedFilesOnlyWhenForced()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    const QString tree = makeTree(dir, {{"brackwise.toml", "exclude = [\"gen/\", \"out\"]\n"},
                                        {"gen/page.html", "<div>"},
                                        {"out/deep/page.html", "<div>"},
                                        {"ok.html", "<p></p>"}});
    // Each row gets the same faulty "<div>" on standard input, but it matters only to the two rows
    // that name "-". In the last of these it is the one fault in 2 files, ok.html being without
    // any.
    const CheckRun run = runCheck(arguments, "<div>", tree);
    QVERIFY(run.finished);
    QCOMPARE(run.err, err);
}

void TestCliProject::shouldHideFaultsByDirectives_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");

    const QByteArray page = "<!-- brackwise-disable-next-line unclosed-element -- legacy -->\n"
                            "<div>\n"
                            "<!-- brackwise-disable-line -->\n"
                            "<widget>\n";
    QTest::newRow("a directive hides, an unused one is quiet")
        << page << QStringList()
        << QByteArray("-:4:1: warning: Tag <widget> is in neither tag list.\n");
    QTest::newRow("--report-unused-directives names the unused one")
        << page << QStringList{"--report-unused-directives"}
        << QByteArray("-:3:1: warning: Directive brackwise-disable-line hides no fault.\n"
                      "-:4:1: warning: Tag <widget> is in neither tag list.\n");
    // The kind has an "s" too many. The <div> stays reported, and the warning points at the
    // comment itself, at column 6 after the five characters of the tag.
    QTest::newRow("a misspelt kind is reported and hides nothing")
        << QByteArray("<div><!-- brackwise-disable-line unclosed-elements -->\n") << QStringList()
        << QByteArray("-:1:1: error: Element <div> is not closed.\n"
                      "-:1:6: warning: 'unclosed-elements' is neither a directive nor a fault "
                      "kind; the comment hides nothing.\n");
    // The comment would hide every fault of the file if it counted as a directive, but here it is
    // the fault.
    QTest::newRow("an unclosed comment is never hidden")
        << QByteArray("<!-- brackwise-disable-file\n") << QStringList()
        << QByteArray("-:1:1: error: Comment is not closed.\n");
    QTest::newRow("the same in decoded text: UTF-16 input")
        << utf16("<div><!-- brackwise-disable-line -->\n<b>") << QStringList()
        << QByteArray("-:2:1: error: Element <b> is not closed.\n");
}

void TestCliProject::shouldHideFaultsByDirectives()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    const QString tree = makeTree(dir, {});
    // No file is named in the arguments, so the page goes in through standard input and its faults
    // are reported under the name "-".
    const CheckRun run = runCheck(arguments, page, tree);
    QVERIFY(run.finished);
    QCOMPARE(run.out, out);
}

// From legacy faults to a green run in one command, then every new fault of a
// kind shows all of that kind.
void TestCliProject::shouldAdoptWithBaselineThenSeeNewFaults()
{
    // Four faults in two files: two unclosed <div> and an unknown <widget> in a.html, a stray </p>
    // in b.html. The clean page is counted as checked but gets no entry in the baseline.
    const QString tree = makeTree(dir, {{"brackwise.toml", ""},
                                        {"site/a.html", "<div>\n<div>\n<widget>\n"},
                                        {"site/b.html", "</p>\n"},
                                        {"site/clean.html", "<p></p>\n"}});
    const CheckRun before = runCheck({"site"}, QByteArray(), tree);
    QCOMPARE(before.exitCode, 1);

    const CheckRun adopt = runCheck({"--suppress-all", "site"}, QByteArray(), tree);
    QCOMPARE(adopt.exitCode, 0);
    QCOMPARE(adopt.out, QByteArray());
    QCOMPARE(adopt.err, "brackwise-check: wrote 4 faults of 2 files to the baseline '" +
                            QFileInfo(tree).canonicalFilePath().toUtf8() +
                            "/brackwise-suppressions.json'\n0 faults in 3 files\n");
    // Compared byte for byte, which also fixes the order of files and kinds and the indentation.
    // An entry is only a count for a file and a kind, without line numbers; this is why moving a
    // fault to another line does not make it new.
    QCOMPARE(readFile(tree + "/brackwise-suppressions.json"),
             QByteArray("{\n"
                        "    \"site/a.html\": {\n"
                        "        \"unclosed-element\": {\n"
                        "            \"count\": 2\n"
                        "        },\n"
                        "        \"unknown-tag\": {\n"
                        "            \"count\": 1\n"
                        "        }\n"
                        "    },\n"
                        "    \"site/b.html\": {\n"
                        "        \"stray-closing-tag\": {\n"
                        "            \"count\": 1\n"
                        "        }\n"
                        "    }\n"
                        "}\n"));
    QCOMPARE(runCheck({"site"}, QByteArray(), tree).exitCode, 0);

    // Edits elsewhere keep it valid; one more fault of a kind shows them all.
    writeFile(tree + "/site/a.html", "<p>new text</p>\n<div>\n<div>\n<widget>\n<div>\n");
    const CheckRun after = runCheck({"site"}, QByteArray(), tree);
    QCOMPARE(after.exitCode, 1);
    QCOMPARE(after.out, shownTextLines("site/a.html:2:1: error: Element <div> is not closed.\n"
                                       "site/a.html:3:1: error: Element <div> is not closed.\n"
                                       "site/a.html:5:1: error: Element <div> is not closed.\n"));

    // Another baseline file for the same run.
    const CheckRun elsewhere = runCheck(
        {"--suppress-all", "--suppressions-location", "other.json", "site"}, QByteArray(), tree);
    QCOMPARE(elsewhere.exitCode, 0);
    // The 3 is the number of unclosed <div> after the edit, so the other file was filled from the
    // present faults and not copied from the first baseline. The run below has to name the
    // location again to use it.
    QVERIFY(readFile(tree + "/other.json").contains("\"count\": 3"));
    QCOMPARE(
        runCheck({"--suppressions-location", "other.json", "site"}, QByteArray(), tree).exitCode,
        0);
}

void TestCliProject::shouldPruneTheBaseline()
{
    const QString tree = makeTree(
        dir, {{"brackwise.toml", ""}, {"a.html", "<div>\n<div>\n"}, {"old.html", "<widget>\n"}});
    QCOMPARE(runCheck({"--suppress-all", "."}, QByteArray(), tree).exitCode, 0);
    // One fault fixed, one file renamed.
    writeFile(tree + "/a.html", "<div>\n");
    // The baseline goes by path, so the entry for old.html does not cover the same content under
    // its new name, and the warning comes back. The single <div> left in a.html is within its
    // count of 2 and stays hidden.
    QVERIFY(QFile::rename(tree + "/old.html", tree + "/new.html"));
    const CheckRun renamed = runCheck({"."}, QByteArray(), tree);
    QCOMPARE(renamed.out,
             shownTextLines("./new.html:1:1: warning: Tag <widget> is in neither tag list.\n"));

    // Pruning lowers a.html from 2 to 1 and drops old.html, which is gone, but adds no entry for
    // new.html. That page's fault is still shown, and being a warning it leaves the exit code at
    // 0.
    const CheckRun prune = runCheck({"--prune-suppressions", "."}, QByteArray(), tree);
    QCOMPARE(prune.exitCode, 0);
    QCOMPARE(readFile(tree + "/brackwise-suppressions.json"),
             QByteArray("{\n"
                        "    \"a.html\": {\n"
                        "        \"unclosed-element\": {\n"
                        "            \"count\": 1\n"
                        "        }\n"
                        "    }\n"
                        "}\n"));
    // Pruning never raises a count: the second fault is new again.
    writeFile(tree + "/a.html", "<div>\n<div>\n");
    QCOMPARE(runCheck({"."}, QByteArray(), tree).out,
             shownTextLines("./a.html:1:1: error: Element <div> is not closed.\n"
                            "./a.html:2:1: error: Element <div> is not closed.\n"
                            "./new.html:1:1: warning: Tag <widget> is in neither tag list.\n"));
}

// A misspelt kind loses no count: it is kept as written, and said.
void TestCliProject::shouldKeepKindsItDoesNotKnowWhenPruning()
{
    // The second kind is misspelt on purpose and differs from the first by one letter. Only the
    // first can be compared with the page, where one <div> is left of the two counted.
    const QByteArray baseline = "{\n"
                                "    \"a.html\": {\n"
                                "        \"unclosed-element\": {\n"
                                "            \"count\": 2\n"
                                "        },\n"
                                "        \"unclosed-elemnt\": {\n"
                                "            \"count\": 3\n"
                                "        }\n"
                                "    }\n"
                                "}\n";
    const QString tree = makeTree(
        dir,
        {{"brackwise.toml", ""}, {"a.html", "<div>\n"}, {"brackwise-suppressions.json", baseline}});

    const CheckRun prune = runCheck({"--prune-suppressions", "a.html"}, QByteArray(), tree);

    QCOMPARE(prune.exitCode, 0);
    QCOMPARE(prune.err, "brackwise-check: kept the count of 'unclosed-elemnt' for 'a.html' in '" +
                            QFileInfo(tree).canonicalFilePath().toUtf8() +
                            "/brackwise-suppressions.json': no fault kind has that name\n"
                            "0 faults in 1 file\n");
    // The expected file is the old one with a single number changed. The replacement works on a
    // copy because the baseline is constant, and "\"count\": 2" occurs only once in it, so the 3
    // of the unknown kind is untouched.
    QCOMPARE(readFile(tree + "/brackwise-suppressions.json"),
             QByteArray(baseline).replace("\"count\": 2", "\"count\": 1"));
}

void TestCliProject::shouldRefuseABaselineThatIsNoFileOfTheProject_data()
{
    QTest::addColumn<QString>("target"); // of the link brackwise-suppressions.json
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");

    // A link's relative target is taken from the folder of the link, so "../outside" leads out of
    // project/ into the folder beside it. The dangling link matters because writing through it
    // would create the file there. The FIFO lies within the project, passes the rule about the
    // folder and is refused for its kind instead.
    const QByteArray outside = "outside its folder: a baseline is the project's own";
    QTest::newRow("a link out of the project, written by --suppress-all")
        << "../outside/settings.json" << QStringList{"--suppress-all", "a.html"} << outside;
    QTest::newRow("a link out of the project, read")
        << "../outside/settings.json" << QStringList{"a.html"} << outside;
    QTest::newRow("a dangling link out of the project, written by --suppress-all")
        << "../outside/none.json" << QStringList{"--suppress-all", "a.html"} << outside;
    QTest::newRow("a device that never ends") << "/dev/zero" << QStringList{"a.html"} << outside;
    QTest::newRow("a FIFO in the project, never waited on")
        << "baseline.fifo" << QStringList{"a.html"} << QByteArray("not a regular file but a FIFO");
}

void TestCliProject::shouldRefuseABaselineThatIsNoFileOfTheProject()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, target);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    const QString top = makeTree(dir, {{"outside/settings.json", "{}\n"},
                                       {"project/brackwise.toml", ""},
                                       {"project/a.html", "<div>\n"}});
    const QString tree = top + "/project";
    QVERIFY(::mkfifo(QFile::encodeName(tree + "/baseline.fifo").constData(), 0600) == 0);
    QVERIFY(QFile::link(target, tree + "/brackwise-suppressions.json"));
    // Taken before the run and compared after it: a settings.json changed through the link, or a
    // none.json created, would show as a difference.
    const QMap<QString, QByteArray> before = filefixtures::snapshot(top + "/outside");

    const CheckRun run = runCheck(arguments, QByteArray(), tree);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith("brackwise-check: "), run.err.constData());
    QVERIFY2(run.err.contains(reason), run.err.constData());
    // One line and no more: the run stops at the refusal, without the summary that would follow a
    // check.
    QCOMPARE(run.err.count('\n'), 1);
    QCOMPARE(filefixtures::snapshot(top + "/outside"), before);
#else
    QSKIP("symbolic links and FIFOs of POSIX");
#endif
}

void TestCliProject::shouldMarkSuppressedResultsInSarif()
{
    const QString tree = makeTree(
        dir, {{"brackwise.toml", ""},
              {"a.html", "<div>\n<widget><!-- brackwise-disable-line -- vendor widget -->\n"}});
    // The baseline takes in only the <div>, as the directive already hides the <widget>. Each of
    // the two faults is thus suppressed in its own way, which the SARIF below must tell apart.
    QCOMPARE(runCheck({"--suppress-all", "a.html"}, QByteArray(), tree).exitCode, 0);
    const CheckRun plain = runCheck({"--format", "sarif", "a.html"}, QByteArray(), tree);
    const auto results = [](const QByteArray &log) {
        return QJsonDocument::fromJson(log)
            .object()["runs"]
            .toArray()[0]
            .toObject()["results"]
            .toArray();
    };
    QCOMPARE(results(plain.out).size(), 0);
    const CheckRun marked =
        runCheck({"--format", "sarif", "--include-suppressed", "a.html"}, QByteArray(), tree);
    QCOMPARE(marked.exitCode, 0);
    QStringList found;
    for (const QJsonValue &value : results(marked.out)) {
        const QJsonObject suppression = value["suppressions"].toArray()[0].toObject();
        found << value["ruleId"].toString() + " " + suppression["kind"].toString() + " " +
                     suppression["justification"].toString();
    }
    // A fault hidden by the baseline is "external" and has no justification, hence the space at
    // the end; one hidden by a directive is "inSource" and carries the reason written after "--".
    // The parentheses round the list keep its comma from splitting the macro's arguments.
    QCOMPARE(found,
             (QStringList{"unclosed-element external ", "unknown-tag inSource vendor widget"}));
    // Without --format sarif the option is refused as a usage mistake, with exit code 2.
    const CheckRun refused = runCheck({"--include-suppressed", "a.html"}, QByteArray(), tree);
    QCOMPARE(refused.exitCode, 2);
}

void TestCliProject::shouldPrintTheConfigInForce_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("the nearest file, default.txt set aside")
        << Files{{"brackwise.toml", "exclude = [\"gen/\"]\n[severity]\nunknown-tag = \"off\"\n"},
                 {"default.txt", "<x>\n<y>"},
                 {"docs/a.html", ""}}
        << "docs/a.html"
        << QStringList{"# The configuration in force for docs/a.html: @DIR@/brackwise.toml",
                       "# default.txt of the current directory is not read: brackwise.toml wins "
                       "over it.",
                       "exclude = [ 'gen/' ]", "unknown-tag = 'off'", "respect-gitignore = true"};
    QTest::newRow("none: the defaults with default.txt")
        << Files{{"default.txt", "<x>\n<y>"}, {"a.html", ""}} << "a.html"
        << QStringList{"# No brackwise.toml is in force for a.html: these are the defaults.",
                       "# The tag lists are the built-in ones merged with default.txt of the "
                       "current directory.",
                       "unknown-tag = 'warning'"};
    // The tag with an apostrophe is expected in double quotes because a TOML string in single
    // quotes cannot contain one; printed like the others, the file could not be read back.
    QTest::newRow("the tags of the project marked apart, a quote in one")
        << Files{{"brackwise.toml", "extend-double-tags = [\"widget\", \"it's\"]\n"},
                 {"a.html", ""}}
        << "a.html"
        << QStringList{"    '<widget>', # brackwise.toml", "    \"<it's>\", # brackwise.toml",
                       "    '<div>', # built-in", "    '<br>', # built-in"};
}

// Each line it should show is there, and the file it prints, used as the
// brackwise.toml, gives the same tag lists.
void TestCliProject::shouldPrintTheConfigInForce()
{
    QFETCH(Files, files);
    QFETCH(QString, path);
    QFETCH(QStringList, lines);
    const QString tree = makeTree(dir, files);
    const CheckRun run = runCheck({"--print-config", path}, QByteArray(), tree);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    // Each line is copied, since @DIR@ is replaced in it. The line break added for the search ties
    // the match to the end of a line, so a value followed by anything more does not pass.
    for (QString line : lines) {
        line.replace("@DIR@", QFileInfo(tree).canonicalFilePath());
        QVERIFY2(out.contains(line + "\n"), qPrintable(line + "\nnot in\n" + out));
    }
    // The name printed.toml keeps the file from being picked up as the project's configuration:
    // the first run below still uses what the tree had, and only the second, through --config,
    // uses the printed one. The empty error output shows that it was parsed without complaint.
    QVERIFY(writeFile(tree + "/printed.toml", run.out));
    const CheckRun lists = runCheck({"--print-tags"}, QByteArray(), tree);
    const CheckRun printedLists =
        runCheck({"--config", "printed.toml", "--print-tags"}, QByteArray(), tree);
    QCOMPARE(printedLists.err, QByteArray());
    QCOMPARE(printedLists.out, lists.out);
}

// Provides a main function with an application object that needs no display. The include after it
// brings in the meta-object code of the class, which has to be compiled here because the class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliProject)
#include "tst_cliproject.moc"
