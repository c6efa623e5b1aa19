#include "complaint.h"

#include <cstdio>

void complain(const QString &text)
{
    const QByteArray line = QStringLiteral("brackwise-lsp: %1\n").arg(text).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
