#pragma once

#include <QStringList>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVector>

class QPlainTextEdit;
struct CheckResult;
struct HighlightSpan;

namespace Ui {
class Brackwise;
}

class Brackwise : public QTabWidget
{
    Q_OBJECT

public:
    explicit Brackwise(QWidget *parent = nullptr);
    ~Brackwise() override;

    // The file work behind Save... and Load..., callable without the dialogs.
    // Each shows the warning box on failure and returns whether it succeeded.
    bool saveTagListsTo(const QString &fileName);
    bool loadTagListsFrom(const QString &fileName);

    // Replaces the input with a page's text, decoded as brackwise-check
    // decodes it; shows the warning box and keeps the input on failure.
    // A file given on the command line or dropped on the input comes here.
    bool openFile(const QString &fileName);

    QStringList singleTagList() const { return singleTags; }
    QStringList doubleTagList() const { return doubleTags; }
    QVector<int> recordedErrorPositions() const { return errorPositions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_addST_button_clicked();
    void on_addDT_button_clicked();
    void on_save_button_clicked();
    void on_load_button_clicked();
    void on_paste_button_clicked();
    void on_check_button_clicked();
    void on_removeST_button_clicked();
    void on_removeDT_button_clicked();
    void on_reset_button_clicked();
    void on_jump_button_clicked();

private:
    void resetTagLists();
    void addTags(QStringList &list, QStringList &otherList, const QString &typed);
    void showTagLists();
    static void showTags(const QStringList &tags, QPlainTextEdit *view);
    void setupFormats();
    void markSpans(const CheckResult &result);
    QTextCharFormat formatOf(const HighlightSpan &span, const CheckResult &result) const;
    void showErrorCount();
    void setStatus(const QString &text, const QColor &colour);
    void moveCheckCursorTo(int position);
    void forgetCheck();

    Ui::Brackwise *ui;
    QStringList defaultSingleTags;
    QStringList defaultDoubleTags;
    QStringList singleTags;
    QStringList doubleTags;
    int errorCount = 0;
    bool openedAsXml = false; // the page opened is an .xhtml file
    QTextCursor checkCursor;
    QTextCharFormat commentFormat;
    QTextCharFormat instructionFormat;
    QTextCharFormat errorFormat;
    QTextCharFormat plainFormat;
    QTextCharFormat unknownTagFormat;
    QVector<int> errorPositions;
    int jumpFrom = 0;
    int jumpTo = 0;
};
