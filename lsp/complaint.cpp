#include "complaint.h"

#include "visibletext.h"

#include <cstdio>

// Escaped as brackwise-check's messages are: what a client sends may hold
// anything.
void complain(const QString &text)
{
    const QByteArray line = "brackwise-lsp: " + visibleMessageUtf8(text) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
