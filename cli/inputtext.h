#pragma once

#include <QString>

class InputBytes;

// Decodes the bytes of one input as the window decodes a file (see
// decodeMarkupText).
QString decodeInputText(InputBytes &bytes);
