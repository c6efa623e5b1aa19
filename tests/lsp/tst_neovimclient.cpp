#include "externaltool.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A real client: headless Neovim runs fixtures/neovim-client.lua against the
// built brackwise-lsp on a copy of fixtures/page.html.
class TestNeovimClient : public QObject
{
    Q_OBJECT

private slots:
    void shouldShowDiagnosticsThatFollowEditsAndStopCleanly();
};

namespace {

// Only a guard against a hanging editor, never a measure of speed.
const int hangGuardMs = 120000;

QString fixturePath(const QString &name)
{
    return QStringLiteral(LSP_FIXTURES_DIR "/") + name;
}

} // namespace

void TestNeovimClient::shouldShowDiagnosticsThatFollowEditsAndStopCleanly()
{
    BRACKWISE_REQUIRE_TOOL("nvim", "neovim");
    const QString nvim = findTool("nvim");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath("page.html");
    QVERIFY(QFile::copy(fixturePath("page.html"), page));

    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BRACKWISE_LSP", BRACKWISE_LSP_PATH);
    environment.insert("BRACKWISE_PAGE", page);
    environment.insert("XDG_STATE_HOME", dir.filePath("state")); // no log in the home folder
    environment.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    editor.setProcessEnvironment(environment);
    editor.setWorkingDirectory(dir.path());
    editor.start(nvim, {"--headless", "-u", "NONE", "-i", "NONE", "-n", "-c",
                        "luafile " + fixturePath("neovim-client.lua")});
    QVERIFY(editor.waitForStarted(hangGuardMs));
    editor.closeWriteChannel();
    const bool finished = editor.waitForFinished(hangGuardMs);
    const QByteArray out = editor.readAllStandardOutput();
    const QByteArray err = editor.readAllStandardError();
    if (!finished)
        editor.kill();
    QVERIFY2(finished, out + err);
    QVERIFY2(editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0,
             (out + err).constData());
    QVERIFY2(out.contains("line inserted: ") && out.contains("odd tags added: ") &&
                 out.contains("server exit status: 0"),
             out.constData());
}

QTEST_GUILESS_MAIN(TestNeovimClient)
#include "tst_neovimclient.moc"
