#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names as POSIX systems hold them, bytes that need not be UTF-8, and as
// brackwise-check keeps them: decoded as UTF-8, with each byte that belongs
// to no UTF-8 sequence kept as U+DC80 + the byte (as Python's
// "surrogateescape" does). Such a name opens again, byte for byte, and its
// text output shows the byte as "\xff" instead of a replacement character.
QString pathFromLocal(const QByteArray &name);
QByteArray localFromPath(const QString &path);

// The command line decoded so, argv[0] included.
QStringList argumentsFromLocal(int argc, const char *const *argv);
