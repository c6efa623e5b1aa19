#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of a small file that the programs read whole: a tag list file, a
// brackwise.toml, a baseline, a .gitignore. It must be a regular file (links
// followed) of at most maxSize bytes: a FIFO is never waited on, a device
// such as /dev/zero never read without end. Nothing, with the reason in
// error ("not a regular file but a FIFO", "larger than 1 MB", or the
// system's words), when it cannot be read so.
std::optional<QByteArray> readRegularFile(const QString &fileName, qint64 maxSize, QString &error);

// "16 MB", "512 KB": a size limit as messages show it.
QString sizeLimitText(qint64 bytes);
