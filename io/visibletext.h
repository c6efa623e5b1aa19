#pragma once

#include <QByteArray>
#include <QString>

// Text bound for a terminal or a log, as UTF-8 in which nothing can drive the
// terminal: each control character (C0 but the tab, DEL and C1) is written
// as a visible escape, "\x1b" or "\u{85}", and so is each formatting
// character of bidirectional text ("\u{202e}") and each lone surrogate, the
// trace of a sequence that was not UTF-8 ("\xff" for a byte that a path
// carried undecoded, "\u{d800}" otherwise).
QByteArray visibleUtf8(const QString &text);

// The same, written at the end of out, without a string of its own.
void appendVisibleUtf8(QByteArray &out, const QString &text);

// The same for a message line: each run of more than 300 characters without
// a blank (a path, mostly) keeps its first and last 120 with "..." between,
// so that a message about a path of a megabyte stays a line one can read.
QByteArray visibleMessageUtf8(const QString &text);
