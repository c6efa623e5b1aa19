#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Where to put what, in a brackwise.toml's text, so that one of its lists of
// tags (such as "extend-double-tags") holds one tag more, everything else
// left as it is: after the list's last entry, inside an empty list, or the
// key with its list at the top of the file when it has none. line and
// column count from 0, the column in UTF-16 code units, as an editor's
// protocol counts them.
struct ConfigInsertion
{
    int line = 0;
    int column = 0;
    QString text;
};

// Nothing, with the reason in error, when the text is no TOML or the key holds
// something other than a list.
std::optional<ConfigInsertion> listEntryInsertion(const QByteArray &toml, const char *key,
                                                  const QString &tag, QString &error);
