#pragma once

#include "inputlist.h"

#include <QString>

// Reads and decodes one input: UTF-8 unless a byte-order mark says UTF-16 or
// UTF-32 (the mark itself is not part of the text); invalid bytes become
// U+FFFD, NUL bytes stay text. On failure returns false and says why in error.
bool readInputText(const Input &input, QString &text, QString &error);
