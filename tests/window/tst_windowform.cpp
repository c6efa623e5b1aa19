/*
 * Checks a tab widget window, built afresh in nearly every test, against tables of what its form
 * should hold, and then by driving it as a person would. Objects are looked up by object name, so
 * the names in the tables are what tie the tests to the window. Tests of behaviour take a snapshot
 * of the tag lists, editor and status label, click a button and compare the parts that changed.
 * The set-up gives the application a font size of its own and moves the process to an empty
 * directory, and both must happen before a window is built. The last test needs no window: it
 * reads the icon files from the source tree.
 */
#include "brackwise.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

// The window as the form builds it: widgets, texts, fonts, layout, the list
// views and the editor, the handlers behind the buttons, the highlight
// formats and the keyboard focus order.
class WindowFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the tests and init() before each test row; it knows both
    // by name, so they can't be renamed freely.
    void initTestCase();
    void init();

    // The private slots run in the order they are declared. One ending in _data is not a test: it
    // fills the table for the slot of the same name without the ending, so the two must be renamed
    // together.
    void shouldOpenAtFirstState();
    void shouldShowTabPagesInOrder_data();
    void shouldShowTabPagesInOrder();
    void shouldCreateEveryWidgetWithClassAndText_data();
    void shouldCreateEveryWidgetWithClassAndText();
    void shouldCreateChildrenInFormOrder_data();
    void shouldCreateChildrenInFormOrder();
    void shouldGiveNinePointFontOnlyToFormWidgets_data();
    void shouldGiveNinePointFontOnlyToFormWidgets();
    void shouldShowStatusLabelAsPlainCentredBox();
    void shouldApplySizePolicies_data();
    void shouldApplySizePolicies();
    void shouldNestLayoutsAsDesigned_data();
    void shouldNestLayoutsAsDesigned();
    void shouldPlaceWidgetsInGridCells_data();
    void shouldPlaceWidgetsInGridCells();
    void shouldGiveExtraHeightToEditorAndListViews_data();
    void shouldGiveExtraHeightToEditorAndListViews();
    void shouldKeepListViewsReadOnlyAndUnfocusable_data();
    void shouldKeepListViewsReadOnlyAndUnfocusable();
    void shouldTypeTabsAndPastePlainTextInEditor();
    void shouldDeclareHandlersInOrder_data();
    void shouldDeclareHandlersInOrder();
    void shouldConnectEachButtonToItsOwnHandler_data();
    void shouldConnectEachButtonToItsOwnHandler();
    void shouldRunOnlyOwnHandlerWhenClicked_data();
    void shouldRunOnlyOwnHandlerWhenClicked();
    void shouldOpenFileDialogFromFileButtons_data();
    void shouldOpenFileDialogFromFileButtons();
    void shouldColourCheckedTextWithFormats_data();
    void shouldColourCheckedTextWithFormats();
    void shouldCastToItsOwnClassAndBases_data();
    void shouldCastToItsOwnClassAndBases();
    void shouldMoveFocusInCreationOrder_data();
    void shouldMoveFocusInCreationOrder();
    void shouldVisitSettingsWidgetsWithTabKey();
    void shouldShipEveryIconSizeAsBitmapAndPng_data();
    void shouldShipEveryIconSizeAsBitmapAndPng();

private:
    // One directory for the whole run, removed when the test object goes. Since the tests share
    // it, a file that one test leaves there would be seen by the next.
    QTemporaryDir workDir;
    // Zero until initTestCase() has read back the application font; the font test compares widgets
    // without a font of their own with it.
    int inheritedPointSize = 0;
};

namespace {

// The application font the windows inherit in these tests: a size other than
// 9 pt, so that an inherited font cannot pass for the form's own 9 pt font.
constexpr int applicationPointSize = 13;

// Searches the whole tree below the window, not just its direct children. The result is null when
// no object has the name or when the one that has it is not a T, so a wrong class looks the same
// as a wrong name.
template <typename T> T *child(const QObject &window, const QString &name)
{
    return window.findChild<T *>(name);
}

// Finds a widget whatever its class. A layout is not a QWidget, so a layout's name gives null
// here; use child<QObject> where a row may name either.
QWidget *widget(const QObject &window, const QString &name)
{
    return child<QWidget>(window, name);
}

// Looks at direct children, in the order the parent keeps them. Objects without a name are left
// out, so helpers that Qt adds unnamed don't disturb the expected lists.
QStringList namedChildren(const QObject *parent)
{
    QStringList names;
    for (const QObject *object : parent->children()) {
        if (!object->objectName().isEmpty())
            names.append(object->objectName());
    }
    return names;
}

// The layout item that holds a widget or a nested layout, or -1.
int itemIndex(const QLayout *layout, const QObject *object)
{
    // An item answers null for the kind it doesn't hold, so a null object would match the first
    // item that lacks a widget or a layout. Callers check the object before they come here. The
    // search doesn't go down into nested layouts.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == object || item->layout() == object)
            return i;
    }
    return -1;
}

// The layout that directly holds an object (a widget or a nested layout).
QLayout *holdingLayout(const QObject &window, const QObject *object)
{
    // Nested layouts are children of the layout around them, so this recursive search reaches them
    // too. An object sits directly in one layout, and so the first match is the answer.
    const QList<QLayout *> layouts = window.findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        if (itemIndex(layout, object) >= 0)
            return layout;
    }
    return nullptr;
}

// What a click may change, read through the window's public face.
struct Observed
{
    // observe() fills these fields by position, so a field added or moved here must be added or
    // moved in its braces too, and compared in changedParts().
    QStringList singleTags;
    QStringList doubleTags;
    QString editorText;
    QString statusText;
    int editorCursor = 0;
};

// Copies the present state, so a snapshot taken before a click stays as it was. The editor and the
// label are used without a null check: the window must have both.
Observed observe(const Brackwise &window)
{
    const auto *editor = child<QTextEdit>(window, QStringLiteral("input_textEdit"));
    const auto *status = child<QLabel>(window, QStringLiteral("error_label"));
    return {window.singleTagList(), window.doubleTagList(), editor->toPlainText(), status->text(),
            editor->textCursor().position()};
}

// Names the parts in a fixed order, which the expected lists must follow: a paste that changes
// text and status gives editorText, statusText, and the same two names the other way round would
// fail the comparison.
QStringList changedParts(const Observed &before, const Observed &after)
{
    QStringList parts;
    if (before.singleTags != after.singleTags)
        parts.append(QStringLiteral("singleTags"));
    if (before.doubleTags != after.doubleTags)
        parts.append(QStringLiteral("doubleTags"));
    if (before.editorText != after.editorText)
        parts.append(QStringLiteral("editorText"));
    if (before.statusText != after.statusText)
        parts.append(QStringLiteral("statusText"));
    if (before.editorCursor != after.editorCursor)
        parts.append(QStringLiteral("editorCursor"));
    return parts;
}

// When the button isn't found, QVERIFY2 marks the test as failed but returns from this helper
// alone; the calling test goes on to its next line.
void click(const QObject &window, const QString &buttonName)
{
    auto *button = child<QPushButton>(window, buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    // Emits clicked() straight from the button, with no mouse event, so it works in a window that
    // isn't shown. The handler has finished when this returns, and the caller can read the result
    // at once.
    button->click();
}

} // namespace

void WindowFormTest::initTestCase()
{
    // Starts from the platform's own font and changes the size alone, so the family that widgets
    // inherit stays the one the platform chose.
    QFont font = QApplication::font();
    font.setPointSize(applicationPointSize);
    QApplication::setFont(font);
    // Read back rather than assumed: if the platform did not take 13 pt, the comparison below
    // stops the run before the font rows can mislead.
    inheritedPointSize = QApplication::font().pointSize();
    QCOMPARE(inheritedPointSize, applicationPointSize);
}

void WindowFormTest::init()
{
    // The window reads default.txt from the working directory: an empty one of
    // its own keeps a stray file from changing the lists these tests start from.
    QVERIFY(workDir.isValid());
    // The working directory belongs to the process, so it is set again for each row in case a test
    // or a dialog has moved it.
    QVERIFY(QDir::setCurrent(workDir.path()));
    // The directory is shared by the whole run, so this also catches a default.txt written by an
    // earlier test.
    QVERIFY(!QFile::exists(QStringLiteral("default.txt")));
}

void WindowFormTest::shouldOpenAtFirstState()
{
    Brackwise window;
    QCOMPARE(window.objectName(), QStringLiteral("Brackwise"));
    QCOMPARE(window.size(), QSize(600, 450));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brackwise"));
    QCOMPARE(window.count(), 2);
    QCOMPARE(window.currentIndex(), 0);
    QCOMPARE(window.tabText(window.currentIndex()), QStringLiteral("Checker"));

    window.show();
    // Asked again after show(), because showing a window activates its layouts, and a minimum size
    // above 600 by 450 would enlarge it then.
    QCOMPARE(window.size(), QSize(600, 450));
    QCOMPARE(window.currentWidget()->objectName(), QStringLiteral("checker"));
}

// The object name of a page and its tab title differ for the first page, "checker" against
// "Checker", so each has its own column.
void WindowFormTest::shouldShowTabPagesInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");

    QTest::newRow("checker first") << 0 << "checker"
                                   << "Checker";
    QTest::newRow("settings second") << 1 << "Settings"
                                     << "Settings";
}

void WindowFormTest::shouldShowTabPagesInOrder()
{
    QFETCH(int, index);
    QFETCH(QString, page);
    QFETCH(QString, title);

    Brackwise window;
    QWidget *pageWidget = window.widget(index);
    QVERIFY(pageWidget);
    QCOMPARE(pageWidget->objectName(), page);
    // The class name must match exactly: a subclass of QWidget would pass a cast but fails here.
    QCOMPARE(pageWidget->metaObject()->className(), "QWidget");
    QCOMPARE(window.tabText(index), title);
    // Goes the other way, from the name to the index, to show that the name leads to this same
    // page and not to another widget called the same.
    QCOMPARE(window.indexOf(widget(window, page)), index);
}

void WindowFormTest::shouldCreateEveryWidgetWithClassAndText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QByteArray>("textProperty"); // empty: the tag lists fill it
    QTest::addColumn<QString>("text");

    // The property is the name of the Qt property that holds the widget's text: "text" for
    // buttons, labels and line edits, "plainText" for the editor. The widget's name serves as the
    // row's title too.
    const auto row = [](const char *name, const char *className, const char *page,
                        const char *property, const char *text) {
        QTest::newRow(name) << name << className << page << QByteArray(property) << text;
    };
    row("paste_button", "QPushButton", "checker", "text", "Paste from Clipboard");
    row("label", "QLabel", "checker", "text", "Input");
    // Here the property is given and the text is empty, so the editor must start empty. The two
    // list views have an empty property instead, which skips the text check.
    row("input_textEdit", "QTextEdit", "checker", "plainText", "");
    row("check_button", "QPushButton", "checker", "text", "Check Input");
    row("error_label", "QLabel", "checker", "text", "Errors found:");
    row("jump_button", "QPushButton", "checker", "text", "Jump to Error");
    row("addDT_button", "QPushButton", "Settings", "text", "Add");
    row("st_lineEdit", "QLineEdit", "Settings", "text", "");
    row("label_4", "QLabel", "Settings", "text", "Double tags");
    row("label_3", "QLabel", "Settings", "text", "Single tags");
    row("addST_button", "QPushButton", "Settings", "text", "Add");
    row("dt_lineEdit", "QLineEdit", "Settings", "text", "");
    row("removeST_button", "QPushButton", "Settings", "text", "Remove");
    row("removeDT_button", "QPushButton", "Settings", "text", "Remove");
    row("reset_button", "QPushButton", "Settings", "text", "Reset to Default");
    row("save_button", "QPushButton", "Settings", "text", "Save...");
    row("load_button", "QPushButton", "Settings", "text", "Load...");
    row("dt_fixedText", "QPlainTextEdit", "Settings", "", "");
    row("label_5", "QLabel", "Settings", "text", "Single tags (self-closing)");
    row("label_6", "QLabel", "Settings", "text", "Double tags (with closing tag)");
    row("st_fixedText", "QPlainTextEdit", "Settings", "", "");
}

void WindowFormTest::shouldCreateEveryWidgetWithClassAndText()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, page);
    QFETCH(QByteArray, textProperty);
    QFETCH(QString, text);

    Brackwise window;
    const QList<QWidget *> found = window.findChildren<QWidget *>(name);
    // Exactly one: a second widget of this name would make every lookup by name in these tests
    // depend on the order of the search.
    QCOMPARE(found.size(), 1);
    QWidget *w = found.constFirst();
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    QCOMPARE(w->parentWidget()->objectName(), page);
    QVERIFY(w->isEnabled());
    // The window is not shown, so isVisible() would be false for every widget. isHidden() tells
    // whether the widget itself was hidden.
    QVERIFY(!w->isHidden());
    if (!textProperty.isEmpty())
        QCOMPARE(w->property(textProperty.constData()).toString(), text);
    if (auto *label = qobject_cast<QLabel *>(w)) // every caption and the status are centred
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
}

void WindowFormTest::shouldCreateChildrenInFormOrder_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("children");

    // The layout installed on a page is a child of the page, beside its widgets. It comes first
    // here because it is created before them.
    QTest::newRow("checker page") << "checker"
                                  << QStringList{"horizontalLayout", "paste_button", "label",
                                                 "input_textEdit",   "check_button", "error_label",
                                                 "jump_button"};
    QTest::newRow("settings page")
        << "Settings"
        << QStringList{"gridLayout_5",    "addDT_button", "st_lineEdit", "label_4",
                       "label_3",         "addST_button", "dt_lineEdit", "removeST_button",
                       "removeDT_button", "reset_button", "save_button", "load_button",
                       "dt_fixedText",    "label_5",      "label_6",     "st_fixedText"};
    // A widget's parent is the page and not the layout that places it, so the children of a layout
    // listed here are nested layouts alone.
    QTest::newRow("checker layout") << "horizontalLayout" << QStringList{"gridLayout"};
    QTest::newRow("settings layout") << "gridLayout_5" << QStringList{"gridLayout_4"};
    QTest::newRow("settings rows") << "gridLayout_4" << QStringList{"gridLayout_2", "gridLayout_3"};
}

// A child list keeps the order in which its children were created (nested
// layouts: the order in which they were added).
void WindowFormTest::shouldCreateChildrenInFormOrder()
{
    QFETCH(QString, parent);
    QFETCH(QStringList, children);

    Brackwise window;
    // The rows name pages and layouts alike, so the parent is looked up as a plain QObject.
    const QObject *parentObject = child<QObject>(window, parent);
    QVERIFY(parentObject);
    QCOMPARE(namedChildren(parentObject), children);
}

void WindowFormTest::shouldGiveNinePointFontOnlyToFormWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ownFont");

    const QStringList ninePoint{"paste_button", "label",        "input_textEdit", "check_button",
                                "error_label",  "addDT_button", "st_lineEdit",    "label_4",
                                "label_3",      "addST_button", "dt_lineEdit",    "save_button",
                                "load_button",  "dt_fixedText", "label_5",        "label_6",
                                "st_fixedText"};
    // These carry no font of their own. The two pages are among them, because a font set on a page
    // would pass down to the widgets on it.
    const QStringList inherited{"jump_button",  "removeST_button", "removeDT_button",
                                "reset_button", "checker",         "Settings"};
    for (const QString &name : ninePoint)
        QTest::newRow(qPrintable(name + QStringLiteral(" 9 pt"))) << name << true;
    for (const QString &name : inherited)
        QTest::newRow(qPrintable(name + QStringLiteral(" inherited"))) << name << false;
}

void WindowFormTest::shouldGiveNinePointFontOnlyToFormWidgets()
{
    QFETCH(QString, name);
    QFETCH(bool, ownFont);

    Brackwise window;
    const QWidget *w = widget(window, name);
    QVERIFY(w);
    // Qt sets this attribute when a widget is given a font itself, and not when it inherits one,
    // so it tells the two cases apart even if the sizes were the same.
    QCOMPARE(w->testAttribute(Qt::WA_SetFont), ownFont);
    if (!ownFont) {
        // Such a widget must show the 13 pt of the application. A 9 pt font set on the window or a
        // page would reach it and fail here.
        QCOMPARE(w->font().pointSize(), inheritedPointSize);
        return;
    }
    QCOMPARE(w->font().pointSize(), 9);
    // The form's font sets the size alone; family, weight and the rest are inherited.
    QCOMPARE(w->font().resolve(), uint(QFont::SizeResolved));
    QCOMPARE(w->font().family(), QApplication::font().family());
}

void WindowFormTest::shouldShowStatusLabelAsPlainCentredBox()
{
    Brackwise window;
    const auto *status = child<QLabel>(window, QStringLiteral("error_label"));
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("Errors found:"));
    QCOMPARE(status->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(status->frameShape(), QFrame::Box);
    QCOMPARE(status->frameShadow(), QFrame::Plain);
    // With plain text a tag name in the status, such as <b>, is shown as written; the label's
    // automatic mode could take it for markup.
    QCOMPARE(status->textFormat(), Qt::PlainText);
    QVERIFY(!status->autoFillBackground());
}

void WindowFormTest::shouldApplySizePolicies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizePolicy>("policy");

    using P = QSizePolicy;
    // A policy made from two values has no stretch and the default control type. The test compares
    // those as well, so these rows also require that the form left them at that.
    QTest::newRow("paste_button") << "paste_button" << P(P::Expanding, P::Fixed);
    QTest::newRow("label") << "label" << P(P::Minimum, P::Minimum);
    QTest::newRow("check_button") << "check_button" << P(P::MinimumExpanding, P::Fixed);
    QTest::newRow("error_label after its frame") << "error_label" << P(P::Expanding, P::Preferred);
    QTest::newRow("jump_button") << "jump_button" << P(P::MinimumExpanding, P::Fixed);

    // The rest keep the policy a widget of their class starts with.
    QTest::newRow("input_textEdit default") << "input_textEdit" << QTextEdit().sizePolicy();
    QTest::newRow("addDT_button default") << "addDT_button" << QPushButton().sizePolicy();
    QTest::newRow("st_lineEdit default") << "st_lineEdit" << QLineEdit().sizePolicy();
    QTest::newRow("label_3 default") << "label_3" << QLabel().sizePolicy();
    QTest::newRow("reset_button default") << "reset_button" << QPushButton().sizePolicy();
    QTest::newRow("st_fixedText default") << "st_fixedText" << QPlainTextEdit().sizePolicy();
}

void WindowFormTest::shouldApplySizePolicies()
{
    QFETCH(QString, name);
    QFETCH(QSizePolicy, policy);

    Brackwise window;
    const QWidget *w = widget(window, name);
    QVERIFY(w);
    // Compared part by part, so that a failure names the part that differs.
    const QSizePolicy actual = w->sizePolicy();
    QCOMPARE(actual.horizontalPolicy(), policy.horizontalPolicy());
    QCOMPARE(actual.verticalPolicy(), policy.verticalPolicy());
    QCOMPARE(actual.horizontalStretch(), policy.horizontalStretch());
    QCOMPARE(actual.verticalStretch(), policy.verticalStretch());
    QCOMPARE(actual.controlType(), policy.controlType());
    QCOMPARE(actual.hasHeightForWidth(), policy.hasHeightForWidth());
}

void WindowFormTest::shouldNestLayoutsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("installedOn"); // empty: nested in another layout
    QTest::addColumn<int>("items");

    QTest::newRow("horizontalLayout") << "horizontalLayout"
                                      << "QHBoxLayout"
                                      << "checker" << 1;
    // Only direct items count: the six widgets of the checker page are here, while
    // horizontalLayout above has a single item, this grid.
    QTest::newRow("gridLayout") << "gridLayout"
                                << "QGridLayout"
                                << "" << 6;
    QTest::newRow("gridLayout_5") << "gridLayout_5"
                                  << "QGridLayout"
                                  << "Settings" << 1;
    // Five items: the grid of input rows, the reset, save and load buttons, and the grid of list
    // views.
    QTest::newRow("gridLayout_4") << "gridLayout_4"
                                  << "QGridLayout"
                                  << "" << 5;
    QTest::newRow("gridLayout_2") << "gridLayout_2"
                                  << "QGridLayout"
                                  << "" << 8;
    QTest::newRow("gridLayout_3") << "gridLayout_3"
                                  << "QGridLayout"
                                  << "" << 4;
}

void WindowFormTest::shouldNestLayoutsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, installedOn);
    QFETCH(int, items);

    Brackwise window;
    QLayout *layout = child<QLayout>(window, name);
    QVERIFY(layout);
    QCOMPARE(QString::fromLatin1(layout->metaObject()->className()), className);
    QCOMPARE(layout->count(), items);
    if (installedOn.isEmpty()) {
        // A nested layout must be found as an item of another layout; which one, and in which
        // cell, is checked by the grid cell test.
        QVERIFY(holdingLayout(window, layout));
        return;
    }
    QCOMPARE(layout->parentWidget()->objectName(), installedOn);
    // parentWidget() gives the page for a nested layout too. Being the page's own layout() is what
    // shows that this one is installed there.
    QCOMPARE(layout->parentWidget()->layout(), layout);
}

void WindowFormTest::shouldPlaceWidgetsInGridCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QRect>("cell"); // column, row, column span, row span

    // The arguments come as row, column, row span, column span, but QRect wants x, y, width,
    // height, so both pairs are swapped. The editor's 0, 1, 1, 5 becomes QRect(1, 0, 5, 1): column
    // 1, row 0, five columns wide, one row high.
    const auto row = [](const char *name, const char *grid, int r, int c, int rows, int columns) {
        QTest::newRow(name) << name << grid << QRect(c, r, columns, rows);
    };
    row("paste_button", "gridLayout", 1, 2, 1, 1);
    row("label", "gridLayout", 0, 0, 1, 1);
    // The editor spans columns 1 to 5, above the three buttons and the status label, which take
    // columns 2 to 5 of the next row.
    row("input_textEdit", "gridLayout", 0, 1, 1, 5);
    row("check_button", "gridLayout", 1, 3, 1, 1);
    row("error_label", "gridLayout", 1, 5, 1, 1);
    row("jump_button", "gridLayout", 1, 4, 1, 1);
    row("gridLayout_4", "gridLayout_5", 0, 0, 1, 1);
    // Spans the three columns that the reset, save and load buttons take in the row below;
    // gridLayout_3 does the same under them.
    row("gridLayout_2", "gridLayout_4", 0, 0, 1, 3);
    row("addDT_button", "gridLayout_2", 1, 2, 1, 1);
    row("st_lineEdit", "gridLayout_2", 0, 1, 1, 1);
    row("label_4", "gridLayout_2", 1, 0, 1, 1);
    row("label_3", "gridLayout_2", 0, 0, 1, 1);
    row("addST_button", "gridLayout_2", 0, 2, 1, 1);
    row("dt_lineEdit", "gridLayout_2", 1, 1, 1, 1);
    row("removeST_button", "gridLayout_2", 0, 3, 1, 1);
    row("removeDT_button", "gridLayout_2", 1, 3, 1, 1);
    row("reset_button", "gridLayout_4", 1, 0, 1, 1);
    row("save_button", "gridLayout_4", 1, 1, 1, 1);
    row("load_button", "gridLayout_4", 1, 2, 1, 1);
    row("gridLayout_3", "gridLayout_4", 2, 0, 1, 3);
    row("dt_fixedText", "gridLayout_3", 1, 1, 1, 1);
    row("label_5", "gridLayout_3", 0, 0, 1, 1);
    row("label_6", "gridLayout_3", 0, 1, 1, 1);
    row("st_fixedText", "gridLayout_3", 1, 0, 1, 1);
}

void WindowFormTest::shouldPlaceWidgetsInGridCells()
{
    QFETCH(QString, name);
    QFETCH(QString, grid);
    QFETCH(QRect, cell);

    Brackwise window;
    const QObject *object = child<QObject>(window, name);
    QVERIFY(object);
    // Null when nothing holds the object, and also when the holder is not a grid, such as the
    // horizontal layout.
    auto *layout = qobject_cast<QGridLayout *>(holdingLayout(window, object));
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), grid);

    const int index = itemIndex(layout, object);
    // Start values that describe no cell, so a position that was not filled in can't match a row
    // of the table.
    int r = -1, c = -1, rows = 0, columns = 0;
    layout->getItemPosition(index, &r, &c, &rows, &columns);
    QCOMPARE(QRect(c, r, columns, rows), cell);
    // No alignment means that the item fills its cell instead of keeping its preferred size at one
    // edge.
    QCOMPARE(layout->itemAt(index)->alignment(), Qt::Alignment());
}

void WindowFormTest::shouldGiveExtraHeightToEditorAndListViews_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("growing");
    QTest::addColumn<QStringList>("keeping");

    // The buttons and the status label stand in the row under the editor, so the editor must take
    // up the extra height by itself.
    QTest::newRow("checker: editor row grows")
        << 0 << QStringList{"input_textEdit"}
        << QStringList{"paste_button", "check_button", "jump_button", "error_label"};
    // The two list views stand side by side in one row, so each gets the whole of the extra height
    // and not half of it.
    QTest::newRow("settings: list views grow")
        << 1 << QStringList{"st_fixedText", "dt_fixedText"}
        << QStringList{"st_lineEdit", "addDT_button", "reset_button", "load_button", "label_5"};
}

void WindowFormTest::shouldGiveExtraHeightToEditorAndListViews()
{
    QFETCH(int, tab);
    QFETCH(QStringList, growing);
    QFETCH(QStringList, keeping);

    Brackwise window;
    QLayout *layout = window.widget(tab)->layout();
    // Lays the page out by hand at a given height and a fixed width, so the window need not be
    // shown and the platform's window sizes play no part. The returned map holds the heights as
    // they were, unaffected by the next call.
    const auto heights = [&](int pageHeight) {
        layout->setGeometry(QRect(0, 0, 560, pageHeight));
        QMap<QString, int> result;
        for (const QString &name : growing + keeping)
            result.insert(name, widget(window, name)->height());
        return result;
    };
    const QMap<QString, int> small = heights(400);
    const QMap<QString, int> tall = heights(700);
    // The page grows from 400 to 700, and the 300 in between must go to these widgets in full.
    for (const QString &name : growing)
        QVERIFY2(tall.value(name) - small.value(name) == 300, qPrintable(name));
    for (const QString &name : keeping)
        QVERIFY2(tall.value(name) == small.value(name), qPrintable(name));
}

void WindowFormTest::shouldKeepListViewsReadOnlyAndUnfocusable_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("single tags view") << "st_fixedText";
    QTest::newRow("double tags view") << "dt_fixedText";
}

void WindowFormTest::shouldKeepListViewsReadOnlyAndUnfocusable()
{
    QFETCH(QString, name);

    Brackwise window;
    auto *view = child<QPlainTextEdit>(window, name);
    QVERIFY(view);
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QVERIFY(view->isReadOnly());
    // Read-only, yet the text can still be selected, and so copied, by mouse and keyboard.
    QCOMPARE(view->textInteractionFlags(),
             Qt::TextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    // The pointer over a scrolling view is that of its viewport, so it is read there. An arrow in
    // place of the text beam shows that the view takes no typing.
    QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    const QString before = view->toPlainText();
    // The events go straight to the view, whether or not it can have the focus, so this tests the
    // read-only state apart from the focus policy.
    QTest::keyClicks(view, QStringLiteral("<zz>"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->toPlainText(), before);
}

void WindowFormTest::shouldTypeTabsAndPastePlainTextInEditor()
{
    Brackwise window;
    auto *editor = child<QTextEdit>(window, QStringLiteral("input_textEdit"));
    QVERIFY(editor);
    QCOMPARE(editor->tabStopDistance(), 40.0);
    QVERIFY(!editor->acceptRichText());
    QVERIFY(!editor->tabChangesFocus());

    // With tabChangesFocus off, the key puts a tab character in the text instead of moving to the
    // next widget.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(editor->toPlainText(), QStringLiteral("\t"));

    // Offers the same word as bold green HTML and as plain text; an editor that refuses rich text
    // must take the plain form. The clipboard takes ownership of the object, so it is not deleted
    // here.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b style=\"color:#00ff00\">bold</b>"));
    mime->setText(QStringLiteral("bold"));
    QGuiApplication::clipboard()->setMimeData(mime);
    editor->paste();
    QCOMPARE(editor->toPlainText(), QStringLiteral("\tbold"));
    QTextCursor cursor(editor->document());
    // A cursor reports the format of the character before it. In the text, a tab and then "bold",
    // position 3 follows the "o", well inside what was pasted.
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().fontWeight(), editor->currentCharFormat().fontWeight());
    QVERIFY(cursor.charFormat().foreground().color() != QColor(0, 255, 0));
}

void WindowFormTest::shouldDeclareHandlersInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");

    // The order of declaration in the class, which decides the index of each slot in the
    // meta-object. A handler moved or inserted there shifts the rows after it.
    const char *const handlers[] = {
        "on_addST_button_clicked()",    "on_addDT_button_clicked()",    "on_save_button_clicked()",
        "on_load_button_clicked()",     "on_paste_button_clicked()",    "on_check_button_clicked()",
        "on_removeST_button_clicked()", "on_removeDT_button_clicked()", "on_reset_button_clicked()",
        "on_jump_button_clicked()",
    };
    int index = 0;
    for (const char *handler : handlers) {
        QTest::newRow(handler) << index << QByteArray(handler);
        ++index;
    }
}

void WindowFormTest::shouldDeclareHandlersInOrder()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);

    // The static meta-object answers without a window.
    const QMetaObject &meta = Brackwise::staticMetaObject;
    // Ten private slots, no signals, no properties of the class's own.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 10);
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);

    // Indexes run on from the base classes, and methodOffset() is where the class's own begin. The
    // save handler, row 2, is thus at methodOffset() + 2.
    const QMetaMethod method = meta.method(meta.methodOffset() + index);
    QCOMPARE(method.methodSignature(), signature);
    QCOMPARE(method.methodType(), QMetaMethod::Slot);
    QCOMPARE(method.access(), QMetaMethod::Private);
    QCOMPARE(method.parameterCount(), 0);
    QCOMPARE(method.returnType(), int(QMetaType::Void));
}

void WindowFormTest::shouldConnectEachButtonToItsOwnHandler_data()
{
    QTest::addColumn<QString>("button");

    for (const char *name :
         {"paste_button", "check_button", "jump_button", "addST_button", "removeST_button",
          "addDT_button", "removeDT_button", "reset_button", "save_button", "load_button"})
        QTest::newRow(name) << name;
}

// Taking away the connection to the slot of the button's name must succeed, and
// must leave nothing else connected to the button's clicked signal.
void WindowFormTest::shouldConnectEachButtonToItsOwnHandler()
{
    QFETCH(QString, button);

    Brackwise window;
    auto *pushButton = child<QPushButton>(window, button);
    QVERIFY(pushButton);
    // The leading 1 is the code that the SLOT macro puts before a signature. For paste_button this
    // gives "1on_paste_button_clicked()", which disconnect() accepts as if the macro had made it.
    const QByteArray slot = "1on_" + button.toLatin1() + "_clicked()";
    // disconnect() returns false when there was nothing to take away, so success proves that the
    // connection was there.
    QVERIFY(QObject::disconnect(pushButton, SIGNAL(clicked()), &window, slot.constData()));
    // The null receiver and slot stand for whatever is left. Success here would mean that a second
    // connection exists, as when a button is connected both by name and by hand.
    QVERIFY(!QObject::disconnect(pushButton, SIGNAL(clicked()), nullptr, nullptr));
}

// The last column lists the parts that the tested click itself may change; what the first click
// changes is not counted.
void WindowFormTest::shouldRunOnlyOwnHandlerWhenClicked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstClick"); // empty: none
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QString>("typedTag");
    QTest::addColumn<QStringList>("changed");

    const QString none;
    QTest::newRow("add single tag") << "addST_button" << none << ""
                                    << "zz" << QStringList{"singleTags"};
    QTest::newRow("add double tag") << "addDT_button" << none << ""
                                    << "zz" << QStringList{"doubleTags"};
    // The tag typed must already be in the list, or removing it would change nothing: "br" is
    // looked for among the single tags and "div" among the double ones.
    QTest::newRow("remove single tag") << "removeST_button" << none << ""
                                       << "br" << QStringList{"singleTags"};
    QTest::newRow("remove double tag") << "removeDT_button" << none << ""
                                       << "div" << QStringList{"doubleTags"};
    // Adds a tag first, since resetting lists that are at their defaults would show no change.
    QTest::newRow("reset after adding") << "reset_button"
                                        << "addST_button"
                                        << ""
                                        << "zz" << QStringList{"singleTags"};
    QTest::newRow("paste replaces text and status")
        << "paste_button" << none << "old"
        << "" << QStringList{"editorText", "statusText"};
    // The editor text and cursor are not in the list, so a check must leave both where they were,
    // even though it colours the text.
    QTest::newRow("check counts faults") << "check_button" << none << "<zz>"
                                         << "" << QStringList{"statusText"};
    // The check must come first so that there is an error to jump to. The stray tag begins at
    // position 5, away from the start, where setPlainText() leaves the cursor, so that a jump
    // shows as a change of cursor.
    QTest::newRow("jump after check") << "jump_button"
                                      << "check_button"
                                      << "text </div>"
                                      << "" << QStringList{"editorCursor"};
}

void WindowFormTest::shouldRunOnlyOwnHandlerWhenClicked()
{
    QFETCH(QString, button);
    QFETCH(QString, firstClick);
    QFETCH(QString, editorText);
    QFETCH(QString, typedTag);
    QFETCH(QStringList, changed);

    // Set for each row, so that a paste doesn't depend on what an earlier test left on the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("<p>pasted</p>"));
    Brackwise window;
    child<QTextEdit>(window, QStringLiteral("input_textEdit"))->setPlainText(editorText);
    // The same tag goes into both fields, so that a handler that read the wrong field or changed
    // the wrong list would find a tag to work on and show up in the comparison.
    child<QLineEdit>(window, QStringLiteral("st_lineEdit"))->setText(typedTag);
    child<QLineEdit>(window, QStringLiteral("dt_lineEdit"))->setText(typedTag);
    // The preparing click comes before the first snapshot, which keeps its effects out of the
    // result.
    if (!firstClick.isEmpty())
        click(window, firstClick);

    const Observed before = observe(window);
    click(window, button);
    QCOMPARE(changedParts(before, observe(window)), changed);
}

void WindowFormTest::shouldOpenFileDialogFromFileButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("acceptMode");

    // The mode is stored as an int, as is the value seen in the dialog, so the two compare
    // directly.
    QTest::newRow("save asks where to save") << "save_button" << int(QFileDialog::AcceptSave);
    QTest::newRow("load asks what to open") << "load_button" << int(QFileDialog::AcceptOpen);
}

// The dialog is closed from inside its own event loop, so nothing waits on time.
void WindowFormTest::shouldOpenFileDialogFromFileButtons()
{
    QFETCH(QString, button);
    QFETCH(int, acceptMode);

    Brackwise window;
    window.show();
    const QStringList singleTags = window.singleTagList();
    // No accept mode has this value, so if no dialog opens the final comparison fails.
    int seenMode = -1;
    QTimer closer;
    // With an interval of zero the timer fires on each round of the event loop. The click below
    // blocks in the dialog's own loop, and that loop is what runs this timer.
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, [&] {
        // Null until the dialog is up, so early rounds return and try again on the next.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenMode = int(dialog->acceptMode());
        // Stopped before the dialog is closed, so that no further round runs against a dialog on
        // its way out.
        closer.stop();
        dialog->reject();
    });
    closer.start();
    click(window, button);
    // Needed when no dialog appeared: the timer would otherwise still be running.
    closer.stop();

    QCOMPARE(seenMode, acceptMode);
    // A dialog that is dismissed must leave the tags as they were, for saving and loading alike.
    QCOMPARE(window.singleTagList(), singleTags);
}

void WindowFormTest::shouldColourCheckedTextWithFormats_data()
{
    QTest::addColumn<QString>("probe"); // the text whose first character is read back
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("underlined");

    // Comments, instructions and plain text are coloured but not underlined; the two rows marked
    // true are the faults.
    QTest::newRow("comment light gray") << "<!-- note -->" << QColor(Qt::lightGray) << false;
    QTest::newRow("instruction blue") << "<?xml ?>" << QColor(Qt::blue) << false;
    QTest::newRow("stray closing tag red") << "</div>" << QColor(Qt::red) << true;
    QTest::newRow("unknown tag magenta") << "<zz>" << QColor(Qt::magenta) << true;
    QTest::newRow("plain text black") << "plain" << QColor(Qt::black) << false;
}

void WindowFormTest::shouldColourCheckedTextWithFormats()
{
    QFETCH(QString, probe);
    QFETCH(QColor, colour);
    QFETCH(bool, underlined);

    Brackwise window;
    auto *editor = child<QTextEdit>(window, QStringLiteral("input_textEdit"));
    // Holds one sample of each kind. The empty p pair closes properly, so the </div> after it has
    // no opening tag to match, and zz is not in the tag lists.
    editor->setPlainText(QStringLiteral("plain <!-- note --> <?xml ?> <p></p></div> <zz>"));
    // Start from coloured, underlined text, so that black plain text shows the reset.
    QTextCharFormat marked;
    marked.setForeground(QColor(0, 255, 0));
    marked.setUnderlineStyle(QTextCharFormat::DashUnderline);
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    // Merging sets the colour and underline on the whole text and leaves other properties alone.
    // The dashed style can't be taken for the single underline that a fault gets.
    all.mergeCharFormat(marked);
    const QString text = editor->toPlainText();
    // The probe's place is searched for rather than written down: the comment is at 6, the
    // instruction at 20, </div> at 36 and <zz> at 43.
    const int at = text.indexOf(probe);
    QVERIFY2(at >= 0, qPrintable(text));
    click(window, QStringLiteral("check_button"));

    QTextCursor cursor(editor->document());
    // For </div> at 36 the cursor goes to 37 and so reads the format of its "<".
    cursor.setPosition(at + 1); // the format of the character before the cursor
    const QTextCharFormat format = cursor.charFormat();
    QCOMPARE(format.foreground().color(), colour);
    // A format without a foreground gives a brush that is black but has no pattern. Asking for a
    // solid one makes sure that the plain text was set to black and not just left bare.
    QCOMPARE(format.foreground().style(), Qt::SolidPattern);
    QCOMPARE(format.underlineStyle() == QTextCharFormat::SingleUnderline, underlined);
    QCOMPARE(format.fontUnderline(), underlined);
}

void WindowFormTest::shouldCastToItsOwnClassAndBases_data()
{
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<bool>("castable");

    QTest::newRow("own class") << QByteArray("Brackwise") << true;
    QTest::newRow("tab widget base") << QByteArray("QTabWidget") << true;
    QTest::newRow("widget base") << QByteArray("QWidget") << true;
    QTest::newRow("object base") << QByteArray("QObject") << true;
    QTest::newRow("unrelated class") << QByteArray("QLabel") << false;
    // Differs from the class name in its first letter alone: the names are compared with regard to
    // case.
    QTest::newRow("near miss") << QByteArray("brackwise") << false;
}

void WindowFormTest::shouldCastToItsOwnClassAndBases()
{
    QFETCH(QByteArray, className);
    QFETCH(bool, castable);

    Brackwise window;
    // Goes up to the base and back down again, which must end at the same object.
    QTabWidget *asTabWidget = &window;
    QCOMPARE(qobject_cast<Brackwise *>(asTabWidget), &window);
    QCOMPARE(window.metaObject()->className(), "Brackwise");
    // Compares addresses, so QTabWidget must be the direct base, with no class between.
    QCOMPARE(window.metaObject()->superClass(), &QTabWidget::staticMetaObject);
    QCOMPARE(window.inherits(className.constData()), castable);
    // Asks the class's own cast by name, which passes names it doesn't know to its base and gives
    // null when none matches; inherits() above walks the meta-objects instead.
    QCOMPARE(window.qt_metacast(className.constData()) != nullptr, castable);
}

void WindowFormTest::shouldMoveFocusInCreationOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");

    // Labels don't appear, as they take no focus. On the settings page the two list views are
    // absent for the same reason.
    QTest::newRow("checker") << 0
                             << QStringList{"paste_button", "input_textEdit", "check_button",
                                            "jump_button"};
    // Follows creation and not the screen: the Add button for double tags comes first, though it
    // stands in the second row of the grid.
    QTest::newRow("settings") << 1
                              << QStringList{"addDT_button", "st_lineEdit",     "addST_button",
                                             "dt_lineEdit",  "removeST_button", "removeDT_button",
                                             "reset_button", "save_button",     "load_button"};
}

// The focus chain, less what the Tab key skips, of the page in front.
void WindowFormTest::shouldMoveFocusInCreationOrder()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);

    Brackwise window;
    window.setCurrentIndex(tab);
    // The filter below asks for visible widgets, so without this the chain would come out empty.
    window.show();
    QWidget *page = window.widget(tab);
    QStringList chain;
    // The focus chain is a ring through the whole window. Starting after the page and stopping on
    // coming back to it visits each widget once.
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible())
            chain.append(w->objectName());
    }
    QCOMPARE(chain, order);
}

void WindowFormTest::shouldVisitSettingsWidgetsWithTabKey()
{
    Brackwise window;
    window.setCurrentIndex(1);
    window.show();
    // Only the active window has a focus widget; without this focusWidget() could be null and the
    // key presses below would have no target.
    QApplication::setActiveWindow(&window);
    QWidget *first = widget(window, QStringLiteral("addDT_button"));
    first->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), first);

    QStringList visited{first->objectName()};
    // Eight presses lead from the first widget to the ninth. Each key goes to whichever widget has
    // the focus at that moment, as it would from a keyboard.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, (QStringList{"addDT_button", "st_lineEdit", "addST_button", "dt_lineEdit",
                                   "removeST_button", "removeDT_button", "reset_button",
                                   "save_button", "load_button"}));
}

void WindowFormTest::shouldShipEveryIconSizeAsBitmapAndPng_data()
{
    QTest::addColumn<int>("size");

    for (int size : {16, 32, 48, 64, 128})
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
}

// The Windows icon group takes every size as a 32-bit uncompressed
// device-independent bitmap; Linux desktops take the hicolor PNG of each size.
void WindowFormTest::shouldShipEveryIconSizeAsBitmapAndPng()
{
    QFETCH(int, size);

    // The path is looked up relative to the test's source and is empty when nothing is found, in
    // which case open() fails on the next line.
    QFile ico(QFINDTESTDATA("../../app/icons/brackwise.ico"));
    QVERIFY(ico.open(QIODevice::ReadOnly));
    QDataStream in(&ico);
    // Icon files store the low byte first, while QDataStream reads the high byte first unless told
    // otherwise.
    in.setByteOrder(QDataStream::LittleEndian);
    // Each starts at a value that its check below refuses.
    quint16 reserved = 1, type = 0, count = 0;
    in >> reserved >> type >> count;
    QCOMPARE(reserved, quint16(0));
    QCOMPARE(type, quint16(1)); // an icon, not a cursor
    // One picture for each size in the table; a size added to the icon must be added there and
    // here.
    QCOMPARE(count, quint16(5));

    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        // The file header takes 6 bytes and each directory entry 16, so entry 0 is at 6 and entry
        // 1 at 22. Seeking is needed each time, as the reads for a matching entry leave the
        // directory.
        QVERIFY(ico.seek(6 + 16 * i));
        quint8 width = 0, height = 0, colours = 0, pad = 0;
        quint16 planes = 0, bitsPerPixel = 0;
        quint32 bytes = 0, offset = 0;
        in >> width >> height >> colours >> pad >> planes >> bitsPerPixel >> bytes >> offset;
        // The width is a single byte, in which the format writes 256 as 0; the remainder turns 256
        // into 0 and leaves 16 to 128 as they are.
        if (width != size % 256)
            continue;
        found = true;
        QCOMPARE(int(height), size % 256);
        QCOMPARE(bitsPerPixel, quint16(32));
        // The offset in the entry counts from the start of the file.
        QVERIFY(ico.seek(offset));
        quint32 headerSize = 0, compression = 1;
        qint32 dibWidth = 0, dibHeight = 0;
        quint16 dibPlanes = 0, dibBits = 0;
        in >> headerSize >> dibWidth >> dibHeight >> dibPlanes >> dibBits >> compression;
        QCOMPARE(headerSize, quint32(40)); // a bitmap header, where a PNG would start 0x89 'P'
        QCOMPARE(dibWidth, size);
        QCOMPARE(dibHeight, 2 * size); // the colour image over the mask
        QCOMPARE(dibBits, quint16(32));
        // Zero means uncompressed pixels.
        QCOMPARE(compression, quint32(0));
    }
    // Without this, a size that has no entry would run through the loop with nothing checked.
    QVERIFY(found);

    // arg() fills in both places marked %1, so 48 gives the folder 48x48.
    const QString png =
        QFINDTESTDATA(QStringLiteral("../../app/icons/hicolor/%1x%1/apps/brackwise.png").arg(size));
    QImage image(png);
    // An image that couldn't be loaded has size 0 by 0, so a PNG that is absent or can't be read
    // fails here too.
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
}

// Creates a QApplication before the tests run, which the widgets, fonts and clipboard need.
QTEST_MAIN(WindowFormTest)
#include "tst_windowform.moc"
