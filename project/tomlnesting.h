#pragma once

#include <QByteArray>
#include <optional>

// How deep a TOML document nests, told before it is parsed: toml++ parses a
// dotted key ("a.b.c = 1", "[a.b.c]") by recursing once a part, without
// limit, so a hostile file of a few hundred kilobytes would overflow the
// stack. Nested arrays and inline tables count too, with the keys that lead
// to them. The scan knows TOML's strings and comments; it is no parser, and
// what it cannot make sense of is left to toml++.
struct TomlNesting
{
    int line = 1;
    int column = 1; // where the limit was passed
};

// Where the document first nests deeper than limit; nothing when it never
// does.
std::optional<TomlNesting> tomlNestedDeeperThan(const QByteArray &document, int limit);
