/*
 * Drives jump and paste in the checker window and reads the tooltips a check leaves, comparing
 * cursor positions, text and formats. Window adds cursor placement and typed edits to
 * CheckerWindow, so a test can set text, check it, move or edit, and then press. The positions
 * recorded by a check are the shared state: jump walks through them in recorded order and wraps,
 * and a paste empties them. shownText and shownLineCount turn a tooltip into what the user reads,
 * and addFaultOfEveryKindRows gives both tooltip tests the same rows.
 */
#include "checkerwindow.h"

#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>

using Positions = QVector<int>;

// Jump to Error and Paste from Clipboard as the user sees them: where the
// editor's cursor lands, what the editor holds after a paste, and the
// sentence each faulty span explains itself with.
class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldJumpToRecordedFaultsInTurn_data();
    void shouldJumpToRecordedFaultsInTurn();
    void shouldMoveByRecordedDistancesAfterEdit_data();
    void shouldMoveByRecordedDistancesAfterEdit();
    void shouldScrollEditorToEachFault();
    void shouldReplaceTextByClipboardText_data();
    void shouldReplaceTextByClipboardText();
    void shouldClearResultOnPaste();
    void shouldPasteInBlackWithoutTooltip_data();
    void shouldPasteInBlackWithoutTooltip();
    void shouldExplainFaultInTooltip_data();
    void shouldExplainFaultInTooltip();
    void shouldDropTooltipsOnCheckOfFixedText_data();
    void shouldDropTooltipsOnCheckOfFixedText();
};

namespace {

// Adds to CheckerWindow what a user does between two presses: put the cursor somewhere, select, or
// change the text.
struct Window : CheckerWindow
{
    // As a click (or a drag from the anchor) would: a new cursor, which takes
    // the format at its place.
    void placeCursor(int anchor, int position)
    {
        QTextCursor cursor(document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
    }
    // Anchor and position coincide, so nothing is selected.
    void placeCursor(int position) { placeCursor(position, position); }

    // Replaces `removed` code units at `position` by `inserted`, as typing
    // would: the editor's and the checker's cursors keep their place in the text.
    void edit(int position, int removed, const QString &inserted)
    {
        QTextCursor cursor(document());
        cursor.setPosition(position);
        // insertText deletes the selection first. With removed 0 the edit is a pure insertion,
        // with an empty inserted a pure removal.
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(inserted);
    }
};

// What a tooltip shows of its text: like any label it takes text that looks
// like markup for markup.
QString shownText(const QString &toolTip)
{
    // A tooltip without markup is shown as it stands. Otherwise the fragment resolves tags and
    // entities, so an escaped element name comes back with its angle brackets.
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

// How many lines the tooltip's label takes to show the text.
int shownLineCount(const QString &toolTip)
{
    QToolTip::showText(QPoint(0, 0), toolTip);
    QLabel *label = nullptr;
    // QToolTip gives no access to its label, so the label is looked up among the top-level widgets
    // by the object name Qt gives it. The visibility test passes over one left from an earlier
    // tooltip.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            label = qobject_cast<QLabel *>(widget);
    }
    // The division drops the label's margins as long as they are smaller than a line: a height of
    // 22 at a spacing of 15 gives 1, a height of 37 gives 2. Without a label the result is 0,
    // which fails a compare with 1.
    const int lines = label ? label->sizeHint().height() / label->fontMetrics().lineSpacing() : 0;
    QToolTip::hideText();
    return lines;
}

// Positions of the document's text whose format carries a tooltip.
Positions tooltipPositions(const QTextDocument *document)
{
    Positions found;
    // Leaves out the paragraph separator that closes the document.
    const int size = document->characterCount() - 1;
    for (int i = 0; i < size; ++i) {
        if (!formatAt(document, i).toolTip().isEmpty())
            found.append(i);
    }
    return found;
}

const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two code units
// One code unit that joins the letter before it: "e" + acute is two code units but a single step
// for the cursor.
const QString acute = QString(QChar(0x0301));                // combining acute accent

// Faults recorded at 0, 12 and 30, one stray closing tag each.
const QString faultsAt0And12And30 = QStringLiteral("</p>abcdefgh</p>abcdefghijklmn</p>");

// Shared by the tooltip tests: one faulty text per kind of fault.
void addFaultOfEveryKindRows()
{
    // The columns are added here too, so a data function that calls this must not add them again.
    // position is some code unit inside the mark, not necessarily its first.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("unclosed element") << "<div>text" << 1 << "Element <div> is not closed.";
    // HTML lets the end tag of p be left out but not that of div, hence two wordings for an
    // element without an end tag.
    QTest::newRow("omitted end tag") << "<p>text" << 1 << "Element <p> has no end tag.";
    QTest::newRow("stray closing tag")
        << "a</b>" << 3 << "Closing tag </b> closes no open element.";
    QTest::newRow("tag in neither list") << "<foo>" << 2 << "Tag <foo> is in neither tag list.";
    QTest::newRow("HTML element in neither list")
        << "<nobr>" << 2 << "Tag <nobr> is in neither tag list.";
    QTest::newRow("'<' without '>'") << "a <b\nc" << 5 << "'<' has no closing '>'.";
    // The entity in this sentence has to be readable as such; a tooltip that carried it unescaped
    // in its markup would show a bare '<' in its place.
    QTest::newRow("'<' that starts no tag")
        << "a < b" << 2 << "'<' starts no tag here; write &lt; for a '<' in text.";
    // The second tag starts at 6, so 8 is the o in its name.
    QTest::newRow("second body")
        << "<body><body>" << 8
        << "Start tag <body> opens no element: HTML merges it into the one already open.";
    QTest::newRow("unclosed comment") << "<!-- never closed" << 8 << "Comment is not closed.";
    QTest::newRow("unclosed instruction")
        << "<?xml version" << 5 << "Processing instruction is not closed.";
    // The sentence names the element alone, without its class attribute.
    QTest::newRow("element with its attributes cut")
        << "<div class=\"x\">text" << 2 << "Element <div> is not closed.";
    // The emoji takes 0 and 1, so the tag covers 2 to 5 and 3 is its slash.
    QTest::newRow("fault after an emoji")
        << emoji + "</i>" << 3 << "Closing tag </i> closes no open element.";
}

} // namespace

void NavigationTest::shouldJumpToRecordedFaultsInTurn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<Positions>("recorded");
    QTest::addColumn<int>("cursorBefore");
    QTest::addColumn<Positions>("afterEachPress");

    // A jump also gives the editor the focus, without which it draws no cursor.
    QTest::newRow("faults at 0, 12, 30 wrap to the first")
        << faultsAt0And12And30 << true << Positions{0, 12, 30} << 20 << Positions{0, 12, 30, 0, 12};
    // The stray </SPAN> at 5 is recorded before the <div> at 0, which is known to be unclosed only
    // at the end of the text. The second press therefore goes left.
    QTest::newRow("faults recorded 5, 0 move left and wrap")
        << "<div></SPAN>" << true << Positions{5, 0} << 0 << Positions{5, 0, 5, 0};
    // </p> at 12 closes nothing and comes first. </b> at 19 then shows that the <div> at 5 was
    // left open, and <foo> at 23 comes last.
    QTest::newRow("faults recorded 12, 5, 23")
        << "<b>xx<div>xy</p>xyz</b><foo>" << true << Positions{12, 5, 23} << 0
        << Positions{12, 5, 23, 12, 5};
    // With a single fault each further press wraps back to it.
    QTest::newRow("one fault at 7 holds the cursor there")
        << "Hello, <p>" << true << Positions{7} << 0 << Positions{7, 7, 7};
    QTest::newRow("no fault leaves the cursor alone")
        << "<p>x</p>" << true << Positions{} << 4 << Positions{4, 4};
    // The text has stray tags, but without a check none of them is recorded.
    QTest::newRow("no check yet leaves the cursor alone")
        << "</p>abc</p>" << false << Positions{} << 2 << Positions{2, 2};
    // The first tag starts at 2, after the emoji, and the second at 2 + 4 + 1 + 2 + 1 = 10.
    // Counting an emoji as one step would miss both.
    QTest::newRow("across an emoji") << emoji + "</p>a" + emoji + "b</p>" << true
                                     << Positions{2, 10} << 0 << Positions{2, 10, 2};
    QTest::newRow("back across an emoji")
        << "<div>" + emoji + "</SPAN>" << true << Positions{7, 0} << 0 << Positions{7, 0, 7};
    // The e with one accent takes 0 and 1, the tag 2 to 5, the e with two accents 6 to 8, and the
    // second tag starts at 9.
    QTest::newRow("across combining sequences")
        << "e" + acute + "</p>e" + acute + acute + "</p>" << true << Positions{2, 9} << 0
        << Positions{2, 9, 2};
    QTest::newRow("across lines and an emoji")
        << "</p>\n" + emoji + "\n</p>" << true << Positions{0, 8} << 0 << Positions{0, 8, 0};
}

void NavigationTest::shouldJumpToRecordedFaultsInTurn()
{
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(Positions, recorded);
    QFETCH(int, cursorBefore);
    QFETCH(Positions, afterEachPress);
    Window window;
    window.editor->setPlainText(text);
    if (checked)
        window.check();
    // Pins the order that the presses follow, so a change in what a check records shows up here
    // and not as a wrong jump.
    QCOMPARE(window.brackwise.recordedErrorPositions(), recorded);
    window.placeCursor(cursorBefore);
    QPushButton *jumpButton = window.button("jump_button");
    // A click would leave the focus on the button. Starting from there lets the compare at the end
    // see whether jump moved it to the editor.
    jumpButton->setFocus();

    for (int press = 0; press < afterEachPress.size(); ++press) {
        window.jump();
        const QTextCursor cursor = window.editor->textCursor();
        QVERIFY2(!cursor.hasSelection(), qPrintable(QStringLiteral("press %1").arg(press + 1)));
        QCOMPARE(cursor.position(), afterEachPress.at(press));
    }
    QWidget *focused = window.brackwise.focusWidget();
    // With nothing recorded the focus stays on the button. The cast gives both branches a common
    // pointer type.
    QCOMPARE(focused, recorded.isEmpty() ? static_cast<QWidget *>(jumpButton) : window.editor);
}

void NavigationTest::shouldMoveByRecordedDistancesAfterEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pressesBeforeEdit");
    QTest::addColumn<int>("editPosition");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<Positions>("afterEachPress");

    // Between presses the cursor keeps its place in the text; the first press
    // after a check or a wrap goes to the first recorded offset as it stands.
    QTest::newRow("insertion before the cursor")
        << faultsAt0And12And30 << 2 << 5 << 0 << "XYZ" << Positions{33, 0, 12};
    // The removal pulls the cursor from 12 back to 9, and 9 + 18 = 27.
    QTest::newRow("removal before the cursor")
        << faultsAt0And12And30 << 2 << 5 << 3 << "" << Positions{27, 0, 12};
    // The cursor waits at 0, in front of the insertion, so the distances 12 and 18 lead to the
    // recorded offsets themselves.
    QTest::newRow("insertion between cursor and next fault")
        << faultsAt0And12And30 << 1 << 5 << 0 << "XYZ" << Positions{12, 30, 0};
    QTest::newRow("edit before the first press")
        << faultsAt0And12And30 << 0 << 0 << 0 << "XYZ" << Positions{0, 12, 30};
    // Removing 29 of the 34 code units leaves 5. From 0 a move by 12 stops at 5, a move by 18
    // stays there, and the wrap goes to 0.
    QTest::newRow("move stops at the document end")
        << faultsAt0And12And30 << 1 << 5 << 29 << "" << Positions{5, 5, 0};
    // The text shrinks to 2 code units. The first press aims at 5 and stops at 2, the move by -5
    // stops at 0, and the wrap ends at 2 again.
    QTest::newRow("first press stops at the document end")
        << "<div></SPAN>" << 0 << 2 << 10 << "" << Positions{2, 0, 2};
    // The press went to 5, the removal pulls the cursor to 1, and 1 - 5 stops at 0. The wrap to 5
    // fits into the 8 code units that remain.
    QTest::newRow("move stops at the document start")
        << "<div></SPAN>" << 1 << 0 << 4 << "" << Positions{0, 5};
    // The faults are at 0 and 6. The emoji now takes 5 and 6, so position 6 is the middle of its
    // surrogate pair and the cursor stops at 5.
    QTest::newRow("move that would end inside an emoji stops before it")
        << "</p>ab</p>" << 1 << 5 << 0 << emoji << Positions{5, 0};
    // Position 6 falls between the e and its accent, where no cursor can stand either.
    QTest::newRow("move that would end inside a combining sequence stops before it")
        << "</p>ab</p>" << 1 << 5 << 0 << "e" + acute << Positions{5, 0};
}

void NavigationTest::shouldMoveByRecordedDistancesAfterEdit()
{
    QFETCH(QString, text);
    QFETCH(int, pressesBeforeEdit);
    QFETCH(int, editPosition);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(Positions, afterEachPress);
    Window window;
    window.editor->setPlainText(text);
    window.check();
    for (int press = 0; press < pressesBeforeEdit; ++press)
        window.jump();

    window.edit(editPosition, removed, inserted);

    for (int press = 0; press < afterEachPress.size(); ++press) {
        window.jump();
        const QTextCursor cursor = window.editor->textCursor();
        QVERIFY2(!cursor.hasSelection(), qPrintable(QStringLiteral("press %1").arg(press + 1)));
        QCOMPARE(cursor.position(), afterEachPress.at(press));
    }
}

void NavigationTest::shouldScrollEditorToEachFault()
{
    // Placed on both sides of the middle fault, 300 lines are far taller than the window, so two
    // faults are not in view at once.
    const QString lines = QStringLiteral("line\n").repeated(300);
    Window window;
    window.brackwise.resize(600, 450);
    window.brackwise.show();
    // The view has its real size only once the window is on screen, and the scroll positions
    // depend on it.
    QVERIFY(QTest::qWaitForWindowExposed(&window.brackwise));
    window.editor->setPlainText("<div>" + lines + "</SPAN>" + lines + "</p>");
    window.check();
    QCOMPARE(window.brackwise.recordedErrorPositions().size(), 3);
    const QRect viewport = window.editor->viewport()->rect();

    // The scroll bar's value is not negative, so -1 differs from the first one whatever it is.
    int lastScroll = -1;
    // Four presses for three faults, so the wrap has to scroll as well.
    for (int press = 0; press < 4; ++press) {
        window.jump();
        const int scroll = window.editor->verticalScrollBar()->value();
        QVERIFY2(viewport.contains(window.editor->cursorRect()),
                 qPrintable(QStringLiteral("press %1").arg(press + 1)));
        QVERIFY(scroll != lastScroll);
        lastScroll = scroll;
    }
}

void NavigationTest::shouldReplaceTextByClipboardText_data()
{
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pasted");

    // A null QString means that the clipboard lacks this format altogether; the test then does not
    // set it.
    QTest::newRow("plain text") << "<p>pasted</p>" << QString() << "<p>pasted</p>";
    QTest::newRow("lines, tabs and an emoji") << "a\n\tb" + emoji + "\n"
                                              << QString() << "a\n\tb" + emoji + "\n";
    QTest::newRow("empty clipboard") << QString() << QString() << QString();
    QTest::newRow("rich text arrives as its plain text")
        << "plain version"
        << "<b>rich</b> <font color=\"red\">version</font>"
        << "plain version";
    // The old text goes even so: only plain text is taken from the clipboard, and here there is
    // none.
    QTest::newRow("rich text without plain text arrives as nothing")
        << QString() << "<b>bold</b>" << QString();
}

void NavigationTest::shouldReplaceTextByClipboardText()
{
    QFETCH(QString, plainText);
    QFETCH(QString, html);
    QFETCH(QString, pasted);
    auto *data = new QMimeData;
    if (!plainText.isNull())
        data->setText(plainText);
    if (!html.isNull())
        data->setHtml(html);
    // The clipboard takes ownership of the data, so it is allocated with new and not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    Window window;
    window.editor->setPlainText(QStringLiteral("<p>old text"));
    window.check();

    window.paste();

    QCOMPARE(window.editor->toPlainText(), pasted);
}

void NavigationTest::shouldClearResultOnPaste()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("</p>x</p>"));
    Window window;
    window.editor->setPlainText(QStringLiteral("a</b>"));
    window.check();
    window.edit(0, 0, QStringLiteral("typed "));
    // The paste must have something to clear, otherwise the same test after it would prove
    // nothing.
    QVERIFY(window.document()->isUndoAvailable());

    window.paste();

    QCOMPARE(window.label->text(), QStringLiteral("Errors Found: "));
    const QPalette palette = window.label->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(palette.color(group, QPalette::WindowText), QColor(Qt::black));
    QVERIFY(window.brackwise.recordedErrorPositions().isEmpty());
    QVERIFY(!window.document()->isUndoAvailable());
    // Position 6 is the start of no fault: the old text had one at 1, and the pasted one has stray
    // tags at 0 and 5 that no check has seen. A jump that used a record would move the cursor
    // away.
    window.placeCursor(6);
    window.jump();
    QCOMPARE(window.editor->textCursor().position(), 6);
}

void NavigationTest::shouldPasteInBlackWithoutTooltip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursorBefore");
    QTest::addColumn<bool>("underlined");

    // The pasted text takes the format at the editor's cursor with only its
    // colour changed, so an underline stays until the next check.
    QTest::newRow("cursor just after a red mark") << "a</b> b" << 5 << 5 << true;
    // At the start of the text nothing stands before the cursor, so the format of the first
    // character counts.
    QTest::newRow("cursor at the start of a red mark") << "</b> b" << 0 << 0 << true;
    QTest::newRow("cursor just after a magenta mark") << "<foo> b" << 5 << 5 << true;
    // A comment has a colour but no underline, so nothing of the mark remains once the text is
    // black.
    QTest::newRow("cursor just after a gray comment") << "<!-- c --> b" << 10 << 10 << false;
    QTest::newRow("cursor in unmarked text") << "a</b> b" << 7 << 7 << false;
    // The cursor's position decides, not the anchor: it is 5, just after the mark. In the next row
    // 5 is the left end of the selection, and the result is the same.
    QTest::newRow("selection ending after a red mark") << "a</b> b" << 0 << 5 << true;
    QTest::newRow("selection made backwards to a red mark") << "a</b> b" << 7 << 5 << true;
}

void NavigationTest::shouldPasteInBlackWithoutTooltip()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, cursorBefore);
    QFETCH(bool, underlined);
    const QString pasted = QStringLiteral("<p>pasted");
    QGuiApplication::clipboard()->setText(pasted);
    Window window;
    window.editor->setPlainText(text);
    window.check();
    // Comes after the check, since the marks have to exist before the cursor can pick up their
    // format.
    window.placeCursor(anchor, cursorBefore);

    window.paste();

    // This is the format that text typed next would get, so it has to be black and free of a
    // tooltip as well.
    const QTextCharFormat current = window.editor->currentCharFormat();
    QCOMPARE(current.foreground().color(), QColor(Qt::black));
    QCOMPARE(current.toolTip(), QString());
    for (int i = 0; i < pasted.size(); ++i) {
        const QTextCharFormat format = formatAt(window.document(), i);
        QCOMPARE(format.foreground().color(), QColor(Qt::black));
        QCOMPARE(format.toolTip(), QString());
        QCOMPARE(format.underlineStyle() == QTextCharFormat::SingleUnderline, underlined);
    }
}

void NavigationTest::shouldExplainFaultInTooltip_data()
{
    addFaultOfEveryKindRows();
}

void NavigationTest::shouldExplainFaultInTooltip()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, tooltip);
    Window window;
    window.editor->setPlainText(text);

    window.check();

    const QString shown = formatAt(window.document(), position).toolTip();
    QCOMPARE(shownText(shown), tooltip);
    // Qt wraps the words of a rich-text tooltip, so the markup has to keep the sentence on one
    // line.
    QCOMPARE(shownLineCount(shown), 1);
}

void NavigationTest::shouldDropTooltipsOnCheckOfFixedText_data()
{
    // The rows fill the tooltip column too; the test does not fetch it.
    addFaultOfEveryKindRows();
}

void NavigationTest::shouldDropTooltipsOnCheckOfFixedText()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    Window window;
    window.editor->setPlainText(text);
    window.check();

    // Typed over a selection that ends in the mark, the fix inherits the
    // mark's format, tooltip included, until the next check resets it.
    window.edit(position + 1, text.size() - position - 1, QString());
    window.edit(0, position + 1, QStringLiteral("<p>fixed</p>"));
    // Had the fixed text not taken the tooltip over, the last compare would pass without the check
    // having removed anything.
    QVERIFY(!tooltipPositions(window.document()).isEmpty());
    window.check();

    QCOMPARE(window.label->text(), QStringLiteral("Errors found: 0"));
    QCOMPARE(tooltipPositions(window.document()), Positions{});
}

// The tests need a QApplication for their widgets, clipboard and tooltips, which this main creates
// before it runs the slots.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
