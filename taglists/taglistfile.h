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

// How much a reading asks of the file. The window's Load takes any text, as
// the tag list file always allowed; --tags, tags-file and the editors' tag
// list file must be one, since a file of any other kind would make every tag
// a tag in neither list, a mere warning, and the check pass.
enum class TagListContent {
    AnyText,
    TagLists, // text of two lines, each naming a tag
};

// The largest tag list file read: far more than any list of tags.
const qint64 maxTagListFileSize = 16 * 1024 * 1024;

// Reads the first two lines in text mode with the text stream's default
// decoding (a byte-order mark chooses the encoding); a missing line reads as
// empty. Returns nothing, with the reason in error, when the file cannot be
// read (it is not a regular file, or larger than maxTagListFileSize), or is
// not the content asked for.
std::optional<TagListLines> readTagListFile(const QString &fileName, QString &error,
                                            TagListContent content = TagListContent::AnyText);

// Writes both lists through a temporary file that replaces fileName only when
// everything was written, so a failure leaves an existing file untouched. Text
// the locale's encoding cannot represent is written as UTF-8 with a
// byte-order mark. Returns false on any failure.
bool writeTagListFile(const QString &fileName, const QStringList &singleTags,
                      const QStringList &doubleTags);
