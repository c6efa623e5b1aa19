/*
 * Brings tags into the one form <name> and edits lists of them. Lists must be normalised before
 * they are compared, or "br" and "<br>" would count as two tags.
 */
#include "tags.h"

void normalizeTag(QString &tag)
{
    // "br, hr" means <br> and <hr>: blanks before the name are no part of it.
    int first = 0;
    while (first < tag.size() && tag.at(first) == QLatin1Char(' '))
        ++first;
    tag.remove(0, first);
    // "<a href=x>" is cut to "<a" and gets a '>' again below; an empty string ends as "<>".
    const int blank = tag.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        tag.truncate(blank);
    if (!tag.startsWith(QLatin1Char('<')))
        tag.prepend(QLatin1Char('<'));
    if (!tag.endsWith(QLatin1Char('>')))
        tag.append(QLatin1Char('>'));
}

void normalizeTags(QStringList &tags)
{
    for (QString &tag : tags)
        normalizeTag(tag);
}

// A tag that target holds twice keeps its second copy unless tags names it twice too.
void removeTags(const QStringList &tags, QStringList &target)
{
    for (const QString &tag : tags)
        target.removeOne(tag);
}

QStringList tagsFromText(const QString &text)
{
    QStringList tags = text.split(QLatin1Char(',')); // keeps empty parts
    normalizeTags(tags);
    return tags;
}

void appendTagsWithoutDuplicates(QStringList &list, const QStringList &tags)
{
    list.append(tags);
    list.removeDuplicates();
}
