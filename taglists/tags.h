#pragma once

#include <QString>
#include <QStringList>

// Tags are kept exactly as produced: letter case is never changed, and
// removal and de-duplication compare whole strings exactly.

// Skips the blanks before the name, cuts the string at its next blank, then
// makes sure it starts with '<' and ends with '>'.
void normalizeTag(QString &tag);
void normalizeTags(QStringList &tags);

// For each entry of tags, removes the first exactly equal entry of target.
void removeTags(const QStringList &tags, QStringList &target);

// Splits text on ',' (keeping empty parts) and normalises every entry, so an
// empty text gives the one tag "<>".
QStringList tagsFromText(const QString &text);

// Appends tags to list, then drops every later copy of an entry, so a tag the
// list already held keeps its old place.
void appendTagsWithoutDuplicates(QStringList &list, const QStringList &tags);
