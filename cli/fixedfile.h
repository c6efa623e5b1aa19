#pragma once

#include <QByteArray>
#include <QString>

// Writes a page's fixed bytes in place of the bytes read from it, through
// QSaveFile (a file beside it that takes its place only once written whole,
// with its permissions; a link keeps pointing at the page it names). Refuses,
// with the reason in error, a file that is no regular file, one that nobody
// may write, one whose name the system's encoding cannot give back, and one
// whose bytes are no longer those read: compared byte for byte just before the
// new file takes its place.
bool writeFixedFile(const QString &fileName, const QByteArray &read, const QByteArray &fixed,
                    QString &error);
