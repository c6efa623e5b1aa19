#include "externaltool.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A real client: headless Neovim runs fixtures/neovim-client.lua against the
// built brackwise-lsp on a copy of fixtures/page.html; and the recipe of
// docs/neovim/init.lua finds the server as a user starts it.
class TestNeovimClient : public QObject
{
    Q_OBJECT

private slots:
    void shouldShowDiagnosticsThatFollowEditsAndStopCleanly();
    void shouldApplyTheCodeActions();
    void shouldStartTheServerTheRecipeFinds_data();
    void shouldStartTheServerTheRecipeFinds();
};

namespace {

// Only a guard against a hanging editor, never a measure of speed.
const int hangGuardMs = 120000;

QString fixturePath(const QString &name)
{
    return QStringLiteral(LSP_FIXTURES_DIR "/") + name;
}

struct EditorRun
{
    bool finished = false; // ended by itself, not by a signal or the guard
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Headless Neovim with arguments in workingDirectory; its state and cache go
// there too, so that nothing lands in the home folder.
EditorRun runHeadless(const QStringList &arguments, QProcessEnvironment environment,
                      const QString &workingDirectory)
{
    environment.insert("XDG_STATE_HOME", workingDirectory + "/state");
    environment.insert("XDG_CACHE_HOME", workingDirectory + "/cache");
    QProcess editor;
    editor.setProcessEnvironment(environment);
    editor.setWorkingDirectory(workingDirectory);
    editor.start(findTool("nvim"), QStringList{"--headless"} + arguments);
    EditorRun run;
    if (!editor.waitForStarted(hangGuardMs))
        return run;
    editor.closeWriteChannel();
    run.finished =
        editor.waitForFinished(hangGuardMs) && editor.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        editor.kill();
        editor.waitForFinished();
    }
    run.exitCode = editor.exitCode();
    run.out = editor.readAllStandardOutput();
    run.err = editor.readAllStandardError();
    return run;
}

} // namespace

void TestNeovimClient::shouldShowDiagnosticsThatFollowEditsAndStopCleanly()
{
    BRACKWISE_REQUIRE_TOOL("nvim", "neovim");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath("page.html");
    QVERIFY(QFile::copy(fixturePath("page.html"), page));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BRACKWISE_LSP", BRACKWISE_LSP_PATH);
    environment.insert("BRACKWISE_PAGE", page);
    const EditorRun run = runHeadless(
        {"-u", "NONE", "-i", "NONE", "-n", "-c", "luafile " + fixturePath("neovim-client.lua")},
        environment, dir.path());
    QVERIFY2(run.finished, run.out + run.err);
    QVERIFY2(run.exitCode == 0, (run.out + run.err).constData());
    QVERIFY2(run.out.contains("line inserted: ") && run.out.contains("odd tags added: ") &&
                 run.out.contains("server exit status: 0"),
             run.out.constData());
}

// fixtures/neovim-code-actions.lua: a quick fix under the cursor, then fix
// all, asked for with vim.lsp.buf.code_action and applied by Neovim.
void TestNeovimClient::shouldApplyTheCodeActions()
{
    BRACKWISE_REQUIRE_TOOL("nvim", "neovim");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath("page.html");
    QVERIFY(QFile::copy(fixturePath("fixes.html"), page));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BRACKWISE_LSP", BRACKWISE_LSP_PATH);
    environment.insert("BRACKWISE_PAGE", page);
    const EditorRun run = runHeadless({"-u", "NONE", "-i", "NONE", "-n", "-c",
                                       "luafile " + fixturePath("neovim-code-actions.lua")},
                                      environment, dir.path());
    QVERIFY2(run.finished, run.out + run.err);
    QVERIFY2(run.exitCode == 0, (run.out + run.err).constData());
    QVERIFY2(run.out.contains("quick fix checked: ") && run.out.contains("no fault left: ") &&
                 run.out.contains("server exit status: 0"),
             run.out.constData());
}

// Where a server is put for the recipe to find: none, the built one, or one
// that ends at once without a word, as a stale or broken program would.
enum class Server { None, Built, Broken };
Q_DECLARE_METATYPE(Server)

namespace {

// Puts a server, or none, at path.
bool placeServer(const QString &path, Server server)
{
    if (server == Server::None)
        return true;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (server == Server::Built)
        return QFile::link(QStringLiteral(BRACKWISE_LSP_PATH), path);
    QFile broken(path);
    return broken.open(QIODevice::WriteOnly) && broken.write("#!/bin/sh\nexit 1\n") > 0 &&
           broken.setPermissions(broken.permissions() | QFile::ExeOwner);
}

} // namespace

void TestNeovimClient::shouldStartTheServerTheRecipeFinds_data()
{
    QTest::addColumn<Server>("inTree"); // build/lsp/brackwise-lsp beside the recipe's docs/
    QTest::addColumn<Server>("onPath");
    QTest::addColumn<Server>("inVariable"); // BRACKWISE_LSP
    QTest::addColumn<bool>("checked");

    QTest::newRow("only built in the tree: found beside the recipe")
        << Server::Built << Server::None << Server::None << true;
    QTest::newRow("on PATH before the tree's build")
        << Server::Broken << Server::Built << Server::None << true;
    QTest::newRow("BRACKWISE_LSP before PATH and the tree")
        << Server::Broken << Server::Broken << Server::Built << true;
    QTest::newRow("nowhere: Neovim says it cannot start brackwise-lsp")
        << Server::None << Server::None << Server::None << false;
}

// The recipe as a user runs it: nvim -u docs/neovim/init.lua page.html, from a
// copy of the tree's docs/ whose build/, PATH and BRACKWISE_LSP hold a
// server or not.
void TestNeovimClient::shouldStartTheServerTheRecipeFinds()
{
    QFETCH(Server, inTree);
    QFETCH(Server, onPath);
    QFETCH(Server, inVariable);
    QFETCH(bool, checked);
    BRACKWISE_REQUIRE_TOOL("nvim", "neovim");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString recipe = dir.filePath("tree/docs/neovim/init.lua");
    QVERIFY(QDir().mkpath(QFileInfo(recipe).path()));
    QVERIFY(QFile::copy(QStringLiteral(NEOVIM_RECIPE), recipe));
    QVERIFY(placeServer(dir.filePath("tree/build/lsp/brackwise-lsp"), inTree));
    QVERIFY(placeServer(dir.filePath("bin/brackwise-lsp"), onPath));
    QVERIFY(placeServer(dir.filePath("variable/brackwise-lsp"), inVariable));
    QVERIFY(QFile::copy(fixturePath("page.html"), dir.filePath("page.html")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("BRACKWISE_LSP");
    if (inVariable != Server::None)
        environment.insert("BRACKWISE_LSP", dir.filePath("variable/brackwise-lsp"));
    environment.insert("PATH", dir.filePath("bin") + ':' + environment.value("PATH"));
    const EditorRun run = runHeadless({"-u", recipe, "-i", "NONE", "-n", "page.html", "-c",
                                       "luafile " + fixturePath("neovim-recipe-probe.lua")},
                                      environment, dir.path());
    QVERIFY2(run.finished, run.out + run.err);

    if (checked) {
        QCOMPARE(run.out, QByteArray("diagnostics: 2:16 unknown-tag, 3:9 stray-closing-tag\n"));
    } else {
        QCOMPARE(run.out, QByteArray("diagnostics: \n"));
        QVERIFY2(run.err.contains("Spawning language server with cmd: `brackwise-lsp` failed"),
                 run.err.constData());
    }
}

QTEST_GUILESS_MAIN(TestNeovimClient)
#include "tst_neovimclient.moc"
