#pragma once

#include "brackwise.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

// A window with the Checker tab's widgets at hand, driven as a user would:
// buttons are found by object name and clicked.
struct CheckerWindow
{
    Brackwise brackwise;
    QTextEdit *editor = brackwise.findChild<QTextEdit *>(QStringLiteral("input_textEdit"));
    QLabel *label = brackwise.findChild<QLabel *>(QStringLiteral("error_label"));
    QTextDocument *document() const { return editor->document(); }

    QPushButton *button(const char *objectName) const
    {
        return brackwise.findChild<QPushButton *>(QLatin1String(objectName));
    }
    void press(const char *objectName)
    {
        QVERIFY2(button(objectName), objectName);
        button(objectName)->click();
    }
    void check() { press("check_button"); }
    void jump() { press("jump_button"); }
    void paste() { press("paste_button"); }
};

// The format of the one code unit at the position, read from the document's
// fragments, not through a cursor (which reads the character before it), so
// that a position inside a surrogate pair reads exactly too.
inline QTextCharFormat formatAt(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= position && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return block.charFormat();
}
