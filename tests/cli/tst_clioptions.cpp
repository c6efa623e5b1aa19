/*
 * Runs the checker as a child process and compares its exit status, standard output and standard
 * error with what is expected of them. Most tests are tables: a _data slot adds the rows, and the
 * slot of the same name then runs once for each row, fetching the columns by name. One temporary
 * folder serves the whole class, so the file names of different tests must not get in one
 * another's way. initTestCase writes the big page there and keeps the report on it, which later
 * tests compare with what arrives through a file or a pipe. Cases that need POSIX pipes, bash or a
 * pseudo-terminal are skipped elsewhere.
 */
#include "checkprocess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The options of brackwise-check, its exit statuses and how it writes.
class TestCliOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the others, and runs none of them if it fails. The rest
    // run in the order of their declaration, each paired with its _data slot by name alone, so
    // renaming one of a pair means renaming both.
    void initTestCase();
    void shouldExitWithStatus_data();
    void shouldExitWithStatus();
    void shouldPrintTagListsInForce_data();
    void shouldPrintTagListsInForce();
    void shouldLeaveOutOmittedEndTagsWhenAsked_data();
    void shouldLeaveOutOmittedEndTagsWhenAsked();
    void shouldCheckWithTheTagListsInForce_data();
    void shouldCheckWithTheTagListsInForce();
    void shouldRefuseUnreadableTagListFile_data();
    void shouldRefuseUnreadableTagListFile();
    void shouldMeetWhatUsersExpect_data();
    void shouldMeetWhatUsersExpect();
    void shouldSayInALineWhatIsWrong_data();
    void shouldSayInALineWhatIsWrong();
    void shouldShowHelpAndVersion_data();
    void shouldShowHelpAndVersion();
    void shouldEndQuietlyWhenOutputPipeCloses_data();
    void shouldEndQuietlyWhenOutputPipeCloses();
    void shouldWriteWholeOutputToFile();
    void shouldWriteWholeOutputToNonBlockingPipe();
    void shouldColourAsGccDoes();
    void shouldColourOnlyWhereWanted_data();
    void shouldColourOnlyWhereWanted();
    void shouldWriteReportToOutputFile_data();
    void shouldWriteReportToOutputFile();
    void shouldLeaveEarlierOutputFileWhenNothingIsChecked_data();
    void shouldLeaveEarlierOutputFileWhenNothingIsChecked();
    void shouldShowTheNameGivenForStandardInput_data();
    void shouldShowTheNameGivenForStandardInput();

private:
    // Gives a row its own working directory, so that a default.txt written for one row is not
    // found by the next.
    QString workIn(const QString &name, const QByteArray &defaultTxt);

    // Deleted with all it holds when the test object goes.
    QTemporaryDir dir;
    QString bigPage; // many faults: far more output than a pipe holds
    // Set once in initTestCase from a run read through an ordinary pipe, and only read afterwards.
    QByteArray bigOutput;
};

namespace {

// The first line that --print-tags writes when nothing changes the lists. It is compared byte for
// byte, so the order of the tags counts as much as their names.
const QByteArray builtinSingleLine =
    "<!DOCTYPE>,<area>,<base>,<br>,<col>,<embed>,<hr>,<img>,<input>,<link>,<meta>,<param>,"
    "<source>,<track>,<wbr>,<command>,<keygen>,<menuitem>,<frame>,<basefont>";

// The second line of --print-tags, the tags that need a closing tag.
QByteArray builtinDoubleLine()
{
    return "<a>,<abbr>,<acronym>,<address>,<applet>,<article>,<aside>,<audio>,<b>,"
           "<bdi>,<bdo>,<big>,<blockquote>,<body>,<button>,<canvas>,<caption>,<center>,<cite>,"
           "<code>,<colgroup>,<data>,<datalist>,<dd>,<del>,<details>,<dfn>,<dialog>,<dir>,<div>,"
           "<dl>,<dt>,<em>,<fieldset>,<figcaption>,<figure>,<font>,<footer>,<form>,"
           "<frameset>,<h1>,<h2>,<h3>,<h4>,<h5>,<h6>,<head>,<header>,<html>,<i>,<iframe>,<ins>,"
           "<kbd>,<label>,<legend>,<li>,<main>,<mark>,<meter>,<nav>,<noframes>,<noscript>,"
           "<object>,<ol>,<optgroup>,<output>,<p>,<picture>,<pre>,<progress>,<q>,<rp>,<rt>,"
           "<ruby>,<s>,<samp>,<script>,<section>,<select>,<small>,<span>,<strike>,<strong>,"
           "<style>,<sub>,<summary>,<sup>,<svg>,<table>,<tbody>,<td>,<template>,<textarea>,"
           "<tfoot>,<th>,<thead>,<time>,<title>,<tr>,<tt>,<u>,<ul>,<var>,<video>,<hgroup>,<map>,"
           "<math>,<menu>,<option>,<search>,<slot>";
}

// Takes the tag out together with the comma before it: without <hr>, "<embed>,<hr>,<img>" becomes
// "<embed>,<img>". The first tag of a line has no comma before it and would stay. The angle
// brackets belong to the tag given, so "<p>" does not touch "<param>" or "<pre>".
QByteArray withoutTag(QByteArray line, const QByteArray &tag)
{
    return line.replace("," + tag, "");
}

} // namespace

void TestCliOptions::initTestCase()
{
    QVERIFY(dir.isValid());
    bigPage = dir.filePath("big.html");
    // One unlisted tag on each of 20,000 lines gives 20,000 warnings and no error, so a run over
    // this page ends with status 0.
    QVERIFY(writeFile(bigPage, QByteArray("<foo>\n").repeated(20000)));
    const CheckRun run = runCheck({bigPage});
    QVERIFY(run.finished);
    bigOutput = run.out;
    // The pipe tests rest on this size. An output that fitted into the pipe's buffer would never
    // meet a full pipe, nor a reader that has already gone, and those tests would pass without
    // testing anything.
    QVERIFY(bigOutput.size() > 1024 * 1024);
}

// A working directory holding default.txt, or none when it is null.
QString TestCliOptions::workIn(const QString &name, const QByteArray &defaultTxt)
{
    // A folder named for the row, without the characters Windows keeps out of names.
    const QString workDir =
        dir.filePath(QString(name).replace(QRegularExpression("[<>:\"|?*]"), "_"));
    // Succeeds too when the folder is already there, so a name used twice would share one folder
    // and whatever default.txt lies in it.
    QDir().mkpath(workDir);
    // Null and empty differ here: QByteArray() writes no file, while QByteArray("") writes an
    // empty one, which the program reads as a list file in its own right.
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
    // The test function knows the rows that go over the limit by this very text, so a change here
    // must be made there as well.
    const QByteArray twoWarnings("<foo><bar>");
    const QByteArray error("<b>");
    // One fault of each kind: <b> is a listed tag left open, <foo> is in neither list.
    const QByteArray errorAndWarning("<b><foo>");
    struct Row
    {
        const char *name;
        QByteArray input;
        QStringList arguments;
        int status;
    };
    // The rows with two warnings stand on both sides of the limit: 2 warnings against a limit of 1
    // fail, against 2 they pass. The limit is the highest number allowed, not the first one
    // refused.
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
    // The struct holds the input before the arguments, but values must be streamed in the order of
    // the addColumn calls: arguments, input, status.
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.arguments << row.input << row.status;
    // No argument at all means reading standard input, which ends at once here: nothing to check
    // is no fault.
    QTest::newRow("empty input") << QStringList() << QByteArray() << 0;
    // The unclosed <b> alone would give 1. The path that cannot be read raises the status to 2, so
    // a caller can tell an incomplete check from a page with faults.
    QTest::newRow("unreadable path wins over faults")
        << QStringList{"-", "/nonexistent/page.html"} << QByteArray("<b>") << 2;
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << QByteArray() << 2;
    QTest::newRow("unknown format") << QStringList{"--format", "xml"} << QByteArray() << 2;
    QTest::newRow("thread count not a number") << QStringList{"-j", "many"} << QByteArray() << 2;
    QTest::newRow("thread count zero") << QStringList{"-j", "0"} << QByteArray() << 2;
    QTest::newRow("unknown colour choice") << QStringList{"--color", "sometimes"} << QByteArray()
                                           << 2;
    QTest::newRow("empty name for standard input")
        << QStringList{"--stdin-filename", ""} << QByteArray() << 2;
    QTest::newRow("output file in a missing folder")
        << QStringList{"-o", "/nonexistent/report.txt"} << QByteArray("<b>") << 2;
    QTest::newRow("warning count not a number")
        << QStringList{"--max-warnings", "some"} << QByteArray() << 2;
    QTest::newRow("negative warning count")
        << QStringList{"--max-warnings", "-2"} << QByteArray() << 2;
    // One is the smallest count accepted, next to the refused 0 above. The status of 1 comes from
    // the unclosed <b>, which shows that the page was really checked.
    QTest::newRow("one thread") << QStringList{"-j", "1"} << QByteArray("<b>") << 1;
    QTest::newRow("unknown template language")
        << QStringList{"--template", "jsx"} << QByteArray() << 2;
    // The bracket is never closed, so the pattern is refused before the folder "." matters.
    QTest::newRow("bad --include pattern")
        << QStringList{"--include", "[ab", "."} << QByteArray() << 2;
    // This row and the next two check the same bytes. Read as plain HTML, the </div> inside <%#
    // ... %> closes nothing and is an error.
    QTest::newRow("the same as plain HTML")
        << QStringList() << QByteArray("<p><%# a > b </div> %></p>") << 1;
    // With ERB chosen, the <%# ... %> part is no longer read as markup, which leaves <p></p>
    // without a fault.
    QTest::newRow("a template on standard input")
        << QStringList{"--template", "erb"} << QByteArray("<p><%# a > b </div> %></p>") << 0;
    // No --template is given: the ending .ejs of the name alone picks the template language.
    QTest::newRow("standard input named as a template")
        << QStringList{"--stdin-filename", "a.ejs"} << QByteArray("<p><%# a > b </div> %></p>")
        << 0;
}

void TestCliOptions::shouldExitWithStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);

    const CheckRun run = runCheck(arguments, input);

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, status);
    // Status 2 must come with a reason, and the reason must be the first thing on standard error,
    // under the program's name.
    if (status == 2)
        QVERIFY2(run.err.startsWith("brackwise-check: "), run.err.constData());
    // --quiet takes the warnings out of the report, while the rows with --max-warnings show that
    // they still count towards the status.
    if (arguments.contains("-q") || arguments.contains("--quiet"))
        QVERIFY2(!run.out.contains("warning"), run.out.constData());
    // Only warnings and yet status 1: the limit is the one thing that can have failed the run, and
    // the message must say so. The comparison works both ways, so the message must also be missing
    // from the other rows. The row with one error and one warning under a limit of 0 is no
    // exception, since the text looked for names 2 warnings.
    const bool overTheLimit = status == 1 && input == "<foo><bar>";
    QCOMPARE(run.err.contains("brackwise-check: too many warnings: 2, at most"), overTheLimit);
}

void TestCliOptions::shouldPrintTagListsInForce_data()
{
    QTest::addColumn<QByteArray>("defaultTxt"); // null: no default.txt
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // The null default.txt makes workIn write none, so the program has nothing but its own lists.
    QTest::newRow("built-in lists without default.txt")
        << QByteArray() << QStringList() << builtinSingleLine + '\n' + builtinDoubleLine() + '\n';
    // The first line of the file names single tags, the second double tags. Here <p> moves from
    // the double list to the single one and <hr> the other way, each leaving its old list and
    // going to the end of the new one; <blink>, in neither before, is simply added. A tag thus
    // ends up in one list only.
    QTest::newRow("default.txt merged into the built-in lists")
        << QByteArray("p,blink\nhr") << QStringList()
        << withoutTag(builtinSingleLine, "<hr>") + ",<p>,<blink>\n" +
               withoutTag(builtinDoubleLine(), "<p>") + ",<hr>\n";
    // An empty file still counts as two lines with one empty name each, and each empty name is
    // printed as <>.
    QTest::newRow("empty default.txt adds <> to both")
        << QByteArray("") << QStringList()
        << builtinSingleLine + ",<>\n" + builtinDoubleLine() + ",<>\n";
    // Neither <blink> nor <marquee> may appear: the file given with --tags takes the place of
    // default.txt and of the built-in lists alike.
    QTest::newRow("--tags file as Load reads it, in place of default.txt")
        << QByteArray("blink\nmarquee") << QStringList{"--tags", "load.txt"}
        << QByteArray("<br>,<br>,<p>\n<b>,<p>\n");
}

void TestCliOptions::shouldPrintTagListsInForce()
{
    QFETCH(QByteArray, defaultTxt);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const QString workDir = workIn(QTest::currentDataTag(), defaultTxt);
    // Written for each row, though only the row with --tags names it. Its text tries several rules
    // at once: the doubled br is kept twice, the blank before p is dropped, "\r\n" ends a line
    // without leaving a "\r" in the last name, and the third line is ignored.
    QVERIFY(writeFile(workDir + "/load.txt", "br,br, p\r\nb,p\r\nthird line"));

    // Appending changes only the local copy that QFETCH made, not the row in the table.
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
        << QByteArray("-:1:1: warning: Tag <blink> is in neither tag list.\n");
    // The empty first line adds no usable single tag; blink stands on the second line and so
    // becomes a double tag. The page then has no fault and the report is empty.
    QTest::newRow("default.txt makes <blink> a double tag")
        << QByteArray("\nblink") << QStringList{"-"} << QByteArray();
    // load.txt makes <br> single and <hr> double. <blink>, known only to default.txt, is unlisted
    // again, and <hr> now needs a closing tag. It is reported at column 17, since
    // "<blink>x</blink>" takes up the first 16.
    QTest::newRow("--tags replaces both lists")
        << QByteArray("\nblink") << QStringList{"--tags", "load.txt", "-"}
        << QByteArray("-:1:1: warning: Tag <blink> is in neither tag list.\n"
                      "-:1:17: error: Element <hr> is not closed.\n");
}

void TestCliOptions::shouldCheckWithTheTagListsInForce()
{
    QFETCH(QByteArray, defaultTxt);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    const QString workDir = workIn(QTest::currentDataTag(), defaultTxt);
    QVERIFY(writeFile(workDir + "/load.txt", "br\nhr"));

    // The warning expected for <blink> comes once, at its opening tag; </blink> adds no second
    // one.
    const CheckRun run = runCheck(arguments, "<blink>x</blink><hr><br>", workDir);

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
}

void TestCliOptions::shouldLeaveOutOmittedEndTagsWhenAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    // The whole of standard error, compared exactly.
    QTest::addColumn<QByteArray>("summary");

    // The columns come from "<ul><li>a</ul><p>b</p></p>": <li> starts at 5, </ul> at 10 and the
    // second </p> at 23. The omitted end tag is a warning, the stray closing tag an error, so the
    // status is 1 in each row whatever happens to the warning.
    const QByteArray li("-:1:5: warning: Element <li> has no end tag; </ul> (1:10) ends it.\n");
    const QByteArray stray("-:1:23: error: Closing tag </p> closes no open element.\n");
    QTest::newRow("every end tag by default")
        << QStringList{"-"} << li + stray
        << QByteArray("2 faults in 1 file; 1 is an omitted end tag, which "
                      "--allow-omitted-end-tags leaves out\n");
    QTest::newRow("omitted end tags allowed, stray closing tags still faults")
        << QStringList{"--allow-omitted-end-tags", "-"} << stray
        << QByteArray("1 fault in 1 file\n");
    // Without the warning the summary counts 1 fault, and its hint about --allow-omitted-end-tags
    // goes as well, since no omitted end tag was shown.
    QTest::newRow("warnings left out of the list are left out of the summary's count")
        << QStringList{"--quiet", "-"} << stray << QByteArray("1 fault in 1 file\n");
}

void TestCliOptions::shouldLeaveOutOmittedEndTagsWhenAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, summary);

    const CheckRun run = runCheck(arguments, "<ul><li>a</ul><p>b</p></p>");

    QVERIFY(run.finished);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, summary);
    QCOMPARE(run.exitCode, 1);
}

// A tag list file that is not one would leave tags in neither list, which
// are only warnings: the check would pass.
void TestCliOptions::shouldRefuseUnreadableTagListFile_data()
{
    QTest::addColumn<QString>("name"); // in dir, made by the test; a path of the system's
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("missing") << "none.txt" << QByteArray()
                             << filefixtures::missingFileReason().toUtf8();
    QTest::newRow("a program") << "program.txt"
                               << QByteArray("\x7f"
                                             "ELF\x02\x01\x01\0\0\0\0\0\n\x03\0>\0",
                                             20)
                               << QByteArray("it is not a text file");
    // Both lines would name a tag, so the escape character alone is the reason for refusing the
    // file.
    QTest::newRow("control characters")
        << "controls.txt" << QByteArray("br\x1b[2J\np") << QByteArray("it is not a text file");
    QTest::newRow("empty") << "empty.txt" << QByteArray("") << QByteArray("it is empty");
    QTest::newRow("one line") << "one-line.txt" << QByteArray("br,hr")
                              << QByteArray("it has one line, where a tag list file has two");
    // The line end begins a second line, which is empty. This gives another message than the row
    // above, where there is no second line at all.
    QTest::newRow("one line and its line end")
        << "one-line-end.txt" << QByteArray("br,hr\n")
        << QByteArray("its second line, the double tags, names no tag");
    // The first line holds a comma and blanks but no name, while the second is good: each line has
    // to name a tag by itself.
    QTest::newRow("no single tag") << "no-single.txt" << QByteArray(" , \np,div")
                                   << QByteArray("its first line, the single tags, names no tag");
    // The null content tells the test function to make this file itself, by its size alone.
    QTest::newRow("too large") << "large.txt" << QByteArray() << QByteArray("larger than 16 MB");
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading waits until someone opens it for writing, and here nobody does. A
    // program that opened it that way before looking at its type would hang.
    QTest::newRow("a FIFO, never waited on")
        << "tags.fifo" << QByteArray() << QByteArray("not a regular file but a FIFO");
    QTest::newRow("a device, never read without end")
        << "/dev/zero" << QByteArray() << QByteArray("not a regular file but a device");
    QTest::newRow("a folder") << "/" << QByteArray()
                              << QByteArray("not a regular file but a directory");
#endif
}

void TestCliOptions::shouldRefuseUnreadableTagListFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, reason);
    // A name that starts with a slash is a path of the system and is used as it stands; the others
    // belong in the temporary folder.
    const QString fileName = name.startsWith('/') ? name : dir.filePath(name);
    // Null content means that no bytes are given: large.txt and tags.fifo are made in the branches
    // below, while none.txt and the system's own paths fall through untouched.
    if (!content.isNull()) {
        QVERIFY(writeFile(fileName, content));
    } else if (name == "large.txt") {
        QFile large(fileName);
        // One byte more than 16 * 1024 * 1024, the smallest size that is too large. Resizing sets
        // the length without the test having to write 16 MB.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(16 * 1024 * 1024 + 1));
    } else if (name == "tags.fifo") {
#ifdef Q_OS_UNIX
        QVERIFY(::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0);
#endif
    }

    // The page has no error, so a run that went on despite the bad list would end with 0 and not
    // with 2.
    const CheckRun run = runCheck({"--tags", fileName, "-"}, "<p>x</p>");

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("brackwise-check: cannot read tag list '" + fileName.toUtf8() +
                                "': " + reason),
             run.err.constData());
    QCOMPARE(run.err.count('\n'), 1); // the message alone: nothing was checked
}

void TestCliOptions::shouldMeetWhatUsersExpect_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("onTerminal"); // standard input a terminal, else a pipe
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // a line it holds; empty: any
    QTest::addColumn<QByteArray>("err"); // a line it holds

    // In a folder of a.html ("<div><div><foo>") and a brackwise.toml that
    // adds <widget> to the double tags.
    QTest::newRow("standard input on a terminal: a word that it waits")
        << QStringList() << true << 1 << QByteArray()
        << QByteArray("brackwise-check: reading standard input (Ctrl-D to end)\n");
    // The page on standard input holds two unlisted tags. Both are still counted in the summary,
    // but no limit turns them into a failure. --no-config keeps the brackwise.toml of the folder
    // out of it.
    QTest::newRow("--max-warnings -1: no limit, as ESLint reads it")
        << QStringList{"--max-warnings", "-1", "--no-config", "-"} << false << 0 << QByteArray()
        << QByteArray("2 faults in 1 file\n");
    QTest::newRow("--max-warnings -2: no number of warnings")
        << QStringList{"--max-warnings", "-2", "-"} << false << 2 << QByteArray()
        << QByteArray("brackwise-check: Invalid number of warnings '-2'.\n");
    // The 3 faults are the two unclosed <div> and the unlisted <foo>. They are recorded rather
    // than reported, hence status 0. @DIR@ stands for the row's folder, which is not known until
    // the test runs.
    QTest::newRow("--suppress-all says what it wrote")
        << QStringList{"--suppress-all", "a.html"} << false << 0 << QByteArray()
        << QByteArray("brackwise-check: wrote 3 faults of 1 file to the baseline '@DIR@/"
                      "brackwise-suppressions.json'\n");
    // The reason is the system's own wording for a missing file, so it is taken from the helper
    // and not spelled out.
    QTest::newRow("--print-config of a path that is not there")
        << QStringList{"--print-config", "missing.html"} << false << 2 << QByteArray()
        << "brackwise-check: cannot print the configuration for 'missing.html': " +
               filefixtures::missingFileReason().toUtf8() + "\n";
    QTest::newRow("--print-config marks the tags of the project")
        << QStringList{"--print-config", "a.html"} << false << 0
        << QByteArray("    '<widget>', # brackwise.toml\n") << QByteArray();
    QTest::newRow("--print-config marks the built-in tags")
        << QStringList{"--print-config", "a.html"} << false << 0
        << QByteArray("    '<div>', # built-in\n") << QByteArray();
}

void TestCliOptions::shouldMeetWhatUsersExpect()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, onTerminal);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
#ifdef Q_OS_WIN
    if (onTerminal)
        QSKIP("the terminal is a pseudo-terminal of util-linux's script, a program of the Linux "
              "host that Wine cannot start");
#endif
    // The null default.txt leaves brackwise.toml as the only file in the folder that changes the
    // tags.
    const QString tree = workIn(QTest::currentDataTag(), QByteArray());
    QVERIFY(writeFile(tree + "/a.html", "<div><div><foo>\n"));
    QVERIFY(writeFile(tree + "/brackwise.toml", "extend-double-tags = [\"widget\"]\n"));

    CheckRun run;
    if (onTerminal) {
        // util-linux's script gives the program a terminal, and ends its
        // input when its own ends.
        QProcess process;
        process.setWorkingDirectory(tree);
        // With -e, script returns the status of the command it ran; with -q it adds no lines of
        // its own. The last argument is the file for its transcript, which is thrown away. The
        // row's arguments are not passed on in this branch, so a terminal row has to leave them
        // empty.
        process.start("script", {"-qec", checkProgram() + " 2>&1", "/dev/null"});
        // The unclosed <b> gives the status 1 that the row expects, which also proves that the
        // program read on after its message.
        process.write("<b>\n");
        process.closeWriteChannel();
        run.finished = process.waitForFinished(120000);
        run.exitCode = process.exitCode();
        // The command sends both its streams to the terminal, so report and message arrive
        // together on script's standard output and are looked at as err. The terminal ends lines
        // with "\r\n", which would keep the expected "\n" from matching.
        run.err = process.readAllStandardOutput().replace("\r\n", "\n");
    } else {
        run = runCheck(arguments, "<foo><bar>\n", tree); // warnings only
    }

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.out.contains(out), run.out.constData());
    // The program names the folder by its resolved path, while the temporary folder may be reached
    // through a symbolic link. Comparing with the canonical path covers both.
    const QByteArray inTree = QFileInfo(tree).canonicalFilePath().toUtf8();
    QVERIFY2(run.err.contains(QByteArray(err).replace("@DIR@", inTree)), run.err.constData());
    // Someone who pipes a page in is not waiting at a keyboard, so the notice must not show up
    // there.
    if (!onTerminal)
        QVERIFY2(!run.err.contains("reading standard input"), run.err.constData());
}

void TestCliOptions::shouldSayInALineWhatIsWrong_data()
{
    QTest::addColumn<QString>("command"); // for bash: "$0" the program, "$1" and "$2" long paths
    QTest::addColumn<QByteArray>("err");

    // "<&-" closes the descriptor, which is not the same as an empty input. exec puts the program
    // in the place of bash, so the status is the program's own.
    QTest::newRow("standard input closed")
        << "exec \"$0\" <&-"
        << QByteArray("brackwise-check: cannot read '-': standard input is closed\n"
                      "0 faults in 0 files\n");
    QTest::newRow("standard output closed")
        << "exec \"$0\" /nonexistent/page.html >&-"
        << QByteArray("brackwise-check: cannot write to standard output: it is closed\n");
    // A path of 100,000 characters is said by its first and last 120
    // characters, its quotes counted.
    // Once a crash: the brackwise.toml in force was looked for folder by
    // folder, one call deeper for each.
    const QByteArray deep = QByteArray("a/").repeated(50000) + "page.html";
    // The opening quote and 119 characters of the path make up the first 120. The last 120 are 118
    // characters of the path, the closing quote and the colon.
    QTest::newRow("a path 50,000 folders deep")
        << "exec \"$0\" \"$2\""
        << "brackwise-check: cannot read '" + deep.left(119) + "..." + (deep + "':").right(120) +
               " File name too long\n0 faults in 0 files\n";
    // Standard input is readable and empty here. If "" were taken to mean standard input, the run
    // would count one file and end with 0.
    QTest::newRow("an empty path, no file and not standard input")
        << "exec \"$0\" \"\" </dev/null"
        << "brackwise-check: cannot read '': " + filefixtures::missingFileReason().toUtf8() +
               "\n0 faults in 0 files\n";
    QTest::newRow("a path too long to repeat")
        << "exec \"$0\" \"$1\""
        << "brackwise-check: cannot read '" + QByteArray(119, 'd') + "..." + QByteArray(118, 'd') +
               "': File name too long\n0 faults in 0 files\n";
}

void TestCliOptions::shouldSayInALineWhatIsWrong()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, command);
    QFETCH(QByteArray, err);

    // bash takes the first word after the command as $0 and the next two as $1 and $2, so each row
    // gets both long paths and uses one or neither. Linux refuses a single argument of more than
    // 128 KiB; with about 100,000 characters each path stays below that, yet is far too long for a
    // file name.
    const CheckRun run = runProgram("bash", {"-c", command, checkProgram(), QString(100000, 'd'),
                                             QString("a/").repeated(50000) + "page.html"});

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, err);
#else
    QSKIP("bash's redirections of POSIX");
#endif
}

void TestCliOptions::shouldShowHelpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArrayList>("shown");

    QTest::newRow("--help") << QStringLiteral("--help")
                            << QByteArrayList{"Usage:", "--format",   "sarif",        "checkstyle",
                                              "gitlab", "--tags",     "--print-tags", "-j",
                                              "PATH",   "Exit status", "--allow-omitted-end-tags"};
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

    // The path does not exist and would give status 2 if the program tried to check it. Status 0
    // shows that these options answer and end the run first.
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

    // Under pipefail a pipeline takes the status of its last command that failed. head succeeds,
    // so the program's own status comes through: 0 for warnings. Were it killed by SIGPIPE, bash
    // would give 128 + 13 = 141.
    QTest::newRow("warnings") << "big.html" << QStringList() << 0;
    QTest::newRow("warnings as JSON") << "big.html" << QStringList{"--format", "json"} << 0;
    // A reader that leaves early must not hide the errors found.
    QTest::newRow("errors") << "errors.html" << QStringList() << 1;
    QTest::newRow("warnings beyond --max-warnings")
        << "big.html" << QStringList{"--max-warnings", "0"} << 1;
}

void TestCliOptions::shouldEndQuietlyWhenOutputPipeCloses()
{
    QFETCH(QString, page);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
#ifdef Q_OS_WIN
    QSKIP("a POSIX case: a pipe closed by its reader, through bash and head, programs of the "
          "Linux host that Wine cannot start");
#endif
    QVERIFY(writeFile(dir.filePath("errors.html"), QByteArray("<b>\n").repeated(50000)));

    // head leaves after one line; the rest meets a pipe with no reader.
    QProcess shell;
    // Inside the command, $0 is the program, and "$@" is the page followed by the row's options.
    shell.start("bash", QStringList{"-c", "set -o pipefail; \"$0\" \"$@\" | head -1 >/dev/null",
                                    checkProgram(), dir.filePath(page)} +
                            arguments);
    QVERIFY(shell.waitForFinished(120000));

    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), status);
    // This covers the summary line too, which other runs do write to standard error.
    QCOMPARE(shell.readAllStandardError(), QByteArray());
}

void TestCliOptions::shouldWriteWholeOutputToFile()
{
    const QString outputFile = dir.filePath("output.txt");
    QProcess process;
    // The program gets the file itself as its standard output, with no pipe in between.
    process.setStandardOutputFile(outputFile);
    QVERIFY(startProgram(process, checkProgram(), {bigPage}));
    QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));

    QCOMPARE(process.exitCode(), 0); // warnings only
    QFile written(outputFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The report must not depend on where it goes: the file has to hold the same bytes that came
    // through the pipe in initTestCase.
    QCOMPARE(written.readAll(), bigOutput);
}

void TestCliOptions::shouldWriteWholeOutputToNonBlockingPipe()
{
#ifdef Q_OS_UNIX
    // A pipe whose writing end does not block: a full pipe answers "try again"
    // instead of waiting, and the program must wait and go on by itself.
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    // O_NONBLOCK belongs to the open pipe end and not to the descriptor, so it survives dup2, fork
    // and execv, and the program finds its standard output in this state. Reading the flags first
    // keeps the others as they were. The reading end is a separate one and goes on blocking.
    QVERIFY(::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) == 0);
    // The names are converted before the fork: between fork and execv the child should make only
    // async-signal-safe calls, and allocating memory is not one of them.
    const QByteArray program = QFile::encodeName(checkProgram());
    const QByteArray page = QFile::encodeName(bigPage);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        // The summary goes to /dev/null, so that it does not mix with the output of the test run.
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        // execv takes pointers to non-const characters but does not change the text, and it needs
        // the closing nullptr to find the end of the list. It returns only on failure; _exit(127)
        // then ends the child without running the exit handlers copied from the test process.
        char *const argv[] = {const_cast<char *>(program.constData()),
                              const_cast<char *>(page.constData()), nullptr};
        ::execv(program.constData(), argv);
        ::_exit(127);
    }
    ::close(ends[1]);
    QByteArray received;
    char chunk[4096];
    // read returns 0 only once no writing end is open any more, which is why the parent closed its
    // own just before. A call interrupted by a signal is repeated; another error ends the loop,
    // and the size comparison below then shows what is lacking.
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0)
            received.append(chunk, int(n));
        else if (errno != EINTR)
            break;
    }
    ::close(ends[0]);
    int status = 0;
    // Waiting comes after the reading: a child that still has output for a full pipe would not
    // end, and both processes would wait for ever.
    QCOMPARE(::waitpid(child, &status, 0), child);

    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // warnings only
    // The sizes are compared first, so that an output cut short shows up as two numbers.
    QCOMPARE(received.size(), bigOutput.size());
    QVERIFY(received == bigOutput);
#else
    QSKIP("needs POSIX pipes");
#endif
}

namespace {

// One error and one warning, so that both colours of the report appear.
const QByteArray colourPage("<b>\n<foo>\n");

// Runs the program with standard output on a pseudo-terminal (util-linux's
// script), or on a pipe, in an environment without the colour variables
// but those given ("NAME=value").
CheckRun runWithColourSettings(const QStringList &arguments, const QStringList &environment,
                               bool onTerminal, const QString &workDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever the machine running the tests has set would otherwise decide the result.
    for (const char *name : {"NO_COLOR", "FORCE_COLOR", "TERM"})
        env.remove(name);
    // Set before the row's own settings, so that a row with TERM=dumb still replaces it.
    env.insert("TERM", "xterm");
    // Splits at the first '=' only. "NO_COLOR=" gives the name with an empty value: the variable
    // exists but is empty, a case of its own in the table.
    for (const QString &setting : environment)
        env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    if (onTerminal) {
        // script hands the command to a shell as one string, so each word is put in single quotes.
        // A word must therefore not contain a single quote itself.
        QStringList command{checkProgram()};
        command += arguments;
        for (QString &word : command)
            word = "'" + word + "'";
        // Standard error to a file, so the terminal shows the report alone.
        process.start("script", {"-qec", command.join(' ') + " 2>/dev/null", "/dev/null"});
    } else if (!startProgram(process, checkProgram(), arguments)) {
        return CheckRun();
    }
    CheckRun run;
    // Ends the input, so neither script nor the program waits for more.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(120000);
    run.out = process.readAllStandardOutput().replace("\r\n", "\n");
    // Empty for a run on the terminal, whose standard error went to /dev/null.
    run.err = process.readAllStandardError();
    run.exitCode = process.exitCode();
    return run;
}

} // namespace

void TestCliOptions::shouldColourAsGccDoes()
{
    QVERIFY(writeFile(dir.filePath("colour.html"), colourPage));

    const CheckRun run =
        runWithColourSettings({"--color", "always", "colour.html"}, {}, false, dir.path());

    QVERIFY(run.finished);
    // Each coloured piece starts with its code and "\x1b[K", which clears to the end of the line,
    // and ends with "\x1b[m\x1b[K". 01 is bold for the place and the tag, 01;31 bold red for an
    // error and 01;35 bold magenta for a warning. The blank after the place and the rest of the
    // message stay plain.
    QCOMPARE(run.out, QByteArray("\x1b[01m\x1b[Kcolour.html:1:1:\x1b[m\x1b[K "
                                 "\x1b[01;31m\x1b[Kerror: \x1b[m\x1b[K"
                                 "Element \x1b[01m\x1b[K<b>\x1b[m\x1b[K is not closed.\n"
                                 "\x1b[01m\x1b[Kcolour.html:2:1:\x1b[m\x1b[K "
                                 "\x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[K"
                                 "Tag \x1b[01m\x1b[K<foo>\x1b[m\x1b[K is in neither tag list.\n"));
    QCOMPARE(run.err, QByteArray("2 faults in 1 file\n")); // never coloured
}

void TestCliOptions::shouldColourOnlyWhereWanted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("onTerminal");
    QTest::addColumn<bool>("coloured");

    // Together the rows fix an order of precedence: --color always or never decides first, then a
    // FORCE_COLOR that is not empty, then a NO_COLOR that is not empty, and last whether the
    // output is a terminal that is not dumb.
    const QStringList none;
    QTest::newRow("terminal") << none << none << true << true;
    QTest::newRow("pipe") << none << none << false << false;
    QTest::newRow("terminal, --color=auto") << QStringList{"--color=auto"} << none << true << true;
    QTest::newRow("terminal, NO_COLOR") << none << QStringList{"NO_COLOR=1"} << true << false;
    // An empty value counts as not set; the same goes for FORCE_COLOR further down.
    QTest::newRow("terminal, NO_COLOR empty") << none << QStringList{"NO_COLOR="} << true << true;
    QTest::newRow("terminal, TERM=dumb") << none << QStringList{"TERM=dumb"} << true << false;
    QTest::newRow("terminal, --color never")
        << QStringList{"--color", "never"} << none << true << false;
    QTest::newRow("terminal, NO_COLOR, --color always")
        << QStringList{"--color", "always"} << QStringList{"NO_COLOR=1"} << true << true;
    QTest::newRow("pipe, --color always")
        << QStringList{"--color", "always"} << none << false << true;
    QTest::newRow("pipe, FORCE_COLOR") << none << QStringList{"FORCE_COLOR=1"} << false << true;
    QTest::newRow("pipe, FORCE_COLOR empty") << none << QStringList{"FORCE_COLOR="} << false
                                             << false;
    QTest::newRow("pipe, FORCE_COLOR and NO_COLOR")
        << none << QStringList{"FORCE_COLOR=1", "NO_COLOR=1"} << false << true;
    QTest::newRow("pipe, FORCE_COLOR, --color never")
        << QStringList{"--color", "never"} << QStringList{"FORCE_COLOR=1"} << false << false;
    // These formats are read by other programs, which escape codes would upset, so not even
    // --color always colours them.
    for (const char *format : {"json", "sarif", "checkstyle", "gitlab", "github"}) {
        QTest::addRow("terminal, --format %s", format)
            << QStringList{"--format", format} << none << true << false;
        QTest::addRow("pipe, --format %s, --color always", format)
            << QStringList{"--format", format, "--color", "always"} << none << false << false;
    }
}

void TestCliOptions::shouldColourOnlyWhereWanted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, onTerminal);
    QFETCH(bool, coloured);
#ifdef Q_OS_WIN
    if (onTerminal)
        QSKIP("the terminal is a pseudo-terminal of util-linux's script, a program of the Linux "
              "host that Wine cannot start");
#endif
    QVERIFY(writeFile(dir.filePath("colour.html"), colourPage));

    const CheckRun run =
        runWithColourSettings(arguments << "colour.html", environment, onTerminal, dir.path());

    QVERIFY(run.finished);
    // Without this, a run that printed nothing would pass each row that expects no colour.
    QVERIFY2(run.out.contains("colour.html"), run.out.constData());
    QCOMPARE(run.out.contains("\x1b["), coloured);
}

void TestCliOptions::shouldWriteReportToOutputFile_data()
{
    QTest::addColumn<QString>("format");

    for (const char *format : {"text", "json", "sarif", "checkstyle", "gitlab", "github"})
        QTest::newRow(format) << format;
}

void TestCliOptions::shouldWriteReportToOutputFile()
{
    QFETCH(QString, format);
    const QString report = dir.filePath("report-" + format);
    QVERIFY(writeFile(report, "an earlier report, longer than the new one will be\n"));
    // Two sources in one report: the big page brings only warnings, and the <b> on standard input
    // brings the error behind the status of 1.
    const QStringList arguments{"--format", format, bigPage, "-"};

    // The run without -o gives the reference for both the report and the summary.
    const CheckRun toStandardOutput = runCheck(arguments, "<b>");
    const CheckRun toFile = runCheck(QStringList{"-o", report} + arguments, "<b>");
    // This run writes over the report of the one before, and the file is read only afterwards. The
    // bytes compared below are therefore those written through the long option.
    const CheckRun longOption = runCheck(QStringList{"--output-file=" + report} + arguments, "<b>");

    QVERIFY(toFile.finished);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(toFile.err, toStandardOutput.err); // the summary stays on standard error
    QCOMPARE(toFile.exitCode, 1);
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll() == toStandardOutput.out);
    QCOMPARE(longOption.exitCode, 1);
    // The pattern would also match a file left lying beside the report under a longer name, so the
    // count of 1 shows that nothing else remains there.
    QVERIFY(QDir(dir.path()).entryList({"report-" + format + "*"}, QDir::Files).size() == 1);
}

void TestCliOptions::shouldLeaveEarlierOutputFileWhenNothingIsChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("tag list file missing") << QStringList{"--tags", "/nonexistent/tags.txt", "-"}
                                           << QByteArray("cannot read tag list");
    QTest::newRow("unknown option")
        << QStringList{"--no-such-option", "-"} << QByteArray("Unknown option");
    QTest::newRow("a missing page")
        << QStringList{"/nonexistent/page.html"} << QByteArray("cannot read");
    // The row only names the folder; the test function creates it before the run, so that it
    // exists but is empty.
    QTest::newRow("a folder without pages")
        << QStringList{dir.path() + "/no-pages"} << QByteArray("no .html, .htm or .xhtml file");
    // Status 2: not all that was asked for was checked.
    QTest::newRow("a missing page after one checked")
        << QStringList{"-", "/nonexistent/page.html"} << QByteArray("cannot read");
}

void TestCliOptions::shouldLeaveEarlierOutputFileWhenNothingIsChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const QString report = dir.filePath("kept-report.txt");
    QVERIFY(writeFile(report, "earlier\n"));
    QVERIFY(QDir().mkpath(dir.path() + "/no-pages"));

    // The rows with "-" do have a page with an error to read, and still the status must be 2 and
    // the earlier report stay as it was.
    const CheckRun run = runCheck(QStringList{"-o", report} + arguments, "<b>");

    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QFile kept(report);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Neither emptied nor replaced: an output file opened for writing too early would already have
    // lost this line.
    QCOMPARE(kept.readAll(), QByteArray("earlier\n"));
}

void TestCliOptions::shouldShowTheNameGivenForStandardInput_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("text") << "text" << QByteArray("site/my page.html:1:1: error:");
    QTest::newRow("json") << "json" << QByteArray("\"path\":\"site/my page.html\"");
    // SARIF takes a URI here, so the blank becomes %20; the other formats show the name as it was
    // given.
    QTest::newRow("sarif") << "sarif" << QByteArray("\"uri\":\"site/my%20page.html\"");
    QTest::newRow("checkstyle") << "checkstyle" << QByteArray("name=\"site/my page.html\"");
    QTest::newRow("gitlab") << "gitlab" << QByteArray("\"path\":\"site/my page.html\"");
    QTest::newRow("github") << "github" << QByteArray("::error file=site/my page.html,");
}

void TestCliOptions::shouldShowTheNameGivenForStandardInput()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, shown);

    // No path is given, so the page comes from standard input and the name is only shown: no file
    // site/my page.html is needed.
    const CheckRun run =
        runCheck({"--format", format, "--stdin-filename", "site/my page.html"}, "<b>");

    QVERIFY(run.finished);
    QVERIFY2(run.out.contains(shown), run.out.constData());
    // The given name must replace the usual one throughout the report, not just stand next to it.
    QVERIFY2(!run.out.contains("stdin") && !run.out.contains("\"-\""), run.out.constData());
    QCOMPARE(run.exitCode, 1);
}

// Starts a QCoreApplication only, so the tests need no display. The .moc file has to be included
// after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
