#include "tomlnesting.h"

#include <vector>

namespace {

// Walks the document once, in three contexts: a key (a dotted key's parts
// count one level each), a table header ("[a.b]"), and a value (an array or
// an inline table opens a level, with the parts of the key that led to it).
class NestingScan
{
public:
    NestingScan(const QByteArray &document, int limit) : text(document), limit(limit) {}

    std::optional<TomlNesting> run();

private:
    enum class Context { Key, Header, Value };

    struct Level
    {
        char bracket; // '[' or '{'
        int cost;     // the key's parts that led to it, and the level itself
    };

    char at(int index) const { return index < text.size() ? text.at(index) : '\0'; }
    bool startsLine(int index) const;
    bool tooDeep() const { return depth + (context == Context::Key ? keyParts : 0) > limit; }
    void skipComment();
    void skipString();
    void newLine();
    void open(char bracket);
    void close();

    const QByteArray &text;
    const int limit;
    int next = 0;
    int line = 1;
    int lineStart = 0;
    Context context = Context::Key;
    int keyParts = 1;
    int keyCost = 0; // of the key whose value comes next
    int depth = 0;   // the levels' costs together
    std::vector<Level> levels;
};

bool NestingScan::startsLine(int index) const
{
    for (int i = lineStart; i < index; ++i) {
        if (text.at(i) != ' ' && text.at(i) != '\t')
            return false;
    }
    return true;
}

void NestingScan::skipComment()
{
    while (next < text.size() && text.at(next) != '\n')
        ++next;
}

// A basic string ("...", """...""", with escapes) or a literal one ('...',
// '''...'''); only a multi-line one may hold a line end.
void NestingScan::skipString()
{
    const char quote = text.at(next);
    const bool basic = quote == '"';
    const bool multiLine = at(next + 1) == quote && at(next + 2) == quote;
    next += multiLine ? 3 : 1;
    while (next < text.size()) {
        const char c = text.at(next);
        if (basic && c == '\\') {
            next += 2;
            continue;
        }
        if (c == '\n') {
            if (!multiLine)
                return;
            newLine();
            continue;
        }
        ++next;
        if (c != quote)
            continue;
        if (!multiLine)
            return;
        if (at(next) == quote && at(next + 1) == quote) {
            next += 2;
            while (at(next) == quote) // up to two quotes may end the content
                ++next;
            return;
        }
    }
}

void NestingScan::newLine()
{
    ++next;
    ++line;
    lineStart = next;
    if (levels.empty()) {
        context = Context::Key;
        keyParts = 1;
    }
}

void NestingScan::open(char bracket)
{
    const int cost = keyCost + 1;
    keyCost = 0;
    levels.push_back({bracket, cost});
    depth += cost;
    context = bracket == '{' ? Context::Key : Context::Value;
    keyParts = 1;
}

void NestingScan::close()
{
    if (!levels.empty()) {
        depth -= levels.back().cost;
        levels.pop_back();
    }
    context = Context::Value;
    keyCost = 0;
}

std::optional<TomlNesting> NestingScan::run()
{
    while (next < text.size()) {
        const char c = text.at(next);
        if (c == '#') {
            skipComment();
            continue;
        }
        if (c == '"' || c == '\'') {
            skipString();
            continue;
        }
        if (c == '\n') {
            newLine();
            continue;
        }
        const int here = next++;
        switch (context) {
        case Context::Key:
            if (c == '[' && levels.empty() && startsLine(here)) {
                context = Context::Header;
                keyParts = 1;
            } else if (c == '.') {
                ++keyParts;
            } else if (c == '=') {
                keyCost = keyParts;
                context = Context::Value;
            } else if (c == '}') {
                close();
            }
            break;
        case Context::Header:
            if (c == '.')
                ++keyParts;
            else if (c == ']' && at(next) != ']')
                context = Context::Value; // what may follow on the line is no key
            if (keyParts > limit)
                return TomlNesting{line, here - lineStart + 1};
            break;
        case Context::Value:
            if (c == '[' || c == '{')
                open(c);
            else if (c == ']' || c == '}')
                close();
            else if (c == ',' && !levels.empty() && levels.back().bracket == '{') {
                context = Context::Key;
                keyParts = 1;
            }
            break;
        }
        if (tooDeep())
            return TomlNesting{line, here - lineStart + 1};
    }
    return std::nullopt;
}

} // namespace

std::optional<TomlNesting> tomlNestedDeeperThan(const QByteArray &document, int limit)
{
    return NestingScan(document, limit).run();
}
