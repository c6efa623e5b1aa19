#include "checkprocess.h"
#include "externaltool.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// What --diff prints is what --fix writes, as real git apply reads it:
// applied to a copy of a tree, it makes the tree that --fix makes.
class TestCliFixDiff : public QObject
{
    Q_OBJECT

private slots:
    void shouldApplyWithGit_data();
    void shouldApplyWithGit();
};

namespace {

using Files = QMap<QString, QByteArray>;

// Pages with stray closing tags on their first, last and middle lines,
// lines ended by LF, CRLF or nothing, text beyond ASCII, made from a seed.
QByteArray generatedPage(quint32 seed)
{
    QRandomGenerator random(seed);
    const QByteArray pieces[] = {"<p>a</p>", "</i>",       "</div >",   "é😀",       "</br>",
                                 "text",     "<!-- c -->", "</span\n>", "<b>x</b>", "  "};
    const QByteArray ends[] = {"\n", "\r\n", ""};
    QByteArray page;
    const int lines = random.bounded(1, 30);
    for (int line = 0; line < lines; ++line) {
        const int count = random.bounded(0, 5);
        for (int i = 0; i < count; ++i)
            page += pieces[random.bounded(int(std::size(pieces)))];
        page += line + 1 < lines ? ends[random.bounded(2)] : ends[random.bounded(3)];
    }
    return page;
}

// The lines of text, each with its '\n'.
QByteArrayList linesOf(const QByteArray &text)
{
    QByteArrayList lines;
    for (int from = 0; from < text.size();) {
        const int end = text.indexOf('\n', from);
        const int next = end < 0 ? text.size() : end + 1;
        lines << text.mid(from, next - from);
        from = next;
    }
    return lines;
}

// Whether each hunk of a one-file diff holds the lines that the two texts
// hold where its header says: git apply would take a hunk at other lines too.
bool hunksFit(const QByteArray &diff, const QByteArray &before, const QByteArray &after)
{
    const QByteArrayList old = linesOf(before);
    const QByteArrayList now = linesOf(after);
    QByteArrayList lines = diff.split('\n');
    lines.removeLast();
    QByteArrayList oldHunk, newHunk;
    int oldStart = 0, newStart = 0;
    const auto fits = [&] {
        return oldHunk == old.mid(oldStart, oldHunk.size()) &&
               newHunk == now.mid(newStart, newHunk.size());
    };
    char last = 0;
    for (const QByteArray &line : lines.mid(2)) {
        if (line.startsWith("@@")) {
            if (!fits())
                return false;
            const QList<QByteArray> words = line.split(' ');
            oldStart = words.at(1).mid(1).split(',').at(0).toInt() - 1;
            newStart = words.at(2).mid(1).split(',').at(0).toInt() - 1;
            oldHunk.clear();
            newHunk.clear();
        } else if (line.startsWith('\\')) {
            // The line before it ends without its '\n'.
            if (last != '+')
                oldHunk.last().chop(1);
            if (last != '-')
                newHunk.last().chop(1);
        } else {
            last = line.at(0);
            if (last != '+')
                oldHunk << line.mid(1) + '\n';
            if (last != '-')
                newHunk << line.mid(1) + '\n';
        }
    }
    return fits();
}

bool git(const QStringList &arguments, const QString &folder, const QByteArray &input = {})
{
    const CheckRun run = runProgram("git", arguments, input, folder);
    if (run.exitCode != 0)
        qWarning("git %s: %s", qPrintable(arguments.join(' ')), run.err.constData());
    return run.finished && run.exitCode == 0;
}

} // namespace

void TestCliFixDiff::shouldApplyWithGit_data()
{
    QTest::addColumn<Files>("files");

    QTest::newRow("names with spaces, quotes and bytes beyond ASCII")
        << Files{{"a page.html", "x</i>\n"},
                 {"quote\"d.html", "</b>"},
                 {"é/page.html", "<p>é</p></div>\r\n"}};
    QTest::newRow("UTF-16 and UTF-8 with a byte-order mark")
        << Files{{"wide.html", QByteArray("\xFF\xFE<\0/\0i\0>\0\n\0x\0\n\0", 18)},
                 {"marked.html", "\xEF\xBB\xBF</i>\r\n\xff\r\n"}};
    Files generated;
    for (quint32 seed = 1; seed <= 60; ++seed)
        generated.insert(QString("generated/%1.html").arg(seed), generatedPage(seed));
    QTest::newRow("generated pages") << generated;
}

void TestCliFixDiff::shouldApplyWithGit()
{
    if (gitCannotRunHere())
        QSKIP(gitCannotRunReason);
    BRACKWISE_REQUIRE_TOOL("git", "git");
    QFETCH(Files, files);

    QTemporaryDir dir;
    Files bare;
    for (auto file = files.begin(); file != files.end(); ++file)
        bare.insert("site/" + file.key(), file.value());
    const QString diffed = makeTree(dir, bare);
    const QString fixed = makeTree(dir, bare);
    QVERIFY(!diffed.isEmpty() && !fixed.isEmpty());
    QVERIFY(git({"init", "-q", "."}, diffed));

    const CheckRun diff = runCheck({"--diff", "site"}, QByteArray(), diffed);
    QVERIFY(diff.finished);
    QVERIFY2(diff.out.startsWith("--- a/site/"), diff.out.constData());
    QVERIFY(git({"apply", "-"}, diffed, diff.out));
    const CheckRun fix = runCheck({"--fix", "site"}, QByteArray(), fixed);
    QVERIFY(fix.finished);
    QCOMPARE(diff.exitCode, fix.exitCode);
    QCOMPARE(diff.err.mid(diff.err.indexOf('\n')), fix.err.mid(fix.err.indexOf('\n')));
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString name = "/site/" + file.key();
        const QByteArray fixedPage = filefixtures::readBytes(fixed + name);
        QCOMPARE(filefixtures::readBytes(diffed + name), fixedPage);
        const CheckRun alone =
            runCheck({"--diff", "--stdin-filename", "page.html", "-"}, file.value());
        QCOMPARE(alone.out.isEmpty(), fixedPage == file.value());
        QVERIFY2(hunksFit(alone.out, file.value(), fixedPage), alone.out.constData());
    }
    // The fixed tree has nothing left to fix.
    const CheckRun again = runCheck({"--diff", "site"}, QByteArray(), fixed);
    QCOMPARE(again.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestCliFixDiff)
#include "tst_clifixdiff.moc"
