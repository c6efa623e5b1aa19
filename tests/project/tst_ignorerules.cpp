/*
 * Compares the project's ignore rules with git itself. Trees are built in temporary folders, git
 * check-ignore names the ignored pages, and the rules must give the same set in two ways: by a
 * walk that enters folders in turn, and by asking for each page alone. The same comparison serves
 * .gitignore files and the exclude list. Other tests cover ignore files that cannot be read,
 * patterns that are refused, and the search for the repository. Tests that need git are skipped
 * where gitCannotRunHere() says so.
 */
#include "checkprocess.h"
#include "externaltool.h"
#include "ignorerules.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Files = QMap<QString, QByteArray>; // path in the tree, content
// The alias is needed, not just handy: the comma in QMap<QString, QByteArray> would split the
// macro's argument in two.
Q_DECLARE_METATYPE(Files)

namespace {

// git with no configuration of the machine or the user, so that only the
// tree's own files say what is ignored.
QProcessEnvironment isolatedGit(const QString &home)
{
    // Starts from the system's environment so that PATH still leads to git.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // git looks for the user's settings and the user's ignore file under these two folders, and
    // home is a fresh temporary one in each test.
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home);
    environment.insert("GIT_CONFIG_NOSYSTEM", "1");
    environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
    return environment;
}

// Returns standard output alone. The exit code is not looked at: check-ignore ends with 1 when no
// path is ignored, which is a normal answer here.
QByteArray runGit(const QString &tree, const QString &home, const QStringList &arguments,
                  const QByteArray &input = QByteArray())
{
    QProcess git;
    git.setProcessEnvironment(isolatedGit(home));
    git.setWorkingDirectory(tree);
    git.start("git", arguments);
    git.write(input);
    // check-ignore --stdin reads until its input ends; without this the wait below would run into
    // its limit.
    git.closeWriteChannel();
    // On a timeout the text stands in for the output. ignoredByGit then takes it for a path, which
    // is no page of a tree, so the comparison fails.
    if (!git.waitForFinished(30000))
        return "git did not finish";
    return git.readAllStandardOutput();
}

// With -q, git init prints nothing, so output such as runGit's timeout text means failure. The
// folder is made first because git runs inside it.
bool initRepository(const QString &tree, const QString &home)
{
    QDir().mkpath(tree);
    return runGit(tree, home, {"init", "-q"}).isEmpty();
}

// The files that git check-ignore reports as ignored, relative to the tree.
QSet<QString> ignoredByGit(const QString &tree, const QString &home, const QStringList &files)
{
    // -z separates paths by NUL on input and output, so names with spaces at the end or quotes
    // pass through unchanged.
    QByteArray input;
    for (const QString &file : files)
        input += QFile::encodeName(file) + '\0';
    const QByteArray output = runGit(tree, home, {"check-ignore", "-z", "--stdin"}, input);
    QSet<QString> ignored;
    // The output ends in a NUL, which makes the last part of the split empty; with no ignored path
    // the single part is empty too.
    for (const QByteArray &path : output.split('\0')) {
        if (!path.isEmpty())
            ignored.insert(QFile::decodeName(path));
    }
    return ignored;
}

// The path form the rules are given here: absolute, without '..' or a slash at the end, in the
// file system's encoding. Links are not resolved.
QByteArray absolute(const QString &path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// A walk as brackwise-check makes one: every folder entered in turn, ignored
// folders never entered. Collects the files it keeps, relative to the top.
void walk(IgnoreStack &stack, const QString &top, const QString &directory,
          const IgnoreRules *exclude, bool useGitignore, QSet<QString> &kept)
{
    const QByteArray folder = absolute(directory);
    QString error;
    // Adds the rules of this folder before its entries are judged. Each enter needs the leave() at
    // the end, on the same level of the recursion.
    stack.enter(folder, QFileInfo::exists(directory + "/.gitignore"), error);
    // Hidden is needed for names that start with a dot; without NoDotAndDotDot the walk would go
    // back into its own folder and its parent.
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QByteArray name = QFile::encodeName(entry.fileName());
        if (name == ".git")
            continue;
        // Skipping an ignored folder here, before the recursion, is what keeps a '!' pattern from
        // bringing back a file inside it.
        if (stack.isIgnored(folder + '/' + name, name, entry.isDir(), exclude, useGitignore))
            continue;
        if (entry.isDir())
            walk(stack, top, entry.filePath(), exclude, useGitignore, kept);
        else
            kept.insert(QDir(top).relativeFilePath(entry.filePath()));
    }
    // Takes this folder's rules off again, so that they do not reach its siblings.
    stack.leave();
}

// The pages ignored by a walk over the tree and by asking for each page alone.
struct Verdicts
{
    QSet<QString> walked;
    QSet<QString> oneByOne;
};

// Gathers both answers for the pages. exclude may be null, for no exclude list. The walk yields
// the files it keeps, so a page counts as ignored by it when it is not among them.
Verdicts ignoredByRules(const QString &tree, const QStringList &pages, bool respectGitignore,
                        const IgnoreRules *exclude)
{
    IgnoreStack stack(findRepository(absolute(tree)));
    QSet<QString> kept;
    walk(stack, tree, tree, exclude, respectGitignore, kept);
    Verdicts verdicts;
    for (const QString &page : pages) {
        if (!kept.contains(page))
            verdicts.walked.insert(page);
        QVector<UnreadableFile> unreadable;
        if (isPathIgnored(absolute(tree + "/" + page), false, respectGitignore, exclude,
                          unreadable))
            verdicts.oneByOne.insert(page);
    }
    return verdicts;
}

// The files of a row without those that hold rules: .gitignore at any depth, and what lies under
// .git/.
QStringList pagesOf(const Files &files)
{
    QStringList pages;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString name = QFileInfo(it.key()).fileName();
        if (name != ".gitignore" && !it.key().startsWith(".git/"))
            pages.append(it.key());
    }
    return pages;
}

} // namespace

class IgnoreRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldIgnoreWhatGitIgnores_data();
    void shouldIgnoreWhatGitIgnores();
    void shouldTellIgnoreFilesItCannotRead_data();
    void shouldTellIgnoreFilesItCannotRead();
    void shouldExcludeAsGitIgnores_data();
    void shouldExcludeAsGitIgnores();
    void shouldRejectBadExcludePatterns_data();
    void shouldRejectBadExcludePatterns();
    void shouldFindTheRepository();
};

void IgnoreRulesTest::shouldIgnoreWhatGitIgnores_data()
{
    QTest::addColumn<Files>("files");
    const QByteArray page = "<p>x</p>";
    // Builds one row: first the ignore files with their content, then the pages, which share one
    // content because only their paths matter.
    const auto tree = [&](std::initializer_list<std::pair<const char *, QByteArray>> ignores,
                          std::initializer_list<const char *> pages) {
        Files files;
        for (const auto &ignore : ignores)
            files.insert(ignore.first, ignore.second);
        for (const char *path : pages)
            files.insert(path, page);
        return files;
    };

    // 'build' has to match a whole name: it covers build/ and d/build/, but not d/buildx.html.
    QTest::newRow("a name without '/' matches at every depth") << tree(
        {{".gitignore", "*.log.html\nbuild\n"}}, {"a.log.html", "d/b.log.html", "build/x.html",
                                                  "d/build/y.html", "d/buildx.html", "keep.html"});
    QTest::newRow("a leading '/' anchors to the folder of the file")
        << tree({{".gitignore", "/top.html\n"}}, {"top.html", "d/top.html"});
    QTest::newRow("a '/' inside anchors too")
        << tree({{".gitignore", "d/x.html\n"}}, {"d/x.html", "e/d/x.html", "x.html"});
    // d/out is a file, so the pattern for folders leaves it alone, while out/ and e/out/ match.
    QTest::newRow("a trailing '/' matches folders only") << tree(
        {{".gitignore", "out/\n"}}, {"out/a.html", "d/out", "d/out2/b.html", "e/out/c.html"});
    QTest::newRow("'*' and '?' stop at '/'")
        << tree({{".gitignore", "d/*.html\nq/?.htm\n"}},
                {"d/a.html", "d/e/f.html", "q/a.htm", "q/ab.htm", "q/e/a.htm"});
    QTest::newRow("'**/' leads, '/**' ends, '/**/' spans folders")
        << tree({{".gitignore", "**/gen/*.html\na/**/z.html\nlogs/**\n"}},
                {"gen/x.html", "p/q/gen/y.html", "gen/sub/y.html", "a/z.html", "a/b/c/z.html",
                 "b/a/z.html", "logs/one.html", "logs/deep/two.html", "logs.html"});
    // Without a '/' the pattern is held against single names: ab.html matches, but in a/b.html the
    // name is b.html, which does not start with 'a'.
    QTest::newRow("'**' inside a name is one '*'") << tree(
        {{".gitignore", "a**b.html\n"}}, {"ab.html", "axxb.html", "a/b.html", "a/x/b.html"});
    // keep-not.html matches all three lines and the last one ignores it; keep.html matches the
    // first two and is taken back by the second.
    QTest::newRow("'!' includes again, the last matching line decides")
        << tree({{".gitignore", "*.html\n!keep*.html\nkeep-not.html\n"}},
                {"a.html", "keep.html", "d/keep2.html", "keep-not.html"});
    QTest::newRow("no file comes back from an ignored folder")
        << tree({{".gitignore", "vendor/\n!vendor/keep.html\n!keep.html\n"}},
                {"vendor/keep.html", "vendor/x.html", "keep.html"});
    QTest::newRow("the contents of a folder ignored, one subfolder taken back")
        << tree({{".gitignore", "/dist/*\n!/dist/keep/\n"}},
                {"dist/a.html", "dist/keep/b.html", "dist/other/c.html"});
    QTest::newRow("a deeper .gitignore overrides a shallower one")
        << tree({{".gitignore", "*.html\n"}, {"sub/.gitignore", "!page.html\n"}},
                {"page.html", "sub/page.html", "sub/other.html", "sub/deeper/page.html"});
    QTest::newRow("a nested .gitignore anchors to its own folder")
        << tree({{"sub/.gitignore", "/x.html\ny/z.html\n"}},
                {"x.html", "sub/x.html", "sub/in/x.html", "sub/y/z.html", "y/z.html"});
    // secret-ok.html matches the pattern in info/exclude, but the '!' line in .gitignore ranks
    // higher and wins.
    QTest::newRow(".git/info/exclude counts, below every .gitignore")
        << tree({{".git/info/exclude", "secret*.html\n"}, {".gitignore", "!secret-ok.html\n"}},
                {"secret.html", "d/secret2.html", "secret-ok.html", "open.html"});
    // In the file itself the escapes are single backslashes. Plain spaces at the end are dropped,
    // so 'space.html' matches; the escaped one is kept, so 'trail ' is ignored and 'trail' is not.
    QTest::newRow("comments, blank lines, escapes and trailing spaces")
        << tree({{".gitignore", "# comment.html\n\n\\#hash.html\n\\!bang.html\nspace.html   \n"
                                "trail\\ \n"}},
                {"# comment.html", "#hash.html", "!bang.html", "space.html", "trail ", "trail"});
    // Each pattern has one page that matches and one that does not: a and d, zy and xy, 7up and
    // up7, nn and pn.
    QTest::newRow("character classes, ranges and names") << tree(
        {{".gitignore", "[abc].html\n[!x]y.html\n[[:digit:]]*.html\n[m-o]n.html\n"}},
        {"a.html", "d.html", "xy.html", "zy.html", "7up.html", "up7.html", "nn.html", "pn.html"});
    QTest::newRow("CRLF line ends and no line end at the end")
        << tree({{".gitignore", "one.html\r\ntwo.html"}}, {"one.html", "two.html", "three.html"});
    // The '!*' inside node_modules would take everything back, but it has no effect since the
    // folder is never entered.
    QTest::newRow("a folder ignored by name is not entered")
        << tree({{".gitignore", "node_modules\n"}, {"node_modules/.gitignore", "!*\n"}},
                {"node_modules/pkg/index.html", "src/node_modules/x.html", "src/index.html"});
}

void IgnoreRulesTest::shouldIgnoreWhatGitIgnores()
{
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    QFETCH(Files, files);
    QTemporaryDir home;
    QTemporaryDir directory;
    const QString tree = directory.path() + "/tree";
    // The repository comes first, so that a row's own .git/info/exclude is written into a finished
    // .git folder.
    QVERIFY(initRepository(tree, home.path()));
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeFile(tree + "/" + it.key(), it.value()));
    const QStringList pages = pagesOf(files);
    const QSet<QString> byGit = ignoredByGit(tree, home.path(), pages);
    // Two empty sets would compare equal, so each row must contain at least one page that git
    // ignores.
    QVERIFY2(!byGit.isEmpty(), "git ignores nothing: the row shows nothing");

    const Verdicts verdicts = ignoredByRules(tree, pages, true, nullptr);
    QCOMPARE(verdicts.walked, byGit);
    QCOMPARE(verdicts.oneByOne, byGit);
}

// For a .gitignore the link itself is the reason, whatever it points to. .git/info/exclude may be
// a link, so there the kind of its target is named.
void IgnoreRulesTest::shouldTellIgnoreFilesItCannotRead_data()
{
    QTest::addColumn<QString>("special"); // the ignore file, relative to the tree
    QTest::addColumn<QString>("kind");    // "link", "fifo" or "device link"
    QTest::addColumn<QString>("reason");

    QTest::newRow("a .gitignore that is a link, not followed, as git does not")
        << "sub/.gitignore"
        << "link"
        << "a symbolic link, which git does not follow either";
    QTest::newRow("a .gitignore that links to a device that never ends")
        << "sub/.gitignore"
        << "device link"
        << "a symbolic link, which git does not follow either";
    QTest::newRow("a .gitignore that is a FIFO, never waited on")
        << "sub/.gitignore"
        << "fifo"
        << "not a regular file but a FIFO";
    QTest::newRow(".git/info/exclude as a FIFO, never waited on")
        << ".git/info/exclude"
        << "fifo"
        << "not a regular file but a FIFO";
    QTest::newRow(".git/info/exclude linked to a device that never ends")
        << ".git/info/exclude"
        << "device link"
        << "not a regular file but a device";
}

// Such a file adds no rule, and says why, in a walk and for a page alone.
// git agrees on the link: it does not follow it.
void IgnoreRulesTest::shouldTellIgnoreFilesItCannotRead()
{
#ifdef Q_OS_UNIX
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    QFETCH(QString, special);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QTemporaryDir directory;
    const QString tree = directory.path() + "/tree";
    QVERIFY(initRepository(tree, home.path()));
    QVERIFY(writeFile(tree + "/sub/a.html", "<p>"));
    // The link's target would ignore a.html, so the checks below fail if the link is followed
    // after all.
    QVERIFY(writeFile(tree + "/rules", "a.html\n"));
    const QString fileName = tree + "/" + special;
    // The name must be free, as neither link() nor mkfifo() replaces a file, and git init may have
    // put an info/exclude there.
    QFile::remove(fileName);
    if (kind == "link")
        QVERIFY(QFile::link(tree + "/rules", fileName));
    else if (kind == "device link")
        QVERIFY(QFile::link("/dev/zero", fileName));
    else
        QVERIFY(::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0);
    // The empty set is git's answer that the page is not ignored; git is asked about the plain
    // link alone.
    if (kind == "link")
        QCOMPARE(ignoredByGit(tree, home.path(), {"sub/a.html"}), QSet<QString>());

    IgnoreStack stack(findRepository(absolute(tree)));
    // Collects the message for info/exclude and those of both folders. Just one source is
    // unreadable in a row, so the sum must equal that single reason.
    QString walkError = stack.excludeFileError();
    for (const char *folder : {"", "/sub"}) {
        const QFileInfo gitignore(tree + folder + "/.gitignore");
        QString error;
        // exists() looks at a link's target, so isSymLink() is asked as well to count a link that
        // leads nowhere. There is no leave() here: the stack must still stand in sub when a.html
        // is judged below.
        stack.enter(absolute(tree + folder), gitignore.exists() || gitignore.isSymLink(), error);
        walkError += error;
    }
    QVector<UnreadableFile> unreadable;
    const bool ignoredAlone =
        isPathIgnored(absolute(tree + "/sub/a.html"), false, true, nullptr, unreadable);

    QCOMPARE(walkError, reason);
    QVERIFY(!stack.isIgnored(absolute(tree + "/sub/a.html"), "a.html", false, nullptr, true));
    QVERIFY(!ignoredAlone);
    // Asking for one page reports the file once, by its absolute path and with the same reason as
    // the walk.
    QCOMPARE(unreadable.size(), 1);
    QCOMPARE(unreadable.first().fileName, QFileInfo(fileName).absoluteFilePath());
    QCOMPARE(unreadable.first().reason, reason);
#else
    QSKIP("links and FIFOs of POSIX");
#endif
}

void IgnoreRulesTest::shouldExcludeAsGitIgnores_data()
{
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QStringList>("pages");

    QTest::newRow("folders by name, anchored paths and negation")
        << QStringList{"_build/", "/generated/*.html", "*.min.html", "!keep.min.html"}
        << QStringList{
               "_build/a.html", "docs/_build/b.html", "generated/c.html", "docs/generated/d.html",
               "x.min.html",    "keep.min.html",      "index.html"};
    QTest::newRow("'**' patterns")
        << QStringList{"**/fixtures/**", "legacy/**/*.htm"}
        << QStringList{"fixtures/a.html", "t/fixtures/deep/b.html", "legacy/a/b/c.htm",
                       "legacy/c.htm",    "legacy/c.html",          "other/legacy/d.htm"};
}

// The exclude list read as the top .gitignore of a tree would be, with
// .gitignore files turned off.
void IgnoreRulesTest::shouldExcludeAsGitIgnores()
{
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, pages);
    QTemporaryDir home;
    QTemporaryDir directory;
    const QString tree = directory.path() + "/tree";
    QVERIFY(initRepository(tree, home.path()));
    // Gives git the same patterns as a file; the rules under test get them as a list instead.
    QVERIFY(writeFile(tree + "/.gitignore", patterns.join('\n').toUtf8()));
    for (const QString &page : pages)
        QVERIFY(writeFile(tree + "/" + page, "<p>"));
    const QSet<QString> byGit = ignoredByGit(tree, home.path(), pages);

    QVector<IgnorePattern> excluded;
    for (const QString &entry : patterns) {
        QString error;
        const std::optional<IgnorePattern> pattern = IgnorePattern::fromEntry(entry, error);
        QVERIFY2(pattern, qPrintable(error));
        excluded.append(*pattern);
    }
    const IgnoreRules exclude(absolute(tree), excluded);
    // respectGitignore must be false: the .gitignore written for git holds the same patterns and
    // would give the right answer even if the exclude list did nothing.
    const Verdicts verdicts = ignoredByRules(tree, pages, false, &exclude);
    QCOMPARE(verdicts.walked, byGit);
    QCOMPARE(verdicts.oneByOne, byGit);
}

// These entries are refused with a message, so that a mistake in the list is told rather than
// passed over.
void IgnoreRulesTest::shouldRejectBadExcludePatterns_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("error");

    QTest::newRow("blank") << "  "
                           << "a pattern must not be blank";
    QTest::newRow("a comment")
        << "#generated"
        << "a pattern must not start with '#' (write '\\#' for the character)";
    QTest::newRow("two lines") << "a\nb"
                               << "a pattern must be one line";
    // The entry ends in one backslash, with no character after it to escape.
    QTest::newRow("a lone backslash at the end") << "dir\\"
                                                 << "a pattern must not end in a lone backslash";
    QTest::newRow("an unclosed bracket") << "[ab.html"
                                         << "'[' without its ']' or an unknown [:class:]";
    QTest::newRow("an unknown class name") << "[[:word:]].html"
                                           << "'[' without its ']' or an unknown [:class:]";
    // Once the '!' and the '/' for folders are taken as marks, no name is left to match.
    QTest::newRow("nothing but '!' and '/'") << "!/"
                                             << "the pattern matches nothing";
}

void IgnoreRulesTest::shouldRejectBadExcludePatterns()
{
    QFETCH(QString, entry);
    QFETCH(QString, error);
    QString reason;
    QVERIFY(!IgnorePattern::fromEntry(entry, reason));
    QCOMPARE(reason, error);
}

void IgnoreRulesTest::shouldFindTheRepository()
{
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    QTemporaryDir home;
    QTemporaryDir directory;
    const QString main = directory.path() + "/main";
    QDir().mkpath(main + "/a/b");
    QVERIFY(runGit(main, home.path(), {"init", "-q"}) == "");
    // The search starts two folders below the top and has to climb to the one that holds .git.
    QCOMPARE(findRepository(absolute(main + "/a/b")).top, absolute(main));
    QCOMPARE(findRepository(absolute(main + "/a/b")).excludeFile, main + "/.git/info/exclude");

    // A linked work tree: .git is a file, info/exclude that of the main one.
    QVERIFY(writeFile(main + "/f.html", "<p>"));
    // The isolated environment has no user name or email, and git needs both to commit, so they
    // are passed with -c.
    runGit(main, home.path(), {"-c", "user.name=t", "-c", "user.email=t@t", "add", "f.html"});
    runGit(main, home.path(), {"-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "f"});
    // A linked work tree checks out a commit, which is why one was made first.
    runGit(main, home.path(), {"worktree", "add", "-q", directory.path() + "/linked"});
    const Repository linked = findRepository(absolute(directory.path() + "/linked"));
    QCOMPARE(linked.top, absolute(directory.path() + "/linked"));
    // Compared in canonical form, since the two paths may be spelled differently, for instance
    // through a linked temporary folder.
    QCOMPARE(QFileInfo(linked.excludeFile).canonicalFilePath(),
             QFileInfo(main + "/.git/info/exclude").canonicalFilePath());
    // The parent folder holds both work trees but lies in neither, so the search finds no
    // repository and top is empty.
    QCOMPARE(findRepository(absolute(directory.path())).top, QByteArray());
}

QTEST_GUILESS_MAIN(IgnoreRulesTest)
#include "tst_ignorerules.moc"
