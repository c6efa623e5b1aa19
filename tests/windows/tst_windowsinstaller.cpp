/*
 * Installs the program once into a fresh Wine prefix, checks row by row that its files, menu links
 * and registry entries are there, runs the installed checker, then uninstalls and checks that the
 * same rows are gone. Qt Test runs the slots in the order they are declared, so the uninstall test
 * has to stay last: it removes what the others look at. Both tests draw on one list of rows and
 * one lookup, present(), so an item added to the list is checked both ways.
 */
#include "winerun.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// The installer, run silently (/S) under Wine in a prefix of its own: what it
// leaves, that the checker runs from the install folder, and that a silent
// uninstall takes it all away again.
class WindowsInstallerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void shouldInstallSilently_data();
    void shouldInstallSilently();
    void shouldRunCheckerFromInstallFolder();
    void shouldUninstallSilently_data();
    void shouldUninstallSilently();

private:
    void addInstalledRows();
    bool present(const QString &kind, const QString &item) const;
    CheckRun runInPrefix(const QString &program, const QStringList &arguments) const;
    void waitForWine() const;

    // Deleted with the test object, Wine prefix included, so Wine has to be done with it by then.
    QTemporaryDir folder{QDir::currentPath() + QStringLiteral("/installer-XXXXXX")};
    QString prefix;
    QString installDir; // on Linux
    bool uninstalled = false;
};

namespace {

// Finds the Wine user's folder by looking, since its name depends on who runs the test. QDir
// matches the pattern without regard to case, so "Public" matches too and has to be passed over.
// Empty if no other folder is found.
QString userFolder(const QString &prefix)
{
    const QStringList users = QDir(prefix + QStringLiteral("/drive_c/users"))
                                  .entryList({QStringLiteral("[a-z]*")}, QDir::Dirs);
    for (const QString &user : users) {
        if (user != QLatin1String("Public"))
            return prefix + QStringLiteral("/drive_c/users/") + user;
    }
    return QString();
}

QByteArray registryText(const QString &prefix)
{
    QFile file(prefix + QStringLiteral("/user.reg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

CheckRun WindowsInstallerTest::runInPrefix(const QString &program,
                                           const QStringList &arguments) const
{
    return runUnderWine(program, arguments, QByteArray(), folder.path(), prefix);
}

// The uninstaller hands over to a copy of itself and returns at once; the
// registry reaches user.reg when the Wine server ends. Waits for both.
void WindowsInstallerTest::waitForWine() const
{
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The Wine server is chosen by this variable; without it the wait would be for the server of
    // some other prefix.
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    server.setProcessEnvironment(environment);
    server.start(QStringLiteral(WINESERVER), {QStringLiteral("-w")});
    QVERIFY(server.waitForFinished(120000));
}

void WindowsInstallerTest::initTestCase()
{
    QVERIFY(folder.isValid());
    prefix = folder.filePath(QStringLiteral("wine-prefix"));
    const CheckRun install = runInPrefix(QStringLiteral(SETUP_PROGRAM), {QStringLiteral("/S")});
    QVERIFY(install.finished);
    QCOMPARE(install.exitCode, 0);
    waitForWine();
    // The user's folder can be looked up only now, because the installer's run is what creates the
    // prefix.
    installDir = userFolder(prefix) + QStringLiteral("/AppData/Local/Programs/Brackwise");
}

void WindowsInstallerTest::cleanupTestCase()
{
    // The prefix is still empty if initTestCase stopped at its folder check, and then there is no
    // server to wait for.
    if (!prefix.isEmpty())
        waitForWine();
}

void WindowsInstallerTest::addInstalledRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("item");

    for (const char *file : {"Brackwise.exe", "brackwise-check.exe", "brackwise-lsp.exe",
                             "README.txt", "COPYING.txt", "uninstall.exe"})
        QTest::addRow("program folder: %s", file) << "file" << QString::fromLatin1(file);
    QTest::newRow("Start menu: the window") << "menu"
                                            << "Brackwise/Brackwise.lnk";
    QTest::newRow("Start menu: the uninstaller") << "menu"
                                                 << "Brackwise/Uninstall Brackwise.lnk";
    // A key of user.reg, and after a '|' a line that its values hold.
    QTest::newRow("registry: Open with for .html")
        << "registry"
        << "[Software\\\\Classes\\\\.html\\\\OpenWithProgids]|\"Brackwise.Page\"=\"\"";
    QTest::newRow("registry: Open with for .htm")
        << "registry"
        << "[Software\\\\Classes\\\\.htm\\\\OpenWithProgids]|\"Brackwise.Page\"=\"\"";
    // The value is matched from the last backslash of the program's path on, so the user's folder
    // in front of it does not matter. Four backslashes here are two in user.reg, which escapes
    // backslashes and quotes within a value.
    QTest::newRow("registry: the page type's open command passes the file")
        << "registry"
        << "[Software\\\\Classes\\\\Brackwise.Page\\\\shell\\\\open\\\\command]|"
           "\\\\Brackwise.exe\\\" \\\"%1\\\"\"";
    QTest::newRow("registry: the uninstall entry")
        << "registry"
        << "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Brackwise]";
}

bool WindowsInstallerTest::present(const QString &kind, const QString &item) const
{
    if (kind == QLatin1String("file"))
        return QFileInfo::exists(installDir + QLatin1Char('/') + item);
    if (kind == QLatin1String("menu"))
        return QFileInfo::exists(userFolder(prefix) +
                                 QStringLiteral("/AppData/Roaming/Microsoft/Windows/Start "
                                                "Menu/Programs/") +
                                 item);
    const QByteArray text = registryText(prefix);
    const QList<QByteArray> parts = item.toUtf8().split('|');
    const int key = text.indexOf(parts.at(0));
    // An item without a '|' asks only whether the key exists, as the uninstall entry does.
    if (key < 0 || parts.size() == 1)
        return key >= 0;
    // The search for the value ends where the next key starts, or at the end of the text for the
    // last key. Otherwise the "Brackwise.Page" line under .html could vouch for a missing one
    // under .htm.
    const int next = text.indexOf("\n[", key);
    return text.mid(key, next < 0 ? -1 : next - key).contains(parts.at(1));
}

void WindowsInstallerTest::shouldInstallSilently_data()
{
    addInstalledRows();
}

void WindowsInstallerTest::shouldInstallSilently()
{
    QFETCH(QString, kind);
    QFETCH(QString, item);
    QVERIFY2(present(kind, item), qPrintable(item));
}

void WindowsInstallerTest::shouldRunCheckerFromInstallFolder()
{
    const CheckRun version = runInPrefix(installDir + QStringLiteral("/brackwise-check.exe"),
                                         {QStringLiteral("--version")});
    QVERIFY(version.finished);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("brackwise-check " BRACKWISE_VERSION "\n"));
}

void WindowsInstallerTest::shouldUninstallSilently_data()
{
    addInstalledRows();
    // Left to the uninstall test alone: the shared rows would all pass even if an emptied folder
    // stayed behind.
    QTest::newRow("program folder itself") << "file"
                                           << "";
}

void WindowsInstallerTest::shouldUninstallSilently()
{
    QFETCH(QString, kind);
    QFETCH(QString, item);
    // This function runs once for each row, but the uninstaller can run only once, as it removes
    // itself. The flag is set before the run, so after a failure the later rows just check what is
    // left.
    if (!uninstalled) {
        uninstalled = true;
        const CheckRun uninstall =
            runInPrefix(installDir + QStringLiteral("/uninstall.exe"), {QStringLiteral("/S")});
        QVERIFY(uninstall.finished);
        QCOMPARE(uninstall.exitCode, 0);
        waitForWine();
    }
    QVERIFY2(!present(kind, item), qPrintable(item));
}

QTEST_GUILESS_MAIN(WindowsInstallerTest)
#include "tst_windowsinstaller.moc"
