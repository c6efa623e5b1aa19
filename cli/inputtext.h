#pragma once

#include "inputlist.h"

#include <QByteArray>
#include <QString>

// UTF-8 unless a byte-order mark says UTF-16 or UTF-32 (the mark itself is
// not part of the text); invalid bytes become U+FFFD, NUL bytes stay text.
QString decodeText(const QByteArray &bytes);

// Reads and decodes one input. On failure returns false and says why in
// error. The bytes are freed before returning, so only the text is held.
bool readInputText(const Input &input, QString &text, QString &error);
