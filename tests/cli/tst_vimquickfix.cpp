#include "checkprocess.h"
#include "externaltool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The vim recipe of docs/editors.md (docs/vim/html.vim), in a real vim: :make
// fills the quickfix list with one entry a fault, each on its character.
class TestVimQuickfix : public QObject
{
    Q_OBJECT

private slots:
    void shouldJumpToEachFaultsCharacter_data();
    void shouldJumpToEachFaultsCharacter();

private:
    QTemporaryDir dir;
};

namespace {

// Runs :make on the page in vim -es with the recipe, then jumps to every
// entry and writes, one a line, "TYPE LINE:COLUMN TEXT" with the text from
// the cursor on; "valid N of M" counts the entries.
const char script[] = R"(
set nocompatible
execute 'source ' . fnameescape($RECIPE)
silent make!
let s:found = []
let s:list = getqflist()
for s:i in range(1, len(s:list))
  execute 'silent cc ' . s:i
  call add(s:found, s:list[s:i - 1].type . ' ' . line('.') . ':' . col('.') . ' ' . strpart(getline('.'), col('.') - 1))
endfor
call add(s:found, 'valid ' . len(filter(copy(s:list), 'v:val.valid')) . ' of ' . len(s:list))
call writefile(s:found, $RESULT)
qall!
)";

} // namespace

void TestVimQuickfix::shouldJumpToEachFaultsCharacter_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("after accents, a tab and an emoji")
        << QByteArray("<p>caf\xc3\xa9 cr\xc3\xa8me\t<b>x\n"
                      "\xf0\x9f\x98\x80 \xe2\x82\xac <blink>y\n")
        << QStringList{"w 1:1 <p>caf\xc3\xa9 cr\xc3\xa8me\t<b>x", "e 1:17 <b>x",
                       "w 2:10 <blink>y", "valid 3 of 3"};
    QTest::newRow("CRLF line ends and a stray closing tag")
        << QByteArray("\xc3\xbc\xc3\xbc\r\n\xc3\xa4</div>\r\n")
        << QStringList{"e 2:3 </div>", "valid 1 of 1"};
    QTest::newRow("clean page: an empty list, the summary left out")
        << QByteArray("<p>\xc3\xa9</p>\n") << QStringList{"valid 0 of 0"};
}

void TestVimQuickfix::shouldJumpToEachFaultsCharacter()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    BRACKWISE_REQUIRE_TOOL("vim", "vim-nox");
    const QString vim = findTool("vim");
    const QString pagePath = dir.filePath("page.html");
    QVERIFY(writeFile(pagePath, page));
    QVERIFY(writeFile(dir.filePath("test.vim"), script));
    const QString result = dir.filePath("result.txt");
    QFile::remove(result);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QFileInfo(checkProgram()).absolutePath() + ':' + env.value("PATH"));
    env.insert("RECIPE", QStringLiteral(VIM_RECIPE));
    env.insert("RESULT", result);
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.setWorkingDirectory(dir.path());
    editor.start(vim, {"-es", "-N", "-u", "NONE", "-i", "NONE", "-n", "-S", "test.vim",
                       "page.html"});
    editor.closeWriteChannel();
    QVERIFY(editor.waitForFinished(60000));

    QFile found(result);
    QVERIFY2(found.open(QIODevice::ReadOnly), editor.readAll().constData());
    QCOMPARE(QString::fromUtf8(found.readAll()).split('\n', Qt::SkipEmptyParts), expected);
}

QTEST_GUILESS_MAIN(TestVimQuickfix)
#include "tst_vimquickfix.moc"
