/*
 * Works out where to insert one tag into a list in a TOML text, leaving the text itself alone.
 * listEntryInsertion parses only to learn source positions and picks one of three spots.
 * insertionAt turns a toml++ position into a line and UTF-16 column counted from 0.
 */
#include "configedit.h"

#include "projectconfig.h"

#include <QCoreApplication>
#include <QStringList>
#include <toml++/toml.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("brackwise", text);
}

// The line end the text uses, for a line it gets.
QString lineEndOf(const QByteArray &text)
{
    return text.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// toml++ counts a line's columns in code points from 1.
ConfigInsertion insertionAt(const QByteArray &toml, const toml::source_position &at, QString text)
{
    const QStringList lines = QString::fromUtf8(toml).split(QLatin1Char('\n'));
    const int line = int(at.line) - 1;
    const QString content = line < lines.size() ? lines.at(line) : QString();
    // A character outside the basic plane is one code point but two UTF-16 units: right after one
    // that opens the line, toml++ says column 2 and the result is 2, not 1.
    int column = 0;
    for (int points = 1; points < int(at.column) && column < content.size(); ++points)
        column += content.at(column).isHighSurrogate() ? 2 : 1;
    return {line, column, std::move(text)};
}

} // namespace

std::optional<ConfigInsertion> listEntryInsertion(const QByteArray &toml, const char *key,
                                                  const QString &tag, QString &error)
{
    toml::table table;
    try {
        table = toml::parse(std::string_view(toml.constData(), std::size_t(toml.size())));
    } catch (const toml::parse_error &failure) {
        error = QString::fromUtf8(failure.description().data(), int(failure.description().size()));
        return std::nullopt;
    }
    const QString entry = QString::fromUtf8(tomlString(tag));
    const toml::node *node = table.get(key);
    if (!node)
        return ConfigInsertion{0, 0,
                               QLatin1String(key) + QStringLiteral(" = [") + entry +
                                   QLatin1Char(']') + lineEndOf(toml)};
    const toml::array *list = node->as_array();
    if (!list) {
        error = tr("'%1' is no list").arg(QLatin1String(key));
        return std::nullopt;
    }
    // The list's source ends just past its bracket: for "k = []" that is column 7, stepped back to
    // 6, which becomes offset 5, between the brackets.
    if (list->empty()) {
        toml::source_position beforeClose = list->source().end;
        --beforeClose.column;
        return insertionAt(toml, beforeClose, entry);
    }
    // Placed before a trailing comma, the entry keeps the list valid: ["a",] becomes ["a", "b",].
    return insertionAt(toml, list->back().source().end, QStringLiteral(", ") + entry);
}
