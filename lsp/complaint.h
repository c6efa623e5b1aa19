#pragma once

#include <QString>

// One line on standard error, "brackwise-lsp: " and the text: the protocol's
// own channel is standard output.
void complain(const QString &text);
