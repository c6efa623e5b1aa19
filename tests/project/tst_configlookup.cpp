/*
 * Checks which brackwise.toml applies to a folder: the nearest one going upwards, one fixed for
 * all folders, or none. The tests share one temporary tree that is built before the first of them.
 * Each makes its own ConfigLookup, so readings kept by one lookup do not affect another test, and
 * the caching test writes to a folder of its own.
 */
#include "configlookup.h"

#include "filefixtures.h"

#include <QtTest>

class ConfigLookupTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the other slots; if a check in it fails, the tests are not
    // run.
    void initTestCase();
    void shouldFindTheNearestFile_data();
    void shouldFindTheNearestFile();
    void shouldUseTheNamedFileOrNone();
    void shouldReadEachFileOnce();

private:
    // Lives as long as the test object and removes the tree when that is destroyed.
    QTemporaryDir directory;
};

// A monorepo: a configuration at the top, another in one package.
void ConfigLookupTest::initTestCase()
{
    QVERIFY(writeFile(directory.filePath("repo/brackwise.toml"), "exclude = [\"top/\"]\n"));
    QVERIFY(writeFile(directory.filePath("repo/packages/web/brackwise.toml"),
                      "exclude = [\"web/\"]\n"));
    QDir(directory.path()).mkpath("repo/packages/web/src/deep");
    QDir(directory.path()).mkpath("repo/packages/api");
    QDir(directory.path()).mkpath("elsewhere");
    // A folder named like the file is not one.
    QDir(directory.path()).mkpath("elsewhere/inner/brackwise.toml");
}

void ConfigLookupTest::shouldFindTheNearestFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("nearest");

    QTest::newRow("in the folder itself") << "repo"
                                          << "repo/brackwise.toml";
    QTest::newRow("the package's own") << "repo/packages/web"
                                       << "repo/packages/web/brackwise.toml";
    QTest::newRow("deeper in the package") << "repo/packages/web/src/deep"
                                           << "repo/packages/web/brackwise.toml";
    QTest::newRow("another package: the top's") << "repo/packages/api"
                                                << "repo/brackwise.toml";
    // An empty nearest stands for no configuration at all.
    QTest::newRow("none above") << "elsewhere/inner"
                                << "";
}

void ConfigLookupTest::shouldFindTheNearestFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, nearest);
    ConfigLookup lookup;
    const QString found = lookup.nearestFile(directory.filePath(folder));
    // filePath of an empty name would give the temporary folder itself, so the case without a file
    // compares with an empty string instead.
    QCOMPARE(found, nearest.isEmpty() ? QString() : directory.filePath(nearest));
    const ConfigReading *reading = lookup.forDirectory(directory.filePath(folder));
    // forDirectory returns a null pointer when no file applies, so the config is looked at only
    // after this check.
    QCOMPARE(reading != nullptr, !nearest.isEmpty());
    if (reading)
        QCOMPARE(reading->config->fileName, found);
}

void ConfigLookupTest::shouldUseTheNamedFileOrNone()
{
    const QString named = directory.filePath("repo/brackwise.toml");
    ConfigLookup fixed = ConfigLookup::fixed(named);
    // This package has its own file, and 'elsewhere' below has none; the named file must win in
    // both cases.
    QCOMPARE(fixed.forDirectory(directory.filePath("repo/packages/web"))->config->fileName, named);
    QCOMPARE(fixed.forDirectory(directory.filePath("elsewhere"))->config->fileName, named);
    ConfigLookup none = ConfigLookup::none();
    QVERIFY(!none.forDirectory(directory.filePath("repo")));
}

void ConfigLookupTest::shouldReadEachFileOnce()
{
    const QString fileName = directory.filePath("once/brackwise.toml");
    QVERIFY(writeFile(fileName, "respect-gitignore = false\n"));
    ConfigLookup lookup;
    const ConfigReading *first = lookup.forDirectory(directory.filePath("once"));
    // The file changes on disk after the first reading. The same pointer and the old value false
    // show that the lookup answers from memory.
    QVERIFY(writeFile(fileName, "respect-gitignore = true\n"));
    QCOMPARE(lookup.forDirectory(directory.filePath("once")), first);
    QVERIFY(!first->config->respectGitignore);
    // After this the file is read again and gives true. The pointer in first is not used from here
    // on, as clear() may end the life of what it points to.
    lookup.clear();
    QVERIFY(lookup.forDirectory(directory.filePath("once"))->config->respectGitignore);
}

QTEST_GUILESS_MAIN(ConfigLookupTest)
#include "tst_configlookup.moc"
