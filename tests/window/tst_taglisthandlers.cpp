/*
 * Drives the tag-list window through its buttons, file dialogs and load and save calls, then
 * checks the two lists, their read-only views and the files on disk. Data slots supply start
 * lists, typed text and expected results, and the matching test slots build a window, put known
 * lists in force, act and compare. A command that opens a modal dialog does not return until that
 * dialog closes, so the answers are queued in a ModalAnswerer beforehand. The tests share one
 * temporary working directory, and a marker text planted in the views reveals which of them a
 * command refreshed.
 */
#include "brackwise.h"

#include "builtintags.h"
#include "filefixtures.h"
#include "modalanswerer.h"

#include <QtTest>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCodec>
#include <QTextEdit>

#include <functional>
#include <memory>

using namespace filefixtures;

namespace {

// What answerFileDialog() saw of a file dialog. The object belongs to the test and is read after
// the click returns; seen stays false if no file dialog came up.
struct SeenDialog
{
    bool seen = false;
    Qt::WindowModality modality = Qt::NonModal;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QString defaultSuffix;
    QStringList nameFilters;
    // Read before a name is typed, so it holds the window's own suggestion, while chosenFile is
    // read after typing and just before the dialog is accepted.
    QString proposedFile;
    QString directory;
    QString chosenFile;
};

// Types into the dialog's name box as a user would; selectFile() leaves that
// box alone while it has the focus.
void typeFileName(QFileDialog *dialog, const QString &fileName)
{
    // fileNameEdit is the object name Qt gives the box in its own widget dialog. A dialog without
    // such a child falls back to selectFile().
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(fileName);
    else
        dialog->selectFile(fileName);
}

// Notes the dialog's settings, then chooses fileName (a null name keeps the
// proposed one) and accepts, or rejects when told to. afterAccept runs once
// the dialog has been accepted, before the handler goes on.
ModalAnswerer::Step answerFileDialog(SeenDialog &seen, const QString &fileName, bool accept = true,
                                     std::function<void()> afterAccept = {})
{
    // seen is captured by reference and must outlive the returned step, which is why the tests
    // declare it before the answerer. The name and the callback are copied.
    return [&seen, fileName, accept, afterAccept](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog) {
            // A widget of another kind is closed so that it cannot block the run, and seen is left
            // false for the test to notice.
            widget->close();
            return;
        }
        seen.seen = true;
        seen.modality = dialog->windowModality();
        seen.acceptMode = dialog->acceptMode();
        seen.defaultSuffix = dialog->defaultSuffix();
        seen.nameFilters = dialog->nameFilters();
        // value(0) gives an empty string when nothing is selected, where first() on an empty list
        // would be invalid.
        seen.proposedFile = dialog->selectedFiles().value(0);
        seen.directory = dialog->directory().absolutePath();
        if (!accept) {
            dialog->reject();
            return;
        }
        // Null and empty differ here: QString() leaves the proposal alone, whereas an empty but
        // non-null string would be typed and clear the box.
        if (!fileName.isNull())
            typeFileName(dialog, fileName);
        seen.chosenFile = dialog->selectedFiles().value(0);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own checks still run, including its question about overwriting
        // an existing file.
        static_cast<QDialog *>(dialog)->accept(); // what the dialog's own button does
        if (afterAccept)
            afterAccept();
    };
}

// Turns a view's text back into a list, one tag a line. Splitting an empty text would give one
// empty string, so an empty view is mapped to an empty list, which the row that removes the last
// tag relies on.
QStringList viewLines(const QPlainTextEdit *view)
{
    const QString text = view->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The built-in list with the given tags taken out and others appended.
QStringList edited(QStringList list, const QStringList &removed, const QStringList &added)
{
    // removeOne() takes out the first match and ignores a tag that is not there. Additions go to
    // the end, so naming <q> in both arguments moves it from its place to the end.
    for (const QString &tag : removed)
        list.removeOne(tag);
    return list + added;
}

// Differs from any tag text the tests expect, so a view still showing it was not rewritten.
const QString marker = QStringLiteral("(not refreshed)");

} // namespace

// Qt Test runs the private slots in the order declared. initTestCase() and cleanupTestCase() run
// once, init() and cleanup() around each data row, so a row starts with an empty directory and no
// window. A slot ending in _data fills the table for the slot of the same name.
class TagListHandlersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void shouldShowBuiltinListsWithoutDefaultFile_data();
    void shouldShowBuiltinListsWithoutDefaultFile();
    void shouldAddTypedTags_data();
    void shouldAddTypedTags();
    void shouldRemoveTypedTagsFromOwnListOnly_data();
    void shouldRemoveTypedTagsFromOwnListOnly();
    void shouldMergeDefaultFileOnStartAndReset_data();
    void shouldMergeDefaultFileOnStartAndReset();

    void shouldLoadBackWhatWasSaved_data();
    void shouldLoadBackWhatWasSaved();
    void shouldBringEmptyListBackAsEmptyTag_data();
    void shouldBringEmptyListBackAsEmptyTag();
    void shouldWarnAndKeepFilesWhenSaveFails_data();
    void shouldWarnAndKeepFilesWhenSaveFails();
    void shouldWarnAndKeepListsWhenLoadFails_data();
    void shouldWarnAndKeepListsWhenLoadFails();

    void shouldSaveThroughDialog_data();
    void shouldSaveThroughDialog();
    void shouldLeaveEverythingWhenDialogCancelled_data();
    void shouldLeaveEverythingWhenDialogCancelled();
    void shouldWarnThroughDialogWhenSaveFailsOverExistingFile();
    void shouldLoadThroughDialog();
    void shouldWarnThroughDialogWhenChosenFileVanishes();

private:
    std::unique_ptr<Brackwise> makeWindow();
    void loadLists(const QString &singleLine, const QString &doubleLine);
    void click(const QString &buttonName);
    QLineEdit *lineEdit(const QString &name) const;
    QPlainTextEdit *view(const QString &name) const;
    void markViews();
    QString workPath(const QString &name) const { return workDir->filePath(name); }

    // Deletes the directory when reset, which must wait until the process has left it.
    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
    std::unique_ptr<Brackwise> window;
};

// All tests share one working directory, where the window looks for
// default.txt, emptied before each test. One directory, because the file
// dialogs open where the last one was accepted, as the toolkit does by default.
void TagListHandlersTest::initTestCase()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    // The old directory has to be noted before the change. The current directory belongs to the
    // whole process, so relative names such as default.txt resolve inside workDir from here on.
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TagListHandlersTest::cleanupTestCase()
{
    // Leaves the temporary directory before deleting it, since some platforms refuse to remove the
    // current directory of a process.
    QDir::setCurrent(previousDir);
    workDir.reset();
}

// Runs before each data row. A default.txt left by an earlier row would otherwise be merged into
// the next window's start lists, and leftovers would upset the tests that compare directory
// contents.
void TagListHandlersTest::init()
{
    QDir dir(workDir->path());
    // Hidden entries are included so that dot files go too. NoDotAndDotDot matters because the
    // loop deletes directories recursively and would otherwise reach the parent.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFileInfo info(dir.filePath(entry));
        QVERIFY(info.isDir() ? QDir(info.filePath()).removeRecursively() : dir.remove(entry));
    }
}

// Runs after a failed row as well, so a test that returned early still gives up its window.
// Passing null puts back the default locale codec, which shouldLoadBackWhatWasSaved() may have
// replaced.
void TagListHandlersTest::cleanup()
{
    window.reset();
    QTextCodec::setCodecForLocale(nullptr);
}

std::unique_ptr<Brackwise> TagListHandlersTest::makeWindow()
{
    return std::make_unique<Brackwise>();
}

// Puts small known lists in force through Load, which keeps them as written.
void TagListHandlersTest::loadLists(const QString &singleLine, const QString &doubleLine)
{
    // The first line becomes the single list and the second the double list, and bare names gain
    // brackets: "br,hr" and "p" give <br>, <hr> and <p>. An empty item becomes <>, so "br," gives
    // <br> and <>. The file fixture.txt stays behind in the working directory.
    const QString fileName = workPath(QStringLiteral("fixture.txt"));
    QVERIFY(writeFile(fileName, (singleLine + QLatin1Char('\n') + doubleLine).toUtf8()));
    QVERIFY(window->loadTagListsFrom(fileName));
}

void TagListHandlersTest::click(const QString &buttonName)
{
    auto *button = window->findChild<QPushButton *>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    // click() runs the connected handler before it returns, including any modal dialogs it opens,
    // so results can be checked on the next line.
    button->click();
}

QLineEdit *TagListHandlersTest::lineEdit(const QString &name) const
{
    return window->findChild<QLineEdit *>(name);
}

QPlainTextEdit *TagListHandlersTest::view(const QString &name) const
{
    return window->findChild<QPlainTextEdit *>(name);
}

// Views are read-only for the user, not for the test: a marker that survives
// a command shows that the command did not refresh that view.
void TagListHandlersTest::markViews()
{
    // setPlainText() emits textChanged, so a test that counts refreshes has to mark the views
    // before it connects to that signal.
    view("st_fixedText")->setPlainText(marker);
    view("dt_fixedText")->setPlainText(marker);
}

// The counts and tags are written out here so that the built-in lists are checked against fixed
// values and not only against themselves. Changing a built-in list means changing these rows.
void TagListHandlersTest::shouldShowBuiltinListsWithoutDefaultFile_data()
{
    QTest::addColumn<QString>("viewName");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("last");

    QTest::newRow("single tags") << "st_fixedText" << true << 20 << "<!DOCTYPE>"
                                 << "<base>"
                                 << "<basefont>";
    QTest::newRow("double tags") << "dt_fixedText" << false << 111 << "<a>"
                                 << "<acronym>"
                                 << "<slot>";
}

void TagListHandlersTest::shouldShowBuiltinListsWithoutDefaultFile()
{
    QFETCH(QString, viewName);
    QFETCH(bool, single);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, third);
    QFETCH(QString, last);

    window = makeWindow();

    const QStringList lines = viewLines(view(viewName));
    // A failed QCOMPARE leaves the test, so the size check also keeps at(2) from reading past a
    // short list.
    QCOMPARE(lines.size(), count);
    QCOMPARE(lines.first(), first);
    QCOMPARE(lines.at(2), third);
    QCOMPARE(lines.last(), last);
    QCOMPARE(lines, single ? builtinSingleTags() : builtinDoubleTags());
    QCOMPARE(single ? window->singleTagList() : window->doubleTagList(), lines);
}

// startSingle and startDouble are lines as loadLists() takes them, and list is ST or DT, from
// which the widget names are built. The last two columns are the full lists expected after Add.
void TagListHandlersTest::shouldAddTypedTags_data()
{
    QTest::addColumn<QString>("startSingle");
    QTest::addColumn<QString>("startDouble");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QStringList>("doubles");

    QTest::newRow("single: new tag appended")
        << "br"
        << "p"
        << "ST"
        << "hr" << QStringList{"<br>", "<hr>"} << QStringList{"<p>"};
    QTest::newRow("double: moves out of the single list")
        << "br,hr"
        << "p"
        << "DT"
        << "br" << QStringList{"<hr>"} << QStringList{"<p>", "<br>"};
    // Only the tag name counts: <p class=x> becomes <p>, leaves the double list and is appended to
    // the single one.
    QTest::newRow("single: moves out of the double list")
        << "br"
        << "p,b"
        << "ST"
        << "<p class=x>" << QStringList{"<br>", "<p>"} << QStringList{"<b>"};
    QTest::newRow("double: other letter case is another tag")
        << "br"
        << "p"
        << "DT"
        << "<BR>" << QStringList{"<br>"} << QStringList{"<p>", "<BR>"};
    QTest::newRow("held tag keeps its place")
        << "br,hr"
        << "p"
        << "ST"
        << "br" << QStringList{"<br>", "<hr>"} << QStringList{"<p>"};
    // Being held already does not skip the other list: <br> stays first among the single tags, and
    // its copy among the double tags goes.
    QTest::newRow("held tag keeps its place and still leaves the other list")
        << "br,hr"
        << "br,p"
        << "ST"
        << "br" << QStringList{"<br>", "<hr>"} << QStringList{"<p>"};
    // The single list starts as <hr>, so only <br> is new. Had the blank been kept, the second
    // item would not match <hr> and a third entry would appear.
    QTest::newRow("blank after comma skipped")
        << "hr"
        << "p"
        << "ST"
        << "br, hr" << QStringList{"<hr>", "<br>"} << QStringList{"<p>"};
    // ",p," loads as <>, <p>, <>. One typed <> removes one match, the first, which leaves <p>, <>.
    QTest::newRow("empty text adds <> and takes one <> from the other list")
        << "br"
        << ",p,"
        << "ST"
        << "" << QStringList{"<br>", "<>"} << QStringList{"<p>", "<>"};
    QTest::newRow("empty text when <> is held adds nothing")
        << "br,"
        << "p"
        << "ST"
        << "" << QStringList{"<br>", "<>"} << QStringList{"<p>"};
    // Adding <i> also collapses repeats that were there before: <b>, <p>, <b> becomes <b>, <p>,
    // and then <i> is appended.
    QTest::newRow("whole list de-duplicated")
        << "br"
        << "b,p,b"
        << "DT"
        << "i" << QStringList{"<br>"} << QStringList{"<b>", "<p>", "<i>"};
    // The two typed items each take one <a> from <a>, <br>, <a>, while the double list gains a
    // single <a>.
    QTest::newRow("tag typed twice added once, taken twice from the other list")
        << "a,br,a"
        << "p"
        << "DT"
        << "a,a" << QStringList{"<br>"} << QStringList{"<p>", "<a>"};
    QTest::newRow("several tags in order")
        << "br"
        << "p"
        << "DT"
        << "/p,div,span" << QStringList{"<br>"} << QStringList{"<p>", "</p>", "<div>", "<span>"};
}

void TagListHandlersTest::shouldAddTypedTags()
{
    QFETCH(QString, startSingle);
    QFETCH(QString, startDouble);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QStringList, single);
    QFETCH(QStringList, doubles);
    window = makeWindow();
    loadLists(startSingle, startDouble);
    QLineEdit *edit = lineEdit(list.toLower() + "_lineEdit");
    edit->setText(typed);
    // Marking comes before the connections below, so the marker's own textChanged signals are not
    // recorded as refreshes.
    markViews();
    QStringList refreshed;
    for (const QString name : {"st_fixedText", "dt_fixedText"})
        connect(view(name), &QPlainTextEdit::textChanged, this,
                [&refreshed, name] { refreshed << name; });

    click("add" + list + "_button");

    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
    QCOMPARE(viewLines(view("st_fixedText")), single);
    QCOMPARE(viewLines(view("dt_fixedText")), doubles);
    // Exact equality means that Add rewrites both views once, the single one first, even when a
    // list did not change.
    QCOMPARE(refreshed, (QStringList{"st_fixedText", "dt_fixedText"}));
    QCOMPARE(edit->text(), typed);
}

// Remove does not de-duplicate, and a typed item takes out one match at most: from <b>, <p>, <b>,
// typing b leaves <p>, <b>, and b,b leaves <p>.
void TagListHandlersTest::shouldRemoveTypedTagsFromOwnListOnly_data()
{
    QTest::addColumn<QString>("startSingle");
    QTest::addColumn<QString>("startDouble");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("double: first of two equal tags") << "br"
                                                     << "b,p,b"
                                                     << "DT"
                                                     << "b" << QStringList{"<p>", "<b>"};
    QTest::newRow("double: named twice removes both") << "br"
                                                      << "b,p,b"
                                                      << "DT"
                                                      << "b,b" << QStringList{"<p>"};
    QTest::newRow("single: tag also in the other list") << "p,br"
                                                        << "p"
                                                        << "ST"
                                                        << "p" << QStringList{"<br>"};
    QTest::newRow("single: letter case counts") << "br,hr"
                                                << "p"
                                                << "ST"
                                                << "BR" << QStringList{"<br>", "<hr>"};
    QTest::newRow("single: missing tag passed over") << "br,hr"
                                                     << "p"
                                                     << "ST"
                                                     << "wbr" << QStringList{"<br>", "<hr>"};
    QTest::newRow("single: typed as written in a page") << "br,hr"
                                                        << "p"
                                                        << "ST"
                                                        << "<br class=x>" << QStringList{"<hr>"};
    QTest::newRow("single: empty text removes <>") << "br,"
                                                   << "p"
                                                   << "ST"
                                                   << "" << QStringList{"<br>"};
    // "p,,b" loads as <p>, <>, <b>. The typed "p, b" names <p> and <b> only, so the <> in the
    // middle stays.
    QTest::newRow("double: blank after comma skipped") << "br"
                                                       << "p,,b"
                                                       << "DT"
                                                       << "p, b" << QStringList{"<>"};
    QTest::newRow("double: last tag leaves an empty list") << "br"
                                                           << "p"
                                                           << "DT"
                                                           << "p" << QStringList{};
}

void TagListHandlersTest::shouldRemoveTypedTagsFromOwnListOnly()
{
    QFETCH(QString, startSingle);
    QFETCH(QString, startDouble);
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QStringList, remaining);
    window = makeWindow();
    loadLists(startSingle, startDouble);
    const bool single = list == "ST";
    // Taken after loading, so it shows that Remove leaves the other list alone even where that
    // list holds the same tag.
    const QStringList otherBefore = single ? window->doubleTagList() : window->singleTagList();
    QLineEdit *edit = lineEdit(list.toLower() + "_lineEdit");
    edit->setText(typed);
    markViews();

    click("remove" + list + "_button");

    QCOMPARE(single ? window->singleTagList() : window->doubleTagList(), remaining);
    QCOMPARE(single ? window->doubleTagList() : window->singleTagList(), otherBefore);
    // Expected also when nothing matched, as with BR against <br>: the own view is rewritten
    // regardless, while the marker must survive in the other view. Add, by contrast, refreshes
    // both.
    QCOMPARE(viewLines(view(single ? "st_fixedText" : "dt_fixedText")), remaining);
    QCOMPARE(view(single ? "dt_fixedText" : "st_fixedText")->toPlainText(), marker);
    QCOMPARE(edit->text(), typed);
}

// The Out and In columns are the differences from the built-in lists. The first line of the file
// feeds the single list and the second the double list; a tag new to its list is appended there
// and leaves the other list.
void TagListHandlersTest::shouldMergeDefaultFileOnStartAndReset_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("singleOut");
    QTest::addColumn<QStringList>("singleIn");
    QTest::addColumn<QStringList>("doubleOut");
    QTest::addColumn<QStringList>("doubleIn");

    const QStringList none;
    // A null array means that no file is written, while the next row's non-null empty array writes
    // a file of zero bytes. That file counts as two empty lines, so both lists gain <>.
    QTest::newRow("absent") << QByteArray() << none << none << none << none;
    QTest::newRow("empty") << QByteArray("") << none << QStringList{"<>"} << none
                           << QStringList{"<>"};
    // The absent second line reads as empty and gives the double list <>. Built-in <p> moves to
    // the single list, and <blink> is new.
    QTest::newRow("one line") << QByteArray("p,blink") << none << QStringList{"<p>", "<blink>"}
                              << QStringList{"<p>"} << QStringList{"<>"};
    QTest::newRow("two lines") << QByteArray("p,blink\nhr") << QStringList{"<hr>"}
                               << QStringList{"<p>", "<blink>"} << QStringList{"<p>"}
                               << QStringList{"<hr>"};
    QTest::newRow("CRLF line ends")
        << QByteArray("p,blink\r\nhr\r\n") << QStringList{"<hr>"} << QStringList{"<p>", "<blink>"}
        << QStringList{"<p>"} << QStringList{"<hr>"};
    // Lines after the second are ignored. If z,br were read, <z> would turn up in one of the
    // lists.
    QTest::newRow("three lines") << QByteArray("x\ny\nz,br") << none << QStringList{"<x>"} << none
                                 << QStringList{"<y>"};
    // The tag ends in both lists. The first line takes <q> out of its built-in place among the
    // double tags, and the second puts it back at their end.
    QTest::newRow("tag on both lines") << QByteArray("q\nq") << none << QStringList{"<q>"}
                                       << QStringList{"<q>"} << QStringList{"<q>"};
    QTest::newRow("built-in tags of the same list keep their places")
        << QByteArray("br,!DOCTYPE\ndiv,a") << none << none << none << none;
    QTest::newRow("blank after comma skipped")
        << QByteArray("br, hr\np") << none << none << none << none;
    // With the mark left in, the first item would not equal <p>, and <p> would stay in the double
    // list. The escape ends before p because p is not a hexadecimal digit; a letter from a to f
    // there would be read as part of it.
    QTest::newRow("UTF-8 mark not part of the first tag")
        << QByteArray("\xEF\xBB\xBFp\nhr") << QStringList{"<hr>"} << QStringList{"<p>"}
        << QStringList{"<p>"} << QStringList{"<hr>"};
}

// The window is built before default.txt exists and changed by hand; Reset to
// Default must then read the file, discard the change and touch nothing else.
// A second window built afterwards must read the file the same way.
void TagListHandlersTest::shouldMergeDefaultFileOnStartAndReset()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, singleOut);
    QFETCH(QStringList, singleIn);
    QFETCH(QStringList, doubleOut);
    QFETCH(QStringList, doubleIn);
    const QStringList single = edited(builtinSingleTags(), singleOut, singleIn);
    const QStringList doubles = edited(builtinDoubleTags(), doubleOut, doubleIn);
    window = makeWindow();
    // Two changes that Reset must undo: <zz> joins the single list and <div> leaves the double
    // list. The texts typed here must still be in their fields afterwards.
    lineEdit("st_lineEdit")->setText("zz");
    click("addST_button");
    lineEdit("dt_lineEdit")->setText("div");
    click("removeDT_button");
    window->findChild<QTextEdit *>("input_textEdit")->setPlainText("<p>text</p>");
    // Tests for null and not for emptiness, so that the empty row still creates its file.
    if (!file.isNull())
        QVERIFY(writeFile(workPath("default.txt"), file));
    markViews();

    click("reset_button");

    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
    QCOMPARE(viewLines(view("st_fixedText")), single);
    QCOMPARE(viewLines(view("dt_fixedText")), doubles);
    QCOMPARE(lineEdit("st_lineEdit")->text(), QString("zz"));
    QCOMPARE(lineEdit("dt_lineEdit")->text(), QString("div"));
    QCOMPARE(window->findChild<QTextEdit *>("input_textEdit")->toPlainText(),
             QString("<p>text</p>"));

    // The new window is built before the old one is destroyed. From here view() finds the widgets
    // of the new window, whose lists come from the constructor alone.
    window = makeWindow();
    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
    QCOMPARE(viewLines(view("st_fixedText")), single);
    QCOMPARE(viewLines(view("dt_fixedText")), doubles);
}

// Load and Save keep what Add would tidy away, such as repeats and tags held in both lists. The
// Latin-1 rows show that the file does not depend on the locale codec: written through it, <日本>
// could not come back.
void TagListHandlersTest::shouldLoadBackWhatWasSaved_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("singleLine");
    QTest::addColumn<QString>("doubleLine");

    QTest::newRow("repeats and tags in both lists") << QByteArray() << "b,br,b,p"
                                                    << "p,i,p";
    QTest::newRow("capitals and odd tags") << QByteArray() << "<!DOCTYPE>,</p>,<a>b>"
                                           << "<>,<P>";
    QTest::newRow("Latin-1 locale, tags it can encode")
        << QByteArray("ISO-8859-1") << QString::fromUtf8("<café>,br") << "p";
    QTest::newRow("Latin-1 locale, tags it cannot encode")
        << QByteArray("ISO-8859-1") << QString::fromUtf8("<日本>,br") << QString::fromUtf8("<λ>");
}

void TagListHandlersTest::shouldLoadBackWhatWasSaved()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, singleLine);
    QFETCH(QString, doubleLine);
    window = makeWindow();
    loadLists(singleLine, doubleLine);
    const QStringList single = window->singleTagList();
    const QStringList doubles = window->doubleTagList();
    // Set after loadLists(), so the codec is in force for the save and the load back but not for
    // reading the fixture.
    if (!locale.isNull())
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(locale));

    QVERIFY(window->saveTagListsTo(workPath("saved.txt")));
    // Puts other lists in force in between, so that the lists checked below can only have come
    // from the saved file.
    click("reset_button");
    QVERIFY(window->loadTagListsFrom(workPath("saved.txt")));

    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
    QCOMPARE(viewLines(view("st_fixedText")), single);
    QCOMPARE(viewLines(view("dt_fixedText")), doubles);
}

// An empty list is saved as an empty line, and an empty line is read as one empty tag. The round
// trip therefore turns no tags into <>, and the bytes column fixes the form on disk.
void TagListHandlersTest::shouldBringEmptyListBackAsEmptyTag_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("single");
    QTest::addColumn<QStringList>("doubles");

    QTest::newRow("empty single list")
        << "ST" << lineEnd + "<p>" << QStringList{"<>"} << QStringList{"<p>"};
    QTest::newRow("empty double list")
        << "DT"
        << "<br>" + lineEnd << QStringList{"<br>"} << QStringList{"<>"};
}

void TagListHandlersTest::shouldBringEmptyListBackAsEmptyTag()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, single);
    QFETCH(QStringList, doubles);
    window = makeWindow();
    loadLists("br", "p");
    // Typing the only tag of the chosen list and removing it is what empties that list.
    lineEdit(list.toLower() + "_lineEdit")->setText(list == "ST" ? "br" : "p");
    click("remove" + list + "_button");

    QVERIFY(window->saveTagListsTo(workPath("saved.txt")));
    QCOMPARE(readBytes(workPath("saved.txt")), bytes);
    QVERIFY(window->loadTagListsFrom(workPath("saved.txt")));

    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
}

// A sizeLimit of -1 means no limit, and the path itself makes the save fail. Otherwise it is the
// largest file size in bytes: 4 or 0 is too little for the built-in lists, so the file opens and
// the write fails.
void TagListHandlersTest::shouldWarnAndKeepFilesWhenSaveFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("sizeLimit");

    QTest::newRow("path is a directory") << "folder.txt" << -1;
    QTest::newRow("inside a missing directory") << "missing/tags.txt" << -1;
    QTest::newRow("inside a regular file") << "earlier.txt/tags.txt" << -1;
    QTest::newRow("write fails after opening, over an earlier file") << "earlier.txt" << 4;
    QTest::newRow("write fails after opening, new file") << "new.txt" << 0;
}

void TagListHandlersTest::shouldWarnAndKeepFilesWhenSaveFails()
{
    QFETCH(QString, name);
    QFETCH(int, sizeLimit);
    window = makeWindow();
    QVERIFY(QDir(workDir->path()).mkdir("folder.txt"));
    // The file inside lets the snapshot show whether the folder was emptied or replaced.
    QVERIFY(writeFile(workPath("folder.txt/inside.txt"), "inside"));
    QVERIFY(writeFile(workPath("earlier.txt"), "<area>\n<div>"));
    const auto before = snapshot(workDir->path());
    const QStringList single = window->singleTagList();
    SeenBox box;
    ModalAnswerer answerer({pressInMessageBox(box, QMessageBox::Ok)});

    // Starts as true so that the check below can pass only if saveTagListsTo() returned false.
    bool saved = true;
    if (sizeLimit < 0) {
        saved = window->saveTagListsTo(workPath(name));
    } else {
#ifdef Q_OS_UNIX
        // The cast is needed because braces reject a narrowing conversion from int to the unsigned
        // limit type. The limit object lives only to the end of this block, before the files are
        // read back.
        FileSizeLimit limit{rlim_t(sizeLimit)};
        QVERIFY(limit.active);
        saved = window->saveTagListsTo(workPath(name));
#else
        QSKIP("needs a file size limit");
#endif
    }

    QVERIFY(!saved);
    verifyWarning(box, "File creation failed.");
    // A failed check inside a helper returns from the helper only, so the test has to ask and stop
    // by itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    // Covers both outcomes of a failed write: earlier.txt keeps its old contents, and no partial
    // or empty new.txt is left.
    QCOMPARE(snapshot(workDir->path()), before);
    QCOMPARE(window->singleTagList(), single);
}

void TagListHandlersTest::shouldWarnAndKeepListsWhenLoadFails_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("missing file") << "missing.txt";
    QTest::newRow("a directory") << "folder.txt";
}

void TagListHandlersTest::shouldWarnAndKeepListsWhenLoadFails()
{
    QFETCH(QString, name);
    window = makeWindow();
    // Lists that differ from the built-in ones, so a failed load that fell back to the defaults
    // would be noticed.
    loadLists("br", "p");
    QVERIFY(QDir(workDir->path()).mkdir("folder.txt"));
    markViews();
    SeenBox box;
    ModalAnswerer answerer({pressInMessageBox(box, QMessageBox::Ok)});

    QVERIFY(!window->loadTagListsFrom(workPath(name)));

    verifyWarning(box, "File import failed.");
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    QCOMPARE(window->singleTagList(), QStringList{"<br>"});
    QCOMPARE(window->doubleTagList(), QStringList{"<p>"});
    QCOMPARE(view("st_fixedText")->toPlainText(), marker);
    QCOMPARE(view("dt_fixedText")->toPlainText(), marker);
}

void TagListHandlersTest::shouldSaveThroughDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    // The null string tells answerFileDialog() to accept the proposed name untouched.
    QTest::newRow("proposed name lands in the working directory") << QString() << "default.txt";
    QTest::newRow("name without suffix gets .txt") << "mytags"
                                                   << "mytags.txt";
    QTest::newRow("name with suffix kept") << "other.txt"
                                           << "other.txt";
}

void TagListHandlersTest::shouldSaveThroughDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    window = makeWindow();
    loadLists("br,hr", "p");
    // loadLists() left this file behind, and the directory listing below must hold nothing but the
    // saved file.
    QVERIFY(QFile::remove(workPath("fixture.txt")));
    SeenDialog dialog;
    ModalAnswerer answerer({answerFileDialog(dialog, typed)});

    click("save_button");

    QVERIFY(answerer.allAnswered());
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    QVERIFY(dialog.seen);
    QCOMPARE(dialog.modality, Qt::WindowModal);
    QCOMPARE(dialog.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(dialog.defaultSuffix, QString("txt"));
    QCOMPARE(dialog.nameFilters, QStringList{"*.txt"});
    // Only the base name is compared, so a proposal with or without its suffix passes. The listing
    // below checks the full name.
    QCOMPARE(QFileInfo(dialog.proposedFile).completeBaseName(), QString("default"));
    // QDir compares existing directories by canonical path, so a temporary directory reached
    // through a symbolic link still matches.
    QCOMPARE(QDir(dialog.directory), QDir(workDir->path()));
    QCOMPARE(QDir(workDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    QCOMPARE(readBytes(workPath(written)), "<br>,<hr>" + lineEnd + "<p>");
}

void TagListHandlersTest::shouldLeaveEverythingWhenDialogCancelled_data()
{
    QTest::addColumn<QString>("buttonName");

    QTest::newRow("Save...") << "save_button";
    QTest::newRow("Load...") << "load_button";
}

void TagListHandlersTest::shouldLeaveEverythingWhenDialogCancelled()
{
    QFETCH(QString, buttonName);
    window = makeWindow();
    loadLists("br,hr", "p,p");
    // Written after the window was built, so it is not in the lists. Its tags would show up if
    // cancelling read it, and the snapshot would differ if cancelling wrote it.
    QVERIFY(writeFile(workPath("default.txt"), "<area>\n<div>"));
    const auto before = snapshot(workDir->path());
    markViews();
    SeenDialog dialog;
    // With accept set to false the step rejects before it types, so the path given here goes
    // unused.
    ModalAnswerer answerer({answerFileDialog(dialog, workPath("fixture.txt"), false)});

    click(buttonName);

    QVERIFY(dialog.seen);
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    QCOMPARE(snapshot(workDir->path()), before);
    QCOMPARE(window->singleTagList(), (QStringList{"<br>", "<hr>"}));
    QCOMPARE(window->doubleTagList(), (QStringList{"<p>", "<p>"}));
    QCOMPARE(view("st_fixedText")->toPlainText(), marker);
    QCOMPARE(view("dt_fixedText")->toPlainText(), marker);
}

// The dialog asks before an existing file is chosen; the write then fails
// under a file size limit, and the earlier file must survive it.
void TagListHandlersTest::shouldWarnThroughDialogWhenSaveFailsOverExistingFile()
{
#ifdef Q_OS_UNIX
    window = makeWindow();
    const QByteArray earlier("<area>\n<div>");
    // Has to come before the limit is set, because these 12 bytes are themselves over the limit of
    // 4.
    QVERIFY(writeFile(workPath("default.txt"), earlier));
    const auto before = snapshot(workDir->path());
    SeenDialog dialog;
    SeenBox question;
    SeenBox warning;
    // The steps follow the order in which the dialogs open. QFileDialog asks its question from
    // within accept(), so the second step runs while the first is still in progress; the warning
    // comes once the handler tries to write.
    ModalAnswerer answerer({answerFileDialog(dialog, QString()),
                            pressInMessageBox(question, QMessageBox::Yes),
                            pressInMessageBox(warning, QMessageBox::Ok)});

    {
        // The inner block confines the limit to the click, so the checks afterwards run without
        // it.
        FileSizeLimit limit(4);
        QVERIFY(limit.active);
        click("save_button");
    }

    QVERIFY(answerer.allAnswered());
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    QVERIFY(question.seen);
    QVERIFY(question.text.contains("default.txt"));
    verifyWarning(warning, "File creation failed.");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(snapshot(workDir->path()), before);
#else
    QSKIP("needs a file size limit");
#endif
}

void TagListHandlersTest::shouldLoadThroughDialog()
{
    window = makeWindow();
    // One file exercises several load rules: CRLF line ends, a blank after a comma, a repeated
    // <p>, <b> on both lines and a third line that must be ignored.
    QVERIFY(writeFile(workPath("tags.txt"), "p,b,p\r\nb,br, hr\r\nthird"));
    SeenDialog dialog;
    ModalAnswerer answerer({answerFileDialog(dialog, workPath("tags.txt"))});

    click("load_button");

    QVERIFY(answerer.allAnswered());
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    QCOMPARE(dialog.acceptMode, QFileDialog::AcceptOpen);
    const QStringList single{"<p>", "<b>", "<p>"};
    const QStringList doubles{"<b>", "<br>", "<hr>"};
    QCOMPARE(window->singleTagList(), single);
    QCOMPARE(window->doubleTagList(), doubles);
    QCOMPARE(viewLines(view("st_fixedText")), single);
    QCOMPARE(viewLines(view("dt_fixedText")), doubles);
}

// The file is there when the dialog is accepted and gone when the handler
// opens it: the one way a chosen file cannot be read even by root.
void TagListHandlersTest::shouldWarnThroughDialogWhenChosenFileVanishes()
{
    window = makeWindow();
    const QString fileName = workPath("tags.txt");
    // The contents are valid, so the load can fail only because the file is removed after the
    // dialog is accepted.
    QVERIFY(writeFile(fileName, "br\np"));
    markViews();
    SeenDialog dialog;
    SeenBox warning;
    ModalAnswerer answerer(
        {answerFileDialog(dialog, fileName, true, [fileName] { QFile::remove(fileName); }),
         pressInMessageBox(warning, QMessageBox::Ok)});

    click("load_button");

    QVERIFY(answerer.allAnswered());
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join("; ")));
    verifyWarning(warning, "File import failed.");
    if (QTest::currentTestFailed())
        return;
    // No default.txt existed when the window was built, so unchanged lists are the built-in ones.
    QCOMPARE(window->singleTagList(), builtinSingleTags());
    QCOMPARE(view("st_fixedText")->toPlainText(), marker);
    QCOMPARE(view("dt_fixedText")->toPlainText(), marker);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TagListHandlersTest)
#include "tst_taglisthandlers.moc"
