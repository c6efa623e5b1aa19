#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One line of a .gitignore file, or one entry of the exclude list, read as
// git reads it. Paths are bytes as the file system gives them, with '/'
// between the parts, relative to the folder the pattern belongs to.
class IgnorePattern
{
public:
    enum Match { NoMatch, Ignores, Includes };

    // The pattern of a .gitignore line; nothing for a blank line or a comment.
    static std::optional<IgnorePattern> fromLine(QByteArray line);

    // The pattern of an exclude entry, or nothing with the reason in error:
    // an entry must not be blank, a comment, or end in a lone backslash, and
    // every '[' must be closed.
    static std::optional<IgnorePattern> fromEntry(const QString &entry, QString &error);

    // Whether the pattern ignores (or, with '!', includes again) the path.
    // name is the path's last part.
    Match match(const QByteArray &path, const QByteArray &name, bool isDirectory) const;

    const QByteArray &text() const { return source; }

    // The whole name the pattern matches when it is a plain name without '/'
    // (such as "node_modules"); empty for every other pattern.
    QByteArray literalName() const
    {
        return nameOnly && shape == Shape::Literal ? glob : QByteArray();
    }

private:
    enum class Shape { Literal, Suffix, Glob };

    QByteArray source; // the line as written, for messages
    QByteArray glob;   // without '!', the trailing '/' and a leading '/'
    bool negated = false;
    bool directoryOnly = false;
    bool nameOnly = false; // no '/' inside: matches the last part at any depth
    Shape shape = Shape::Glob;
};

// Git's wildmatch with its path rule: '*' and '?' never match '/', "**"
// between slashes matches any number of folders, [...] classes with ranges,
// '!' or '^' negation and [:alpha:] names, '\' quotes the next character.
bool wildmatch(const char *pattern, const char *text);
