#pragma once

#include <QString>

class InputBytes;

// Decodes the bytes of one input: UTF-8 unless a byte-order mark says UTF-16
// or UTF-32 (the mark itself is not part of the text); invalid bytes become
// U+FFFD, NUL bytes stay text.
QString decodeInputText(InputBytes &bytes);
