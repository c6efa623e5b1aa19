#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A tag list file holds two lines: the single tags, then the double tags,
// each joined by ','. There is no line end after the second line.
struct TagListLines
{
    QString singleLine;
    QString doubleLine;
};

// Reads the first two lines in text mode with the text stream's default
// decoding (a byte-order mark chooses the encoding); a missing line reads as
// empty. Returns nothing when the file cannot be opened, with the system's
// reason in error.
std::optional<TagListLines> readTagListFile(const QString &fileName, QString &error);

// Writes both lists through a temporary file that replaces fileName only when
// everything was written, so a failure leaves an existing file untouched. Text
// the locale's encoding cannot represent is written as UTF-8 with a
// byte-order mark. Returns false on any failure.
bool writeTagListFile(const QString &fileName, const QStringList &singleTags,
                      const QStringList &doubleTags);
