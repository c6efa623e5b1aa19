/*
 * Runs the window's check on HTML texts and reads the outcome back from the editor's document, the
 * status label and the undo history. A data function fills a table, and the test of the same name
 * runs once per row with a fresh CheckerWindow: it sets plain text, calls check() and compares.
 * colourAt and underlinedAt read a single code unit, and marksOf joins them over the whole
 * document so that two states can be compared. Positions in the tables are offsets in UTF-16 code
 * units, counted from 0 in the text as it stands when compared.
 */
#include "checkerwindow.h"

// Check Input as the user sees it: the colours and underlines the check leaves
// in the editor's document, the status label, undo, and the editor's cursor.
class CheckInputTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldMarkConstructsAtTheirPositions_data();
    void shouldMarkConstructsAtTheirPositions();
    void shouldReplaceEarlierMarksOnSecondCheck_data();
    void shouldReplaceEarlierMarksOnSecondCheck();
    void shouldShowErrorCountInColour_data();
    void shouldShowErrorCountInColour();
    void shouldUndoWholeCheckInOneStep_data();
    void shouldUndoWholeCheckInOneStep();
    void shouldPlaceMarkOnFaultCodeUnitOffset_data();
    void shouldPlaceMarkOnFaultCodeUnitOffset();
    void shouldLeaveEditorCursorAndSelectionAlone_data();
    void shouldLeaveEditorCursorAndSelectionAlone();
    void shouldCheckMillionElementsWithoutCrash_data();
    void shouldCheckMillionElementsWithoutCrash();
};

namespace {

// An untouched format has no foreground brush, and the colour of a default QBrush is black.
// Unmarked text therefore reads as black here, just like text that was set to black.
QColor colourAt(const QTextDocument *document, int position)
{
    return formatAt(document, position).foreground().color();
}

// Only a plain single underline counts; a wavy or dashed one reads as false.
bool underlinedAt(const QTextDocument *document, int position)
{
    return formatAt(document, position).underlineStyle() == QTextCharFormat::SingleUnderline;
}

// Colour and underline of every code unit, to compare whole documents.
QVector<QPair<QColor, bool>> marksOf(const QTextDocument *document)
{
    QVector<QPair<QColor, bool>> marks;
    // characterCount() includes the paragraph separator that ends the document, which is no part
    // of the text. An empty document gives 1, so size is 0 and the result is empty.
    const int size = document->characterCount() - 1;
    for (int i = 0; i < size; ++i)
        marks.append({colourAt(document, i), underlinedAt(document, i)});
    return marks;
}

// QCOMPARE wants the same type on both sides, so the Qt::GlobalColor values become QColor here,
// the type that the columns and colourAt use.
const QColor black(Qt::black);
const QColor lightGray(Qt::lightGray);
const QColor blue(Qt::blue);
const QColor red(Qt::red);
const QColor magenta(Qt::magenta);
const QColor darkGreen(Qt::darkGreen);

} // namespace

void CheckInputTest::shouldMarkConstructsAtTheirPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("underlined");

    QTest::newRow("ordinary text stays black") << "<p>x</p>" << 3 << black << false;
    QTest::newRow("matched tag stays black") << "<p>x</p>" << 0 << black << false;
    // Position 7 is the '<' of the <b> inside the comment: a tag there is comment text and gets no
    // mark of its own.
    QTest::newRow("closed comment is light gray") << "<!-- a <b> -->" << 7 << lightGray << false;
    QTest::newRow("comment's closing marker is gray") << "<!-- a -->" << 9 << lightGray << false;
    QTest::newRow("instruction is blue") << "<?xml version=\"1.0\"?>" << 20 << blue << false;
    // Position 20 is the last '>' of the text, past the line break: an unclosed comment takes in
    // the <p> after it as well.
    QTest::newRow("unclosed comment is red to the end")
        << "<!-- never closed\n<p>" << 20 << red << true;
    QTest::newRow("text before unclosed comment stays black")
        << "x <!-- open" << 1 << black << false;
    QTest::newRow("stray closing tag is red") << "a</p>b" << 3 << red << true;
    QTest::newRow("text after stray closing tag stays black") << "a</p>b" << 5 << black << false;
    QTest::newRow("unknown tag is magenta") << "<foo>" << 4 << magenta << true;
    // Position 2 is the space right after the name, so the red reaches one code unit past it.
    // Position 4 in the next row is the l of class and has to lie outside the mark.
    QTest::newRow("unclosed element's name is red") << "<p class=\"x\">text" << 2 << red << true;
    QTest::newRow("unclosed element's attributes stay black")
        << "<p class=\"x\">text" << 4 << black << false;
    // The '<' is at 2, the line break at 4 and c at 5, so the red has to run on over the end of
    // the line.
    QTest::newRow("tag without '>' is red to the end") << "a <b\nc" << 5 << red << true;
    QTest::newRow("'<' that starts no tag is magenta") << "a < b" << 2 << magenta << true;
    QTest::newRow("the text after it stays black") << "a < b" << 4 << black << false;
    QTest::newRow("omitted end tag is red as an unclosed element") << "<p>x" << 1 << red << true;
    // Two constructs claim the same text in the last two rows. Position 6 is a dash of the
    // comment's opening marker inside the instruction; position 8 in the next row is the c of a
    // comment that follows an unfinished <b. The construct that starts first has to win in both.
    QTest::newRow("instruction replaces comment inside it")
        << "<?a <!-- b --> ?>" << 6 << blue << false;
    QTest::newRow("open tag's red replaces comment after it")
        << "<b <!-- c -->" << 8 << red << true;
}

void CheckInputTest::shouldMarkConstructsAtTheirPositions()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QColor, colour);
    QFETCH(bool, underlined);
    // A new window per row, so no marks or recorded faults carry over from the row before.
    CheckerWindow window;
    window.editor->setPlainText(text);

    window.check();

    QCOMPARE(colourAt(window.document(), position), colour);
    QCOMPARE(underlinedAt(window.document(), position), underlined);
}

void CheckInputTest::shouldReplaceEarlierMarksOnSecondCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("editPosition");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("position");
    QTest::addColumn<QColor>("colourBefore");
    QTest::addColumn<QColor>("colourAfter");
    QTest::addColumn<bool>("underlinedAfter");
    QTest::addColumn<QString>("labelAfter");

    // position is in the edited text; "before" is what the first check left there
    QTest::newRow("closed element loses its red")
        << "<p>one" << 6 << "</p>" << 0 << red << black << false << "Errors found: 0";
    // The text is 10 long, so the end marker is appended. Position 1 lies in the opening marker,
    // which was red while the comment was open.
    QTest::newRow("closed comment turns from red to gray")
        << "<!-- a <p>" << 10 << " -->" << 1 << red << lightGray << false << "Errors found: 0";
    // Text inserted at 12 takes the black format of the x before it, so the slash at 13 turns red
    // only through the second check.
    QTest::newRow("new stray tag turns red")
        << "<p>one</p> x" << 12 << "</i>" << 13 << black << red << true << "Errors found: 1";
    // Three code units inserted at 1 move the '<' of </b> from 1 to 4, and the red travels with
    // it. The second check then finds the pair <b></b> and has to take the red away.
    QTest::newRow("mark moves with its tag")
        << "x</b>" << 1 << "<b>" << 4 << red << black << false << "Errors found: 0";
    // The insertion makes the text "<!-- foo> -->" and moves the first o from 2 to 6, so the
    // magenta seen there before the second check is the old mark.
    QTest::newRow("unknown tag becomes a comment")
        << "<foo> -->" << 1 << "!-- " << 6 << magenta << lightGray << false << "Errors found: 0";
}

void CheckInputTest::shouldReplaceEarlierMarksOnSecondCheck()
{
    QFETCH(QString, text);
    QFETCH(int, editPosition);
    QFETCH(QString, inserted);
    QFETCH(int, position);
    QFETCH(QColor, colourBefore);
    QFETCH(QColor, colourAfter);
    QFETCH(bool, underlinedAfter);
    QFETCH(QString, labelAfter);
    CheckerWindow window;
    window.editor->setPlainText(text);
    window.check();

    // A cursor made from the document edits it the way typing does, so the formats left by the
    // first check stay on the text around the insertion.
    QTextCursor edit(window.document());
    edit.setPosition(editPosition);
    edit.insertText(inserted);
    // Pins the state before the second check, so that the compares after it show what that check
    // changed.
    QCOMPARE(colourAt(window.document(), position), colourBefore);
    window.check();

    QCOMPARE(colourAt(window.document(), position), colourAfter);
    QCOMPARE(underlinedAt(window.document(), position), underlinedAfter);
    QCOMPARE(window.label->text(), labelAfter);
}

void CheckInputTest::shouldShowErrorCountInColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("empty document") << ""
                                    << "Errors found: 0" << darkGreen;
    QTest::newRow("well-formed page") << "<html><body><p>x</p></body></html>"
                                      << "Errors found: 0" << darkGreen;
    QTest::newRow("one unclosed comment") << "<!-- never closed"
                                          << "Errors found: 1" << red;
    QTest::newRow("three stray closing tags") << "</a></b></i>"
                                              << "Errors found: 3" << red;
    // A new <p> ends the open one, yet the omitted end tag still counts, once for each of the
    // three elements.
    QTest::newRow("faults inside an element") << "<p>one<p>two<p>three"
                                              << "Errors found: 3" << red;
    QTest::newRow("twelve faults") << QString("</p>").repeated(12) << "Errors found: 12" << red;
}

void CheckInputTest::shouldShowErrorCountInColour()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    CheckerWindow window;
    window.editor->setPlainText(text);

    window.check();

    QCOMPARE(window.label->text(), label);
    const QPalette palette = window.label->palette();
    // A widget paints with the colour group that fits its state, so a colour set in one group only
    // would change when the window loses the focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(palette.color(group, QPalette::WindowText), colour);
}

void CheckInputTest::shouldUndoWholeCheckInOneStep_data()
{
    QTest::addColumn<QString>("text");

    // This text is free of faults, yet the comment and the instruction get their colours, so the
    // check still leaves something to undo.
    QTest::newRow("comment and instruction") << "<!-- c --><?i?><p>x</p>";
    QTest::newRow("many faults of every kind") << "<p>a</b><foo><!-- x --><div>y<?q \n</i> < z";
    QTest::newRow("nested unclosed elements") << "<div><p>one<p>two<li>three</div>";
}

void CheckInputTest::shouldUndoWholeCheckInOneStep()
{
    QFETCH(QString, text);
    CheckerWindow window;
    window.editor->setPlainText(text);
    QTextDocument *document = window.document();
    const auto unchecked = marksOf(document);
    // setPlainText clears the undo history, so a step that turns up further down can only come
    // from a check.
    QVERIFY(!document->isUndoAvailable());

    window.check();
    const auto checked = marksOf(document);
    // Without this the undo comparison would also pass for a check that changed nothing.
    QVERIFY(checked != unchecked);
    document->undo();
    QCOMPARE(marksOf(document), unchecked);
    // One undo has to use up the history, so the formatting of a whole check must form a single
    // step however many marks it sets.
    QVERIFY(!document->isUndoAvailable());

    // a second check is a step of its own, not joined to the first
    document->redo();
    QCOMPARE(marksOf(document), checked);
    window.check();
    document->undo();
    // The second check sets the same marks again. Were it merged with the first, this undo would
    // lead straight back to the unchecked state; instead it stops at the marks of the first check,
    // and one more undo removes those.
    QCOMPARE(marksOf(document), checked);
    document->undo();
    QCOMPARE(marksOf(document), unchecked);
    QCOMPARE(document->toPlainText(), text);
}

void CheckInputTest::shouldPlaceMarkOnFaultCodeUnitOffset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<QColor>("colour");

    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two code units
    // Two code points of two code units each, so the flag takes four, and the tag behind it starts
    // at 4.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // one grapheme
    const QString combining = QStringLiteral("e\u0301"); // e + combining acute
    QTest::newRow("emoji before stray tag") << emoji + "</p> x" << 2 << 4 << red;
    QTest::newRow("two emoji before unknown tag") << emoji + emoji + "<foo> x" << 4 << 5 << magenta;
    QTest::newRow("flag before stray tag") << flag + "</b> x" << 4 << 4 << red;
    QTest::newRow("combining sequence before stray tag") << combining + "</i> x" << 2 << 4 << red;
    // One code unit for a, two for the emoji, one for b and two for the line breaks put the tag at
    // 6.
    QTest::newRow("emoji on an earlier line") << "a" + emoji + "b\n\n</p> x" << 6 << 4 << red;
    // The second <p> starts at 3 + 2 = 5. The outer <p> has no end tag either, so this row also
    // has a fault at 0.
    QTest::newRow("emoji inside the faulty element") << "<p>" + emoji + "<p>x" << 5 << 3 << red;
}

// Marks are placed by document position, which counts code units like the
// fault offsets do; moving the cursor by cursor positions would skip a whole
// surrogate pair or combining sequence per step and land too late.
void CheckInputTest::shouldPlaceMarkOnFaultCodeUnitOffset()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(QColor, colour);
    CheckerWindow window;
    window.editor->setPlainText(text);

    window.check();

    const QTextDocument *document = window.document();
    // Looks for the offset among the positions instead of comparing the list, since a row can hold
    // further faults.
    QVERIFY(window.brackwise.recordedErrorPositions().contains(offset));
    // The mark is pinned at its edges: black just before it, coloured on its first and last code
    // unit, no underline just after. A row therefore needs text on both sides of its fault. For
    // the two emoji before <foo> the places read are 3, 4, 8 and 9.
    QCOMPARE(colourAt(document, offset - 1), black);
    QCOMPARE(underlinedAt(document, offset - 1), false);
    QCOMPARE(colourAt(document, offset), colour);
    QCOMPARE(underlinedAt(document, offset), true);
    QCOMPARE(colourAt(document, offset + length - 1), colour);
    QCOMPARE(underlinedAt(document, offset + length), false);
}

void CheckInputTest::shouldLeaveEditorCursorAndSelectionAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    const QString page = QStringLiteral("<p>one</b>\n<!-- two --><foo> three <div>");
    // In page </b> covers 6 to 9, the comment 11 to 22 and <foo> 23 to 27. Position 8 thus lies
    // inside a fault, and the selections further down cut across marks.
    QTest::newRow("caret at the start") << page << 0 << 0;
    QTest::newRow("caret inside a fault") << page << 8 << 8;
    // A row value must have exactly the type of its column, so the size is cast to int, which it
    // need not be by itself.
    QTest::newRow("caret at the end") << page << int(page.size()) << int(page.size());
    QTest::newRow("selection forwards") << page << 2 << 20;
    QTest::newRow("selection backwards") << page << 30 << 5;
    QTest::newRow("whole text selected") << page << 0 << int(page.size());
}

void CheckInputTest::shouldLeaveEditorCursorAndSelectionAlone()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    CheckerWindow window;
    window.editor->setPlainText(text);
    QTextCursor cursor = window.editor->textCursor();
    // The first call moves anchor and position together, the second only the position, so an
    // anchor above the position gives a backwards selection. textCursor() returns a copy: the
    // editor changes only with setTextCursor.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    window.editor->setTextCursor(cursor);
    const QString selected = cursor.selectedText();

    window.check();

    const QTextCursor after = window.editor->textCursor();
    QCOMPARE(after.anchor(), anchor);
    QCOMPARE(after.position(), position);
    QCOMPARE(after.selectedText(), selected);
}

void CheckInputTest::shouldCheckMillionElementsWithoutCrash_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("last");
    QTest::addColumn<QColor>("colour");

    const int million = 1000000;
    // The opening tags take 5 million code units, the x one and the closing tags 6 million, so the
    // last index is 11000000.
    const QString nested = QStringLiteral("<div>").repeated(million) + QStringLiteral("x") +
                           QStringLiteral("</div>").repeated(million);
    QTest::newRow("nested closed elements")
        << nested << "Errors found: 0" << int(nested.size()) - 1 << black;
    // With three code units per tag the last index is 2999999, the '>' of the innermost <p>. Both
    // ends of the text belong to a mark here.
    const QString unclosed = QStringLiteral("<p>").repeated(million);
    QTest::newRow("nested unclosed elements")
        << unclosed << "Errors found: 1000000" << int(unclosed.size()) - 1 << red;
}

// The matcher waits for a million closing tags at once: the window must
// check such a text, not run out of stack.
void CheckInputTest::shouldCheckMillionElementsWithoutCrash()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(int, last);
    QFETCH(QColor, colour);
    CheckerWindow window;
    window.editor->setPlainText(text);

    window.check();

    QCOMPARE(window.label->text(), label);
    // Only the two ends are read; the exact count in the label covers the faults between them.
    QCOMPARE(colourAt(window.document(), 0), colour);
    QCOMPARE(colourAt(window.document(), last), colour);
}

// Creates the QApplication that widgets need and runs the private slots. The class is declared in
// a .cpp file, so the code moc generates for it has to be included below.
QTEST_MAIN(CheckInputTest)
#include "tst_checkinput.moc"
