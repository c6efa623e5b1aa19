#pragma once

#include "edit.h"

#include <QString>
#include <QVector>
#include <optional>

// The fixes of a text that was decoded from bytes (io/textdecoding.h: UTF-8
// with a byte-order mark or with bytes that are no UTF-8, UTF-16, UTF-32),
// placed in those bytes: their edits in byte offsets, the ASCII they put in
// encoded as the bytes are, the names they copy copied as bytes. Every edit
// starts and ends at an ASCII character of the text or at its end, and in
// each of these encodings an ASCII character has a place in the bytes that a
// walk finds. Nothing when an edit cannot be placed so.
std::optional<QVector<FaultFix>> placedInBytes(const char *data, qint64 size, const QString &text,
                                               const QVector<FaultFix> &fixes);
