/*
 * Builds the Debian package once, in initTestCase, and then examines it from several sides. The
 * archive's own listing serves the checks of files, owners and modes; the tree unpacked from it
 * serves the runs of the programs, the desktop entry and the manual pages; lintian and the control
 * fields read the package file itself. The tests only read this shared state, so they do not
 * depend on one another, but all of them need initTestCase to have gone through. Tools run through
 * one helper that turns a failed start, a crash or a timeout into exit code -1.
 */
#include "externaltool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as a user gets it: built by CPack from this build, then
// listed, unpacked, run, and judged by lintian, desktop-file-validate and man.
class TestDebianPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldHoldExactlyTheInstalledFiles();
    void shouldGiveFileOwnerAndMode_data();
    void shouldGiveFileOwnerAndMode();
    void shouldGiveEveryDirectoryStandardMode();
    void shouldDescribePackageInControlFields_data();
    void shouldDescribePackageInControlFields();
    void shouldRunUnpackedCheckerOnFixture_data();
    void shouldRunUnpackedCheckerOnFixture();
    void shouldPassLintianWithoutErrorsOrWarnings();
    void shouldHoldValidDesktopEntry();
    void shouldRenderManPageWithoutWarnings_data();
    void shouldRenderManPageWithoutWarnings();
    void shouldNameEveryOptionInManPage_data();
    void shouldNameEveryOptionInManPage();

private:
    // The path must have no leading slash: QDir::filePath returns an absolute path unchanged,
    // which would name the system's own file instead of the unpacked one.
    QString unpacked(const QString &path) const { return root.filePath(path); }

    // Holds the package and the unpacked tree, and is removed with the test object.
    QTemporaryDir work;
    // Stands for the current directory until initTestCase points it into work.
    QDir root;
    QString package;
    QMap<QString, QString> listedModes; // path -> "mode owner/group"
};

namespace {

struct Run
{
    // Stays -1 when the program did not start, crashed or ran out of time, so a comparison with an
    // expected code fails.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects what it printed. An empty directory leaves it in the
// test's own working directory.
Run run(const QString &program, const QStringList &arguments, const QString &directory = QString(),
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // A failed start makes waitForFinished return false too, so it needs no check of its own.
    // After five minutes the wait is given up, and the process is killed when the QProcess is
    // destroyed on return.
    if (!process.waitForFinished(5 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit) {
        // Says why in err, where the tests look for a message; out stays empty.
        result.err = program.toUtf8() +
                     " did not run to its end: " + process.errorString().toUtf8() + '\n' +
                     process.readAllStandardError();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString tool(const char *name)
{
    return findTool(QLatin1String(name));
}

// The names serve as program names as well: the option test runs usr/bin/ plus the same name, so a
// page without a program does not fit in here.
QStringList manPages()
{
    QStringList pages = {QStringLiteral("brackwise"), QStringLiteral("brackwise-check")};
#if BRACKWISE_HAS_LSP
    pages << QStringLiteral("brackwise-lsp");
#endif
    return pages;
}

// The files the package must hold, no more and no fewer: 12 without the language server, 14 with
// it, which adds a program and its page. A newly installed file has to be entered here.
QStringList expectedFiles()
{
    QStringList files = {
        QStringLiteral("usr/bin/brackwise"),
        QStringLiteral("usr/bin/brackwise-check"),
        QStringLiteral("usr/share/applications/brackwise.desktop"),
        QStringLiteral("usr/share/doc/brackwise/changelog.gz"),
        QStringLiteral("usr/share/doc/brackwise/copyright"),
    };
#if BRACKWISE_HAS_LSP
    files << QStringLiteral("usr/bin/brackwise-lsp");
#endif
    // arg replaces both places of %1, so 16 gives 16x16.
    for (int size : {16, 32, 48, 64, 128})
        files << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/brackwise.png").arg(size);
    for (const QString &page : manPages())
        files << QStringLiteral("usr/share/man/man1/%1.1.gz").arg(page);
    // Lists are compared in order, and the other side is sorted the same way.
    files.sort();
    return files;
}

// "-rwxr-xr-x root/root 98056 2026-12-21 11:27 ./usr/bin/brackwise"
QMap<QString, QString> parseListing(const QByteArray &listing)
{
    QMap<QString, QString> modes;
    // The groups are mode, owner with group, and path; size, date and time are passed over. The
    // sample line above gives the key usr/bin/brackwise with the value "-rwxr-xr-x root/root". The
    // leading ./ is cut off, so keys look like the paths of expectedFiles.
    const QRegularExpression line(QStringLiteral(R"(^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\./(.*)$)"));
    for (const QByteArray &text : listing.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        // The empty piece after the last line end does not match and is left out.
        if (match.hasMatch())
            modes.insert(match.captured(3),
                         match.captured(1) + QLatin1Char(' ') + match.captured(2));
    }
    return modes;
}

// man in the one locale every Debian system has, so that no warning about a
// missing locale mixes with those of the page.
Run renderManPage(const QString &path, int width, const QStringList &options = QStringList())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QString::number(width));
    // With -l man reads the file at path instead of looking up an installed page of that name.
    return run(tool("man"), options + QStringList{QStringLiteral("-l"), path}, QString(),
               environment);
}

// The lintian tags that a project without a mail domain of its own cannot avoid.
const QStringList acceptedLintianTags = {QStringLiteral("bogus-mail-host"),
                                         QStringLiteral("bogus-mail-host-in-debian-changelog")};

} // namespace

void TestDebianPackage::initTestCase()
{
    BRACKWISE_REQUIRE_TOOL("dpkg-deb", "dpkg");
    // A failure here or below ends initTestCase, and Qt Test then runs none of the tests.
    QVERIFY(work.isValid());
    // The architecture is part of the package's file name: amd64 gives brackwise_1.0.0_amd64.deb.
    // The output ends in a line end, hence the trimming where the name is put together.
    const Run architecture = run(tool("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(architecture.exitCode, 0);
    // With -B the package is made in the temporary directory, leaving the build directory without
    // it.
    const Run cpack = run(QStringLiteral(BRACKWISE_CPACK),
                          {QStringLiteral("--config"), QStringLiteral(BRACKWISE_CPACK_CONFIG),
                           QStringLiteral("-B"), work.path()});
    QVERIFY2(cpack.exitCode == 0, cpack.out + cpack.err);
    package = work.filePath(QStringLiteral("brackwise_1.0.0_%1.deb")
                                .arg(QString::fromLatin1(architecture.out.trimmed())));
    // A successful exit does not show that the file has the expected name. The version in that
    // name is written out here, as it is in the control field and --version rows, so they change
    // together.
    QVERIFY2(QFile::exists(package), qPrintable(package + QStringLiteral(" was not made")));

    // Owners and modes are taken from the listing because files unpacked by an ordinary user
    // belong to that user, not to root.
    const Run listing = run(tool("dpkg-deb"), {QStringLiteral("--contents"), package});
    QCOMPARE(listing.exitCode, 0);
    qInfo().noquote() << listing.out;
    listedModes = parseListing(listing.out);
    root.setPath(work.filePath(QStringLiteral("root")));
    const Run extract = run(tool("dpkg-deb"), {QStringLiteral("-x"), package, root.path()});
    QVERIFY2(extract.exitCode == 0, extract.err);
}

void TestDebianPackage::shouldHoldExactlyTheInstalledFiles()
{
    QStringList files;
    for (auto it = listedModes.cbegin(); it != listedModes.cend(); ++it) {
        // The mode string of a directory starts with d; the packaged files alone are compared.
        if (!it.value().startsWith(QLatin1Char('d')))
            files << it.key();
    }
    files.sort();
    QCOMPARE(files, expectedFiles());
}

void TestDebianPackage::shouldGiveFileOwnerAndMode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    // The rows come from the expected files, not from the listing, so a file missing from the
    // package fails in a row of its own.
    for (const QString &path : expectedFiles()) {
        const bool isProgram = path.startsWith(QLatin1String("usr/bin/"));
        QTest::newRow(qPrintable(path))
            << path << (isProgram ? "-rwxr-xr-x root/root" : "-rw-r--r-- root/root");
    }
}

void TestDebianPackage::shouldGiveFileOwnerAndMode()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    // value gives an empty string for a path that is not listed, which equals neither of the two
    // modes.
    QCOMPARE(listedModes.value(path), mode);
}

void TestDebianPackage::shouldGiveEveryDirectoryStandardMode()
{
    int directories = 0;
    for (auto it = listedModes.cbegin(); it != listedModes.cend(); ++it) {
        if (!it.value().startsWith(QLatin1Char('d')))
            continue;
        ++directories;
        QVERIFY2(it.value() == QLatin1String("drwxr-xr-x root/root"),
                 qPrintable(it.key() + QLatin1Char(' ') + it.value()));
    }
    // Without this an empty or misread listing would pass, as the loop would have nothing to
    // object to.
    QVERIFY(directories > 0);
}

void TestDebianPackage::shouldDescribePackageInControlFields_data()
{
    QTest::addColumn<QString>("field");
    // A regular expression searched for in the value; ^ and $ are needed where the whole value is
    // meant.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("name") << "Package"
                          << "^brackwise$";
    QTest::newRow("version") << "Version"
                             << "^1\\.0\\.0$";
    QTest::newRow("section") << "Section"
                             << "^devel$";
    QTest::newRow("priority") << "Priority"
                              << "^optional$";
    // In a control field the long description follows on lines that start with a blank, hence the
    // one after the \n.
    QTest::newRow("short and long description")
        << "Description"
        << "^check the tag structure of HTML text\\n Brackwise finds";
    // The name has to start the field or follow a comma, so a package whose name merely ends in
    // libc6 does not count. An entry such as "libc6 (>= 2.31)" matches.
    QTest::newRow("dependency on the C library") << "Depends"
                                                 << "(^|, )libc6 \\(>= [0-9.]+\\)";
    QTest::newRow("dependency on Qt Widgets") << "Depends"
                                              << "(^|, )libqt5widgets5 \\(>= [0-9.]+\\)";
    // For a field the package lacks nothing is printed, and the empty value matches.
    QTest::newRow("no homepage") << "Homepage"
                                 << "^$";
}

void TestDebianPackage::shouldDescribePackageInControlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    const Run fields = run(tool("dpkg-deb"), {QStringLiteral("--field"), package, field});
    QCOMPARE(fields.exitCode, 0);
    // Takes off the one line end that closes the output; those inside the value stay, as the
    // Description pattern spans two lines.
    const QString value = QString::fromUtf8(fields.out).chopped(fields.out.endsWith('\n') ? 1 : 0);
    QVERIFY2(value.contains(QRegularExpression(pattern)), qPrintable(field + ": " + value));
}

void TestDebianPackage::shouldRunUnpackedCheckerOnFixture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    // The exit code is 1 although the run itself works, because faults were found. The name is
    // relative to the fixture directory, so the messages show it without a path that differs
    // between machines.
    QTest::newRow("faults found")
        << QStringList{"page.html"} << 1
        << QByteArray("page.html:3:12: error: Element <b> is not closed; </p> (3:19) ends it.\n"
                      "page.html:4:1: warning: Tag <blink> is in neither tag list.\n");
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QByteArray("brackwise-check 1.0.0\n");
}

// With Qt from the system: no library path of the build may help it start.
void TestDebianPackage::shouldRunUnpackedCheckerOnFixture()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
    // Runs the unpacked program, not the one in the build tree, from the directory that holds
    // page.html.
    const Run checker = run(unpacked(QStringLiteral("usr/bin/brackwise-check")), arguments,
                            QStringLiteral(PACKAGE_FIXTURES_DIR), environment);
    QCOMPARE(checker.out, output);
    QCOMPARE(checker.exitCode, exitCode);
}

void TestDebianPackage::shouldPassLintianWithoutErrorsOrWarnings()
{
    BRACKWISE_REQUIRE_TOOL("lintian", "lintian");
    const QString lintian = tool("lintian");
    const Run result = run(lintian, {QStringLiteral("--info"), package});
    qInfo().noquote() << result.out;
    QStringList faults;
    // Takes errors and warnings, lines that start with E: or W:, and captures the tag in the
    // second group: "E: brackwise: some-tag detail" gives some-tag. Other levels and the
    // explanations from --info do not match.
    const QRegularExpression tagLine(QStringLiteral(R"(^([EW]): \S+: (\S+))"));
    for (const QByteArray &line : result.out.split('\n')) {
        const QRegularExpressionMatch match = tagLine.match(QString::fromUtf8(line));
        // Accepted tags are compared by their full name, so a longer tag that starts the same is
        // still a fault.
        if (match.hasMatch() && !acceptedLintianTags.contains(match.captured(2)))
            faults << QString::fromUtf8(line);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(result.exitCode == 0 || faults.isEmpty(), result.err);
}

// Hints count too: they name things the menus of some desktops get wrong.
void TestDebianPackage::shouldHoldValidDesktopEntry()
{
    BRACKWISE_REQUIRE_TOOL("desktop-file-validate", "desktop-file-utils");
    const QString validate = tool("desktop-file-validate");
    const Run result =
        run(validate, {unpacked(QStringLiteral("usr/share/applications/brackwise.desktop"))});
    // Both streams have to be empty. They are compared before the exit code, since a hint need not
    // change that code, and a failure then shows the text.
    QCOMPARE(result.out + result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
}

void TestDebianPackage::shouldRenderManPageWithoutWarnings_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : manPages())
        QTest::newRow(qPrintable(page)) << page;
}

void TestDebianPackage::shouldRenderManPageWithoutWarnings()
{
    QFETCH(QString, page);
    BRACKWISE_REQUIRE_TOOL("man", "man-db");
    // Warnings are switched on and go to the error output, which must be empty; 80 columns is the
    // width of an ordinary terminal.
    const Run result =
        renderManPage(unpacked(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(page)), 80,
                      {QStringLiteral("--warnings=w")});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QString text = QString::fromUtf8(result.out);
    for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                                "FILES", "EXAMPLES", "SEE ALSO"})
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^%1$").arg(section),
                                                  QRegularExpression::MultilineOption)),
                 section);
    // These two are asked of every page, whichever program it describes.
    QVERIFY(text.contains(QLatin1String("default.txt")));
    QVERIFY(text.contains(QLatin1String("tag list file")));
}

void TestDebianPackage::shouldNameEveryOptionInManPage_data()
{
    QTest::addColumn<QString>("program");
    for (const QString &program : manPages())
        QTest::newRow(qPrintable(program)) << program;
}

// The options as the program's --help lists them, so that the page cannot
// fall behind the program.
void TestDebianPackage::shouldNameEveryOptionInManPage()
{
    QFETCH(QString, program);
    const Run help = run(unpacked(QStringLiteral("usr/bin/") + program), {"--help"});
    QCOMPARE(help.exitCode, 0);
    // In a narrow page man could break a name such as --print-config at a hyphen, and the search
    // would miss it. At this width lines are long enough to avoid that.
    const int noHyphenation = 1000;
    const Run page = renderManPage(
        unpacked(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program)), noHyphenation);
    QCOMPARE(page.exitCode, 0);
    const QString text = QString::fromUtf8(page.out);
    // Reads the start of an indented line: "  -h, --help  ..." gives -h and --help, "  --fix  ..."
    // gives the second group alone. Indented text without an option matches with both groups
    // empty.
    const QRegularExpression option(QStringLiteral(R"(^\s+(-\w)?(?:, )?(--[\w-]+)?)"));
    int named = 0;
    for (const QByteArray &line : help.out.split('\n')) {
        const QRegularExpressionMatch match = option.match(QString::fromUtf8(line));
        for (int group : {1, 2}) {
            // Empty as well when the line did not match at all, so no separate test for a match is
            // needed.
            const QString name = match.captured(group);
            if (name.isEmpty())
                continue;
            ++named;
            // The name must not run on: without the lookahead --fix-kinds in the page would pass
            // for --fix, and --help-all for --help.
            const QRegularExpression inPage(QRegularExpression::escape(name) +
                                            QStringLiteral(R"((?![\w-]))"));
            QVERIFY2(text.contains(inPage), qPrintable(name + QStringLiteral(" is missing")));
        }
    }
    // Guards against a help text in a form the expression does not read, where no name would be
    // looked up and the test would pass. The count takes short and long names separately.
    QVERIFY(named >= 3);
}

// Starts without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
