/*
 * Brings files into the window by command line, by openFile and by drop, then compares the
 * editor's text and the state of the check with what a newly loaded page should show. init() runs
 * before each test row and makes a new temporary folder the current one, so the tests write their
 * files there and name them by relative path. utf16LittleEndian builds encoded input, and
 * dropOnEditor plays a drag without the window system. Opening runs no check by itself: a test
 * that needs a result for the opened text calls check() afterwards.
 */
#include "checkerwindow.h"
#include "filefixtures.h"
#include "modalanswerer.h"
#include "windowcommandline.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

// A page reaches the input from the command line (brackwise FILE, which a
// desktop's "Open with" runs) or by a drop on the editor, decoded as
// brackwise-check decodes it.
class FileOpeningTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shouldOpenFileGivenOnCommandLine_data();
    void shouldOpenFileGivenOnCommandLine();
    void shouldStartOpenedTextUnchecked_data();
    void shouldStartOpenedTextUnchecked();
    void shouldCheckAnOpenedXhtmlPageAsXml_data();
    void shouldCheckAnOpenedXhtmlPageAsXml();
    void shouldWarnAndKeepInputWhenFileCannotBeOpened_data();
    void shouldWarnAndKeepInputWhenFileCannotBeOpened();
    void shouldOpenDroppedFileInsteadOfInsertingItsName_data();
    void shouldOpenDroppedFileInsteadOfInsertingItsName();

private:
    // Replaced before each row, so a file that one row wrote cannot be met by its relative name in
    // the next.
    std::unique_ptr<QTemporaryDir> folder;
};

namespace {

const QString fileMark = QStringLiteral("FILE");

QByteArray utf16LittleEndian(const QString &text)
{
    // The byte-order mark FF FE announces that the low byte comes first; a ü (U+00FC) then becomes
    // FC 00. The loop goes by QChar, so a character beyond U+FFFF comes out as its two surrogates,
    // as UTF-16 wants.
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Hands the editor's viewport the events of a drag that ends in a drop there,
// as the window system would; returns whether the drop was taken.
bool dropOnEditor(QTextEdit *editor, const QMimeData &data)
{
    // In a scroll area the viewport is the widget that receives the drag events; the editor sees
    // them through it.
    QWidget *viewport = editor->viewport();
    // Close to the top left corner, so text that the editor inserts at the drop point lands before
    // the first character.
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the events and the data they point to can live on
    // the stack.
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // The answer is whatever the handlers left in the drop event itself; the two events before it
    // are not asked.
    return drop.isAccepted();
}

} // namespace

void FileOpeningTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // Relative names such as page.html resolve against the new folder from here on.
    QVERIFY(QDir::setCurrent(folder->path()));
}

void FileOpeningTest::shouldOpenFileGivenOnCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the written file
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QStringList given{"brackwise", fileMark};
    QTest::newRow("UTF-8 page") << given << "page.html" << QByteArray("<p>caf\xc3\xa9</p>\n")
                                << QString::fromUtf8("<p>café</p>\n");
    QTest::newRow("UTF-8 byte-order mark is not text")
        << given << "page.html" << QByteArray("\xef\xbb\xbf<br>") << "<br>";
    QTest::newRow("UTF-16 with its byte-order mark")
        << given << "page.htm" << utf16LittleEndian(QString::fromUtf8("<p>ü</p>"))
        << QString::fromUtf8("<p>ü</p>");
    // The byte FF cannot occur in UTF-8, so it decodes to U+FFFD, written here as its bytes EF BF
    // BD. The tags around it have to survive.
    QTest::newRow("invalid byte becomes the replacement character")
        << given << "page.html" << QByteArray("<p>\xff</p>")
        << QString::fromUtf8("<p>\xef\xbf\xbd</p>");
    // The size is given because a plain C string would end at the NUL: 3 for the start tag, 1 for
    // the NUL and 4 for the end tag make 8. The expected text is built around QChar(0) for the
    // same reason.
    QTest::newRow("NUL byte stays text")
        << given << "page.html" << QByteArray("<p>\0</p>", 8) << QString("<p>") + QChar(0) + "</p>";
    QTest::newRow("line ends kept as written")
        << given << "page.html" << QByteArray("<p>\r\n</p>\r\n") << "<p>\n</p>\n";
    QTest::newRow("name with a space and a non-ASCII letter")
        << given << QString::fromUtf8("my pägé.html") << QByteArray("<b></b>") << "<b></b>";
    // The -- ends the options, so a name with a leading dash is read as a file.
    QTest::newRow("name starting with a dash after --")
        << QStringList{"brackwise", "--", fileMark} << "-page.html" << QByteArray("<i></i>")
        << "<i></i>";
    QTest::newRow("absolute path")
        << QStringList{"brackwise", "ABSOLUTE"} << "page.html" << QByteArray("<hr>") << "<hr>";
    // -platform takes its value from the next argument, -style=Fusion carries its own and -reverse
    // has none. Only a reader that tells these apart skips offscreen without skipping the file
    // too.
    QTest::newRow("after Qt's own options, which are left to Qt")
        << QStringList{"brackwise", "-platform", "offscreen", "-style=Fusion", "-reverse", fileMark}
        << "page.html" << QByteArray("<b></b>") << "<b></b>";
    // Here page.html is the window title. Only other.html is written, so taking the title for the
    // file would fail to open it.
    QTest::newRow("after Qt's own option spelled with two dashes")
        << QStringList{"brackwise", "--qwindowtitle", "page.html", fileMark} << "other.html"
        << QByteArray("<i></i>") << "<i></i>";
    // page.html exists in the folder here as well, but no argument names it.
    QTest::newRow("no file leaves the input empty")
        << QStringList{"brackwise"} << "page.html" << QByteArray("<hr>") << "";
}

void FileOpeningTest::shouldOpenFileGivenOnCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(writeFile(fileName, bytes));
    // The anchors limit the swap to an argument that is the placeholder as a whole. Both
    // replacements run for each row and change nothing where their placeholder is absent.
    arguments.replaceInStrings(QRegularExpression("^FILE$"), fileName);
    arguments.replaceInStrings(QRegularExpression("^ABSOLUTE$"), folder->filePath(fileName));

    const WindowCommandLine commandLine = readWindowCommandLine(arguments);
    // A command line that names no file must lead to a window as well.
    QCOMPARE(commandLine.action, WindowCommandLine::OpenWindow);
    CheckerWindow window;
    openGivenFile(window.brackwise, commandLine);

    // The editor keeps "\r\n" as a paragraph break, as pasted text does.
    QCOMPARE(window.editor->toPlainText(), text);
}

void FileOpeningTest::shouldStartOpenedTextUnchecked_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("checkedBefore");

    // Leaves red and magenta marks, a count and recorded positions behind, which the opening has
    // to clear.
    QTest::newRow("faulty input checked before") << "<p>x</b> <foo>" << true;
    QTest::newRow("clean input checked before") << "<p>x</p>" << true;
    QTest::newRow("input never checked") << "<b>" << false;
}

void FileOpeningTest::shouldStartOpenedTextUnchecked()
{
    QFETCH(QString, before);
    QFETCH(bool, checkedBefore);
    QVERIFY(writeFile("page.html", "<div>a</span>"));
    CheckerWindow window;
    window.editor->setPlainText(before);
    if (checkedBefore)
        window.check();

    QVERIFY(window.brackwise.openFile("page.html"));

    QCOMPARE(window.editor->toPlainText(), QString("<div>a</span>"));
    // The label of an unchecked text has a capital F and no number; a check writes "Errors found:"
    // and the count.
    QCOMPARE(window.label->text(), QString("Errors Found: "));
    QVERIFY(window.brackwise.recordedErrorPositions().isEmpty());
    // The opened text must not take over a format from the old one, so colour and underline are
    // read at each position.
    for (int i = 0; i < window.document()->characterCount() - 1; ++i) {
        const QTextCharFormat format = formatAt(window.document(), i);
        QCOMPARE(format.foreground().color(), QColor(Qt::black));
        QCOMPARE(format.underlineStyle(), QTextCharFormat::NoUnderline);
    }
    // The opened text checks as a typed one would.
    window.check();
    // One for the <div> that stays open, one for the </span> that closes nothing.
    QCOMPARE(window.label->text(), QString("Errors found: 2"));
}

void FileOpeningTest::shouldCheckAnOpenedXhtmlPageAsXml_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QVector<int>>("errorPositions");

    // <div/> ends itself in XML, and <P> is not closed by </p>; HTML opens a
    // div there and pairs <P> with </p>.
    QTest::newRow("an .xhtml page") << "page.xhtml" << QVector<int>{6, 10};
    QTest::newRow("in any letter case") << "PAGE.XHTML" << QVector<int>{6, 10};
    QTest::newRow("an .html page") << "page.html" << QVector<int>{0};
}

void FileOpeningTest::shouldCheckAnOpenedXhtmlPageAsXml()
{
    QFETCH(QString, fileName);
    QFETCH(QVector<int>, errorPositions);
    QVERIFY(writeFile(fileName, "<div/><P>x</p>"));
    CheckerWindow window;

    QVERIFY(window.brackwise.openFile(fileName));
    window.check();

    QVector<int> found = window.brackwise.recordedErrorPositions();
    // Faults are recorded in an order that need not be that of the text, so the copy is sorted
    // before the compare.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, errorPositions);
}

void FileOpeningTest::shouldWarnAndKeepInputWhenFileCannotBeOpened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "missing.html"
                                  << "No such file or directory";
    QTest::newRow("folder") << "folder.html"
                            << "file to open is a directory";
}

void FileOpeningTest::shouldWarnAndKeepInputWhenFileCannotBeOpened()
{
    QFETCH(QString, fileName);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkdir("folder.html"));
#ifdef Q_OS_WIN
    // The system's own words there, without the period that ends them.
    QFile file(fileName);
    // errorString() is filled by the failed open, so the open has to come first.
    QVERIFY(!file.open(QIODevice::ReadOnly));
    reason = file.errorString();
    reason.chop(reason.endsWith('.') ? 1 : 0);
#endif
    CheckerWindow window;
    window.editor->setPlainText("<p>kept</p>");
    // Puts a count in the label, so that the last compare can tell a kept result from one that the
    // failed opening reset.
    window.check();

    SeenBox box;
    // Has to exist before openFile: a modal box holds that call until a button is pressed.
    ModalAnswerer answerer({pressInMessageBox(box, QMessageBox::Ok)});
    QVERIFY(!window.brackwise.openFile(fileName));

    // The form of arg() with two strings fills both places at once, so a percent sign in the file
    // name is not taken for a place marker.
    verifyWarning(box, QStringLiteral("Cannot open %1: %2.").arg(fileName, reason));
    QVERIFY2(answerer.unexpected.isEmpty(), qPrintable(answerer.unexpected.join('\n')));
    QCOMPARE(window.editor->toPlainText(), QString("<p>kept</p>"));
    QCOMPARE(window.label->text(), QString("Errors found: 0"));
}

void FileOpeningTest::shouldOpenDroppedFileInsteadOfInsertingItsName_data()
{
    QTest::addColumn<QList<QUrl>>("urls"); // a relative name is a file in the folder
    QTest::addColumn<QString>("dragText");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("text");

    const QString page = "<p>dropped</p>";
    QTest::newRow("one page") << QList<QUrl>{QUrl("page.html")} << "" << true << page;
    QTest::newRow("the first of two pages")
        << QList<QUrl>{QUrl("page.html"), QUrl("other.html")} << "" << true << page;
    // A drag can carry URLs and text together. The URL has to win, or the name would end up in the
    // input.
    QTest::newRow("a page dragged with its name as text")
        << QList<QUrl>{QUrl("page.html")} << "page.html" << true << page;
    QTest::newRow("a file of any name")
        << QList<QUrl>{QUrl("notes.txt")} << "" << true << "<p>notes</p>";
    QTest::newRow("text alone is inserted")
        << QList<QUrl>{} << "<b>typed</b>" << true << "<b>typed</b>kept";
    // QMimeData offers its URLs as text when no text was set, so the editor inserts the address
    // itself in front of "kept".
    QTest::newRow("a web address is left to the editor")
        << QList<QUrl>{QUrl("https://example.org/page.html")} << "" << true
        << "https://example.org/page.htmlkept";
}

void FileOpeningTest::shouldOpenDroppedFileInsteadOfInsertingItsName()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, dragText);
    QFETCH(bool, taken);
    QFETCH(QString, text);
    QVERIFY(writeFile("page.html", "<p>dropped</p>"));
    QVERIFY(writeFile("other.html", "<p>other</p>"));
    QVERIFY(writeFile("notes.txt", "<p>notes</p>"));
    for (QUrl &url : urls) {
        // A drag of files carries file URLs with absolute paths, so a bare name is resolved in the
        // folder. The web address has a scheme and stays as it is.
        if (url.isRelative())
            url = QUrl::fromLocalFile(folder->filePath(url.path()));
    }
    CheckerWindow window;
    window.editor->setPlainText("kept");
    window.editor->moveCursor(QTextCursor::Start);
    QMimeData data;
    // A format that the row leaves empty is not set, so the data does not offer it.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!dragText.isEmpty())
        data.setText(dragText);

    QCOMPARE(dropOnEditor(window.editor, data), taken);

    QCOMPARE(window.editor->toPlainText(), text);
}

QTEST_MAIN(FileOpeningTest)
#include "tst_fileopening.moc"
