#include "checkprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The options of brackwise-check, its exit statuses and how it writes.
class TestCliOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shouldExitWithStatus_data();
    void shouldExitWithStatus();
    void shouldPrintTagListsInForce_data();
    void shouldPrintTagListsInForce();
    void shouldCheckWithTheTagListsInForce_data();
    void shouldCheckWithTheTagListsInForce();
    void shouldRefuseUnreadableTagListFile();
    void shouldShowHelpAndVersion_data();
    void shouldShowHelpAndVersion();
    void shouldEndQuietlyWhenOutputPipeCloses_data();
    void shouldEndQuietlyWhenOutputPipeCloses();
    void shouldWriteWholeOutputToFile();
    void shouldWriteWholeOutputToNonBlockingPipe();

private:
    QString workIn(const QString &name, const QByteArray &defaultTxt);

    QTemporaryDir dir;
    QString bigPage; // many faults: far more output than a pipe holds
    QByteArray bigOutput;
};

namespace {

const QByteArray builtinSingleLine =
    "<!DOCTYPE>,<area>,<base>,<br>,<col>,<embed>,<hr>,<img>,<input>,<link>,<meta>,<param>,"
    "<source>,<track>,<wbr>,<command>,<keygen>,<menuitem>";

QByteArray builtinDoubleLine()
{
    return "<a>,<abbr>,<acronym>,<address>,<applet>,<article>,<aside>,<audio>,<b>,<basefont>,"
           "<bdi>,<bdo>,<big>,<blockquote>,<body>,<button>,<canvas>,<caption>,<center>,<cite>,"
           "<code>,<colgroup>,<data>,<datalist>,<dd>,<del>,<details>,<dfn>,<dialog>,<dir>,<div>,"
           "<dl>,<dt>,<em>,<fieldset>,<figcaption>,<figure>,<font>,<footer>,<form>,<frame>,"
           "<frameset>,<h1>,<h2>,<h3>,<h4>,<h5>,<h6>,<head>,<header>,<html>,<i>,<iframe>,<ins>,"
           "<kbd>,<label>,<legend>,<li>,<main>,<mark>,<meter>,<nav>,<noframes>,<noscript>,"
           "<object>,<ol>,<optgroup>,<output>,<p>,<picture>,<pre>,<progress>,<q>,<rp>,<rt>,"
           "<ruby>,<s>,<samp>,<script>,<section>,<select>,<small>,<span>,<strike>,<strong>,"
           "<style>,<sub>,<summary>,<sup>,<svg>,<table>,<tbody>,<td>,<template>,<textarea>,"
           "<tfoot>,<th>,<thead>,<time>,<title>,<tr>,<tt>,<u>,<ul>,<var>,<video>";
}

QByteArray withoutTag(QByteArray line, const QByteArray &tag)
{
    return line.replace("," + tag, "");
}

} // namespace

void TestCliOptions::initTestCase()
{
    QVERIFY(dir.isValid());
    bigPage = dir.filePath("big.html");
    QVERIFY(writeFile(bigPage, QByteArray("<foo>\n").repeated(20000)));
    const CheckRun run = runCheck({bigPage});
    QVERIFY(run.finished);
    bigOutput = run.out;
    QVERIFY(bigOutput.size() > 1024 * 1024);
}

// A working directory holding default.txt, or none when it is null.
QString TestCliOptions::workIn(const QString &name, const QByteArray &defaultTxt)
{
    const QString workDir = dir.filePath(name);
    QDir().mkpath(workDir);
    if (!defaultTxt.isNull())
        writeFile(workDir + "/default.txt", defaultTxt);
    return workDir;
}

void TestCliOptions::shouldExitWithStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");

    // Errors fail; warnings (tags in neither list) only beyond --max-warnings,
    // counted with or without --quiet.
    const QByteArray clean("<p>x</p>");
    const QByteArray twoWarnings("<foo><bar>");
    const QByteArray error("<p>");
    const QByteArray errorAndWarning("<p><foo>");
    struct Row
    {
        const char *name;
        QByteArray input;
        QStringList arguments;
        int status;
    };
    const Row rows[] = {
        {"no fault", clean, {}, 0},
        {"no fault, --max-warnings 0", clean, {"--max-warnings", "0"}, 0},
        {"warnings only", twoWarnings, {}, 0},
        {"warnings only, --quiet", twoWarnings, {"--quiet"}, 0},
        {"warnings above --max-warnings", twoWarnings, {"--max-warnings", "1"}, 1},
        {"warnings at --max-warnings", twoWarnings, {"--max-warnings", "2"}, 0},
        {"warnings above --max-warnings 0", twoWarnings, {"--max-warnings=0"}, 1},
        {"hidden warnings above --max-warnings", twoWarnings, {"-q", "--max-warnings", "1"}, 1},
        {"hidden warnings at --max-warnings", twoWarnings, {"-q", "--max-warnings", "2"}, 0},
        {"error", error, {}, 1},
        {"error, --quiet", error, {"--quiet"}, 1},
        {"error, warnings allowed", error, {"--max-warnings", "5"}, 1},
        {"error and warning", errorAndWarning, {}, 1},
        {"error and warning, --quiet", errorAndWarning, {"--quiet"}, 1},
        {"error and warning, --max-warnings 0", errorAndWarning, {"--max-warnings", "0"}, 1},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.arguments << row.input << row.status;
    QTest::newRow("empty input") << QStringList() << QByteArray() << 0;
    QTest::newRow("unreadable path wins over faults")
        << QStringList{"-", "/nonexistent/page.html"} << QByteArray("<p>") << 2;
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << QByteArray() << 2;
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << QByteArray() << 2;
    QTest::newRow("thread count not a number") << QStringList{"-j", "many"} << QByteArray() << 2;
    QTest::newRow("thread count zero") << QStringList{"-j", "0"} << QByteArray() << 2;
    QTest::newRow("warning count not a number")
        << QStringList{"--max-warnings", "some"} << QByteArray() << 2;
    QTest::newRow("negative warning count")
        << QStringList{"--max-warnings", "-1"} << QByteArray() << 2;
    QTest::newRow("one thread") << QStringList{"-j", "1"} << QByteArray("<p>") << 1;
}

void TestCliOptions::shouldExitWithStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);

    const CheckRun run = runCheck(arguments, input);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, status);
    if (status == 2)
        QVERIFY2(run.err.startsWith("brackwise-check: "), run.err.constData());
    if (arguments.contains("-q") || arguments.contains("--quiet"))
        QVERIFY2(!run.out.contains("warning"), run.out.constData());
    const bool overTheLimit = status == 1 && !input.contains("<p>");
    QCOMPARE(run.err.contains("brackwise-check: too many warnings: 2, at most"), overTheLimit);
}

void TestCliOptions::shouldPrintTagListsInForce_data()
{
    QTest::addColumn<QByteArray>("defaultTxt"); // null: no default.txt
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("built-in lists without default.txt")
        << QByteArray() << QStringList() << builtinSingleLine + '\n' + builtinDoubleLine() + '\n';
    QTest::newRow("default.txt merged into the built-in lists")
        << QByteArray("p,blink\nhr") << QStringList()
        << withoutTag(builtinSingleLine, "<hr>") + ",<p>,<blink>\n" +
               withoutTag(builtinDoubleLine(), "<p>") + ",<hr>\n";
    QTest::newRow("empty default.txt adds <> to both")
        << QByteArray("") << QStringList()
        << builtinSingleLine + ",<>\n" + builtinDoubleLine() + ",<>\n";
    QTest::newRow("--tags file as Load reads it, in place of default.txt")
        << QByteArray("blink\nmarquee") << QStringList{"--tags", "load.txt"}
        << QByteArray("<br>,<br>,<>\n<b>,<p>\n");
}

void TestCliOptions::shouldPrintTagListsInForce()
{
    QFETCH(QByteArray, defaultTxt);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const QString workDir = workIn(QTest::currentDataTag(), defaultTxt);
    QVERIFY(writeFile(workDir + "/load.txt", "br,br, p\r\nb,p\r\nthird line"));

    const CheckRun run = runCheck(arguments << "--print-tags", QByteArray(), workDir);

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.exitCode, 0);
}

void TestCliOptions::shouldCheckWithTheTagListsInForce_data()
{
    QTest::addColumn<QByteArray>("defaultTxt");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("built-in lists")
        << QByteArray() << QStringList{"-"}
        << QByteArray("-:1:1: warning: Tag <blink> is in neither tag list.\n"
                      "-:1:9: error: Closing tag </blink> closes no open element.\n");
    QTest::newRow("default.txt makes <blink> a double tag")
        << QByteArray("\nblink") << QStringList{"-"} << QByteArray();
    QTest::newRow("--tags replaces both lists")
        << QByteArray("\nblink") << QStringList{"--tags", "load.txt", "-"}
        << QByteArray("-:1:1: warning: Tag <blink> is in neither tag list.\n"
                      "-:1:9: error: Closing tag </blink> closes no open element.\n"
                      "-:1:17: error: Element <hr> is not closed.\n");
}

void TestCliOptions::shouldCheckWithTheTagListsInForce()
{
    QFETCH(QByteArray, defaultTxt);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const QString workDir = workIn(QTest::currentDataTag(), defaultTxt);
    QVERIFY(writeFile(workDir + "/load.txt", "br\nhr"));

    const CheckRun run = runCheck(arguments, "<blink>x</blink><hr><br>", workDir);

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
}

void TestCliOptions::shouldRefuseUnreadableTagListFile()
{
    const CheckRun run = runCheck({"--tags", dir.filePath("none.txt"), "-"}, "<p>x</p>");

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("brackwise-check: cannot read tag list '" +
                                dir.filePath("none.txt").toUtf8() + "'"),
             run.err.constData());
}

void TestCliOptions::shouldShowHelpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("shown");

    QTest::newRow("--help") << QStringLiteral("--help")
                            << QByteArrayList{"Usage:", "--format",   "sarif",        "checkstyle",
                                              "gitlab", "--tags",     "--print-tags", "-j",
                                              "PATH",   "Exit status"};
    QTest::newRow("--help-all") << QStringLiteral("--help-all")
                                << QByteArrayList{"Usage:", "--format", "--max-warnings", "--quiet",
                                                  "Exit status"};
    QTest::newRow("--version") << QStringLiteral("--version")
                               << QByteArrayList{"brackwise-check 1.0.0\n"};
}

void TestCliOptions::shouldShowHelpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QByteArrayList, shown);

    const CheckRun run = runCheck({option, "/nonexistent/page.html"});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    for (const QByteArray &text : shown)
        QVERIFY2(run.out.contains(text), text.constData());
}

void TestCliOptions::shouldEndQuietlyWhenOutputPipeCloses_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // of the whole pipeline, under pipefail

    QTest::newRow("warnings") << "big.html" << QStringList() << 0;
    QTest::newRow("warnings as JSON") << "big.html" << QStringList{"--format", "json"} << 0;
    QTest::newRow("errors") << "errors.html" << QStringList() << 1;
    QTest::newRow("warnings beyond --max-warnings")
        << "big.html" << QStringList{"--max-warnings", "0"} << 1;
}

void TestCliOptions::shouldEndQuietlyWhenOutputPipeCloses()
{
    QFETCH(QString, page);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QVERIFY(writeFile(dir.filePath("errors.html"), QByteArray("<p>\n").repeated(50000)));

    // head leaves after one line; the rest meets a pipe with no reader.
    QProcess shell;
    shell.start("bash", QStringList{"-c", "set -o pipefail; \"$0\" \"$@\" | head -1 >/dev/null",
                                    checkProgram(), dir.filePath(page)} +
                            arguments);
    QVERIFY(shell.waitForFinished(120000));

    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), status);
    QCOMPARE(shell.readAllStandardError(), QByteArray());
}

void TestCliOptions::shouldWriteWholeOutputToFile()
{
    const QString outputFile = dir.filePath("output.txt");
    QProcess process;
    process.setStandardOutputFile(outputFile);
    process.start(checkProgram(), {bigPage});
    QVERIFY(process.waitForFinished(120000));

    QCOMPARE(process.exitCode(), 0); // warnings only
    QFile written(outputFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bigOutput);
}

void TestCliOptions::shouldWriteWholeOutputToNonBlockingPipe()
{
#ifdef Q_OS_UNIX
    // A pipe whose writing end does not block: a full pipe answers "try again"
    // instead of waiting, and the program must wait and go on by itself.
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    QVERIFY(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) == 0);
    const QByteArray program = QFile::encodeName(checkProgram());
    const QByteArray page = QFile::encodeName(bigPage);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        char *const argv[] = {const_cast<char *>(program.constData()),
                              const_cast<char *>(page.constData()), nullptr};
        ::execv(program.constData(), argv);
        ::_exit(127);
    }
    ::close(ends[1]);
    QByteArray received;
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0)
            received.append(chunk, int(n));
        else if (errno != EINTR)
            break;
    }
    ::close(ends[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);

    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // warnings only
    QCOMPARE(received.size(), bigOutput.size());
    QVERIFY(received == bigOutput);
#else
    QSKIP("needs POSIX pipes");
#endif
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
