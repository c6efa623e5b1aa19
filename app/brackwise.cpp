#include "brackwise.h"
#include "ui_brackwise.h"

#include "builtintags.h"
#include "markupchecker.h"
#include "markupsuffix.h"
#include "taglistfile.h"
#include "taglists.h"
#include "taglistsinforce.h"
#include "tags.h"
#include "textdecoding.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

Brackwise::Brackwise(QWidget *parent) : QTabWidget(parent), ui(new Ui::Brackwise)
{
    ui->setupUi(this);
    resetTagLists();
    ui->input_textEdit->setTabStopDistance(40.0);
    ui->input_textEdit->setAcceptRichText(false);
    ui->st_fixedText->viewport()->setCursor(Qt::ArrowCursor);
    ui->dt_fixedText->viewport()->setCursor(Qt::ArrowCursor);
    // The editor takes drops on its viewport; files dropped there are opened.
    ui->input_textEdit->viewport()->installEventFilter(this);
    setupFormats();
}

Brackwise::~Brackwise()
{
    delete ui;
}

void Brackwise::setupFormats()
{
    const QTextCharFormat base = ui->input_textEdit->currentCharFormat();
    const auto make = [&base](Qt::GlobalColor colour, bool underlined) {
        QTextCharFormat format = base;
        format.setForeground(QBrush(colour));
        if (underlined)
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        return format;
    };
    commentFormat = make(Qt::lightGray, false);
    instructionFormat = make(Qt::blue, false);
    errorFormat = make(Qt::red, true);
    plainFormat = make(Qt::black, false);
    unknownTagFormat = make(Qt::magenta, true);
}

// --- Tag lists -------------------------------------------------------------

void Brackwise::resetTagLists()
{
    defaultSingleTags = builtinSingleTags();
    defaultDoubleTags = builtinDoubleTags();
    QString unused; // with no file named, the lists in force are always found
    const TagLists lists = *tagListsInForce(std::nullopt, QDir::currentPath(), unused);
    singleTags = lists.singleTags;
    doubleTags = lists.doubleTags;
    showTagLists();
}

void Brackwise::showTags(const QStringList &tags, QPlainTextEdit *view)
{
    view->setPlainText(tags.join(QLatin1Char('\n')));
}

void Brackwise::showTagLists()
{
    showTags(singleTags, ui->st_fixedText);
    showTags(doubleTags, ui->dt_fixedText);
}

void Brackwise::addTags(QStringList &list, QStringList &otherList, const QString &typed)
{
    const QStringList tags = tagsFromText(typed);
    removeTags(tags, otherList);
    appendTagsWithoutDuplicates(list, tags);
    showTagLists();
}

void Brackwise::on_addST_button_clicked()
{
    addTags(singleTags, doubleTags, ui->st_lineEdit->text());
}

void Brackwise::on_addDT_button_clicked()
{
    addTags(doubleTags, singleTags, ui->dt_lineEdit->text());
}

void Brackwise::on_removeST_button_clicked()
{
    removeTags(tagsFromText(ui->st_lineEdit->text()), singleTags);
    showTags(singleTags, ui->st_fixedText);
}

void Brackwise::on_removeDT_button_clicked()
{
    removeTags(tagsFromText(ui->dt_lineEdit->text()), doubleTags);
    showTags(doubleTags, ui->dt_fixedText);
}

void Brackwise::on_reset_button_clicked()
{
    resetTagLists();
}

// --- Tag list file ---------------------------------------------------------

void Brackwise::on_save_button_clicked()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(QStringLiteral("default"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    saveTagListsTo(chosen.constFirst());
}

bool Brackwise::saveTagListsTo(const QString &fileName)
{
    if (writeTagListFile(fileName, singleTags, doubleTags))
        return true;
    QMessageBox::warning(this, windowTitle(), tr("File creation failed."));
    return false;
}

void Brackwise::on_load_button_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(this);
    if (fileName.isEmpty())
        return;
    loadTagListsFrom(fileName);
}

bool Brackwise::loadTagListsFrom(const QString &fileName)
{
    QString reason; // the dialog keeps its one sentence
    const std::optional<TagLists> lists = tagListsOfFile(fileName, reason);
    if (!lists) {
        QMessageBox::warning(this, windowTitle(), tr("File import failed."));
        return false;
    }
    singleTags = lists->singleTags;
    doubleTags = lists->doubleTags;
    showTagLists();
    return true;
}

// --- Check -----------------------------------------------------------------

void Brackwise::on_check_button_clicked()
{
    errorCount = 0;
    errorPositions.clear();
    jumpFrom = 0;
    jumpTo = 0;
    checkCursor = ui->input_textEdit->textCursor();

    MarkupCheckOptions options;
    options.xml = openedAsXml;
    const CheckResult result =
        checkMarkup(ui->input_textEdit->toPlainText(), singleTags, doubleTags, options);
    markSpans(result);
    for (const Fault &fault : result.faults) {
        errorPositions.append(fault.offset);
        ++errorCount;
    }
    showErrorCount();
}

// One edit block: one undo step, and one layout of the document. Faults of
// one kind on the same tag share one format and tooltip, built once: a page
// can hold thousands of them.
void Brackwise::markSpans(const CheckResult &result)
{
    QHash<QPair<int, QString>, QTextCharFormat> faultFormats;
    const auto formatFor = [&](const HighlightSpan &span) {
        if (span.faultIndex < 0)
            return formatOf(span, result);
        const Fault &fault = result.faults.at(span.faultIndex);
        const QPair<int, QString> key(int(span.style) << 8 | int(fault.kind), fault.tag);
        auto known = faultFormats.constFind(key);
        if (known == faultFormats.constEnd())
            known = faultFormats.insert(key, formatOf(span, result));
        return *known;
    };
    checkCursor.beginEditBlock();
    checkCursor.select(QTextCursor::Document);
    checkCursor.setCharFormat(plainFormat);
    for (const HighlightSpan &span : result.spans()) {
        checkCursor.setPosition(span.offset);
        checkCursor.setPosition(span.offset + span.length, QTextCursor::KeepAnchor);
        checkCursor.setCharFormat(formatFor(span));
    }
    checkCursor.endEditBlock();
    // setPosition, not movePosition: a cursor move asks for the block's layout,
    // which would lay out the whole freshly coloured document there and then.
    checkCursor.setPosition(0);
}

QTextCharFormat Brackwise::formatOf(const HighlightSpan &span, const CheckResult &result) const
{
    QTextCharFormat format;
    switch (span.style) {
    case SpanStyle::Comment:
        format = commentFormat;
        break;
    case SpanStyle::Instruction:
        format = instructionFormat;
        break;
    case SpanStyle::Error:
        format = errorFormat;
        break;
    case SpanStyle::Unknown:
        format = unknownTagFormat;
        break;
    }
    // As rich text on one line, the sentence escaped: a tooltip takes a
    // sentence that names a tag such as <p> for markup and drops the tag, and
    // it wraps rich text, even inside a tag such as </i>.
    if (span.faultIndex >= 0) {
        const QString sentence = faultMessage(result.faults.at(span.faultIndex));
        const QString paragraph = QStringLiteral("<p style='white-space:pre'>%1</p>");
        format.setToolTip(paragraph.arg(sentence.toHtmlEscaped()));
    }
    return format;
}

void Brackwise::showErrorCount()
{
    if (errorCount > 0)
        setStatus(tr("Errors found: ") + QString::number(errorCount), Qt::red);
    else
        setStatus(tr("Errors found: 0"), Qt::darkGreen);
}

void Brackwise::setStatus(const QString &text, const QColor &colour)
{
    ui->error_label->setText(text);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::WindowText, colour);
    ui->error_label->setPalette(palette);
}

// --- Navigation and paste --------------------------------------------------

void Brackwise::on_jump_button_clicked()
{
    if (errorCount == 0)
        return;
    if (jumpTo == 0) {
        moveCheckCursorTo(errorPositions.at(0));
        jumpTo = 1;
    } else {
        const int distance = errorPositions.at(jumpTo) - errorPositions.at(jumpFrom);
        moveCheckCursorTo(checkCursor.position() + distance);
        ++jumpFrom;
        ++jumpTo;
    }
    if (jumpTo == errorCount) {
        jumpFrom = 0;
        jumpTo = 0;
    }
}

namespace {

// Where the character holding a position starts. After an edit a recorded
// distance can end between the halves of a surrogate pair or inside a
// combining sequence, where typing would split the character.
int characterStart(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, block.text());
    characters.setPosition(position - block.position());
    if (characters.isAtBoundary())
        return position;
    return block.position() + characters.toPreviousBoundary();
}

} // namespace

// Positions count code units, like the recorded offsets; a move that would
// leave the document stops at its start or end, one that would end inside a
// character stops before it.
void Brackwise::moveCheckCursorTo(int position)
{
    const QTextDocument *document = checkCursor.document();
    const int last = document->characterCount() - 1;
    checkCursor.setPosition(characterStart(document, qBound(0, position, last)));
    ui->input_textEdit->setTextCursor(checkCursor);
    // The editor draws its cursor only with the focus, which the button took.
    ui->input_textEdit->setFocus(Qt::OtherFocusReason);
}

void Brackwise::on_paste_button_clicked()
{
    forgetCheck();
    // With a selection the editor would give the black format to the selected
    // text only and paste in the format before its cursor.
    QTextCursor cursor = ui->input_textEdit->textCursor();
    cursor.clearSelection();
    ui->input_textEdit->setTextCursor(cursor);
    QTextCharFormat format = ui->input_textEdit->currentCharFormat();
    format.setForeground(QBrush(Qt::black));
    format.clearProperty(QTextFormat::TextToolTip);
    ui->input_textEdit->setCurrentCharFormat(format);
    ui->input_textEdit->setPlainText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

// New text in the input is unchecked.
void Brackwise::forgetCheck()
{
    errorPositions.clear();
    errorCount = 0;
    setStatus(tr("Errors Found: "), Qt::black);
}

// --- Opening files ---------------------------------------------------------

bool Brackwise::openFile(const QString &fileName)
{
    QString reason;
    const std::optional<QString> text = markupFileText(fileName, reason);
    if (reason.endsWith(QLatin1Char('.'))) // Windows' sentences end with one
        reason.chop(1);
    if (!text) {
        QMessageBox::warning(
            this, windowTitle(),
            tr("Cannot open %1: %2.").arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    // A page opened is a new document: none of the old marks carry over.
    forgetCheck();
    openedAsXml = hasXmlSuffix(fileName);
    ui->input_textEdit->setCurrentCharFormat(plainFormat);
    ui->input_textEdit->setPlainText(*text);
    return true;
}

namespace {

// The first local file of a drag, or nothing: text, links and the like are
// left to the editor, which inserts them as text.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

} // namespace

bool Brackwise::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->input_textEdit->viewport())
        return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (droppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString fileName = droppedFile(drop->mimeData());
        if (fileName.isEmpty())
            return false;
        drop->acceptProposedAction();
        openFile(fileName);
        return true;
    }
    default:
        return false;
    }
}
