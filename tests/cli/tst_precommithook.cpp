/*
 * Puts one page per data row into a fresh git repository and compares the exit code and output of
 * pre-commit with what the row expects. The paths of git and pre-commit are looked up once, before
 * the first row, and kept in members for the rows to use. Each process is started through one
 * helper, which gives it a private environment under the shared temporary folder, so the rows
 * share a home folder and a pre-commit cache but not a repository.
 */
#include "checkprocess.h"
#include "externaltool.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The hook of .pre-commit-hooks.yaml in Debian's pre-commit, with no
// network: a temporary git repository stages pages and runs
// "pre-commit try-repo" on this source tree, as a commit would.
class TestPreCommitHook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldFailCommitsOfFaultyPages_data();
    void shouldFailCommitsOfFaultyPages();

private:
    QProcessEnvironment environment() const;
    QProcess::ExitStatus run(const QString &program, const QStringList &arguments,
                             const QString &workDir, int *exitCode, QByteArray *output) const;

    QTemporaryDir dir;
    QString preCommit;
    QString git;
};

QProcessEnvironment TestPreCommitHook::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Put first, so that the folder of the program under test wins over an installed copy
    // elsewhere in PATH.
    env.insert("PATH", QFileInfo(checkProgram()).absolutePath() + ':' + env.value("PATH"));
    // Keeps the user's own ~/.gitconfig out of the runs, as GIT_CONFIG_NOSYSTEM below does for the
    // system-wide one.
    env.insert("HOME", dir.filePath("home"));
    env.insert("PRE_COMMIT_HOME", dir.filePath("pre-commit-cache"));
    env.insert("GIT_CONFIG_NOSYSTEM", "1");
    // The temporary home configures no identity, and git needs one for any commit made during a
    // run.
    env.insert("GIT_AUTHOR_NAME", "Test");
    env.insert("GIT_AUTHOR_EMAIL", "test@example.invalid");
    env.insert("GIT_COMMITTER_NAME", "Test");
    env.insert("GIT_COMMITTER_EMAIL", "test@example.invalid");
    return env;
}

// Gives CrashExit also when the program cannot start or takes over a minute; exitCode and output
// then keep what the caller had in them.
QProcess::ExitStatus TestPreCommitHook::run(const QString &program, const QStringList &arguments,
                                            const QString &workDir, int *exitCode,
                                            QByteArray *output) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A child that reads standard input gets its end at once instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return QProcess::CrashExit;
    *exitCode = process.exitCode();
    *output = process.readAll();
    return process.exitStatus();
}

void TestPreCommitHook::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath("home")));
    BRACKWISE_REQUIRE_TOOL("git", "git");
    BRACKWISE_REQUIRE_TOOL("pre-commit", "pre-commit");
    git = findTool("git");
    preCommit = findTool("pre-commit");
    // try-repo clones the source tree, so it must be a git repository.
    int status = -1;
    QByteArray output;
    // The returned exit status can be ignored: if git does not run to its end, status stays -1 and
    // counts as no repository.
    run(git, {"-C", BRACKWISE_SOURCE_DIR, "rev-parse", "--git-dir"}, dir.path(), &status, &output);
    if (status != 0)
        BRACKWISE_LACKING("the source tree is not a git repository, which pre-commit try-repo "
                          "needs");
}

void TestPreCommitHook::shouldFailCommitsOfFaultyPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QByteArray>("shown"); // in pre-commit's output

    QTest::newRow("page with an error") << "index.html" << QByteArray("<b>text\n") << false
                                        << QByteArray("index.html:1:1: error: Element <b> is not "
                                                      "closed.");
    QTest::newRow("clean page") << "index.html" << QByteArray("<p>text</p>\n") << true
                                << QByteArray("Passed");
    // A warning is no reason to refuse the commit, so the hook passes here.
    QTest::newRow("page with a warning only")
        << "index.html" << QByteArray("<blink>\n") << true << QByteArray("Passed");
    QTest::newRow(".htm page with an error")
        << "old/page.htm" << QByteArray("</div>\n") << false << QByteArray("old/page.htm:1:1:");
    QTest::newRow(".xhtml page with an error")
        << "page.xhtml" << QByteArray("<!-- x\n") << false << QByteArray("page.xhtml:1:1:");
    QTest::newRow("not a page: skipped") << "notes.txt" << QByteArray("<p>\n") << true
                                         << QByteArray("Skipped");
}

void TestPreCommitHook::shouldFailCommitsOfFaultyPages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, page);
    QFETCH(bool, passes);
    QFETCH(QByteArray, shown);
    // Named after the row, since several rows stage an index.html and must not meet in one index.
    const QString repo = dir.filePath(QStringLiteral("repo %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(repo));
    int status = -1;
    QByteArray output;
    QCOMPARE(run(git, {"init", "-q"}, repo, &status, &output), QProcess::NormalExit);
    QCOMPARE(status, 0);
    QVERIFY(writeFile(repo + '/' + name, page));
    // Staging is enough, with no commit: pre-commit takes its files from the index.
    QCOMPARE(run(git, {"add", name}, repo, &status, &output), QProcess::NormalExit);
    QCOMPARE(status, 0);

    QCOMPARE(run(preCommit, {"try-repo", BRACKWISE_SOURCE_DIR, "brackwise"}, repo, &status,
                 &output),
             QProcess::NormalExit);

    // Checked before the status, so that a mismatch prints the whole output.
    QVERIFY2(output.contains(shown), output.constData());
    // Exactly 1, so that a run ending with another error code does not count as a refused page.
    QCOMPARE(status, passes ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestPreCommitHook)
#include "tst_precommithook.moc"
