/*
 * Turns a line of ignore syntax into flags, a glob and a shape, then tests paths against them. A
 * line loses its '!' and outer slashes on the way in, and the rest is classed as plain text, a '*'
 * with a plain ending, or a full glob; only the last goes through wildmatch, the others are byte
 * comparisons. Configuration entries pass stricter checks first and then take the same route as
 * .gitignore lines. The glob matcher calls itself for what follows a star, and its result tells
 * the stars further out whether trying later in the text can still help.
 */
#include "ignorepattern.h"

#include <QCoreApplication>
#include <cctype>
#include <cstring>

namespace {

// The kind of failure steers the star that made the call. After NotMatched it may try one
// character further on; AbortAll ends the search, as the text ran out or a bracket is malformed;
// AbortToDoubleStar means a single '*' cannot stretch far enough, so only a "**" further out may
// go on.
enum Result { Matched, NotMatched, AbortAll, AbortToDoubleStar };

bool isGlobSpecial(char c)
{
    return c == '*' || c == '?' || c == '[' || c == '\\';
}

bool hasGlobSpecial(const QByteArray &text)
{
    for (char c : text) {
        if (isGlobSpecial(c))
            return true;
    }
    return false;
}

int isBlankChar(int c)
{
    return c == ' ' || c == '\t';
}

struct NamedClass
{
    const char *name;
    int (*contains)(int);
};

// The classes of [[:name:]], as rules: git knows these twelve.
const NamedClass namedClasses[] = {
    {"alnum", std::isalnum}, {"alpha", std::isalpha}, {"blank", isBlankChar},
    {"cntrl", std::iscntrl}, {"digit", std::isdigit}, {"graph", std::isgraph},
    {"lower", std::islower}, {"print", std::isprint}, {"punct", std::ispunct},
    {"space", std::isspace}, {"upper", std::isupper}, {"xdigit", std::isxdigit},
};

// The name is a slice of the pattern with no zero after it, so the lengths must agree as well: by
// its bytes alone "al" would pass for "alnum".
const NamedClass *namedClass(const char *name, int length)
{
    for (const NamedClass &known : namedClasses) {
        if (int(std::strlen(known.name)) == length && std::strncmp(name, known.name, length) == 0)
            return &known;
    }
    return nullptr;
}

// Matches the bracket expression at p (just after '[') against c; moves p to
// its closing ']'. AbortAll when the expression is never closed.
Result matchClass(const char *&p, unsigned char c)
{
    unsigned char ch = *p;
    const bool negated = ch == '!' || ch == '^';
    if (negated)
        ch = *++p;
    unsigned char previous = 0;
    bool matched = false;
    // The test for ']' comes after the first round, so a ']' in first place is a member: "[]a]"
    // matches ']' or 'a'.
    do {
        if (!ch)
            return AbortAll;
        if (ch == '\\') {
            ch = *++p;
            if (!ch)
                return AbortAll;
            matched = matched || c == ch;
        } else if (ch == '-' && previous && p[1] && p[1] != ']') {
            // In "[a-c-e]" the first '-' makes the range a to c and clears previous, so the second
            // is a plain member, and so is 'e'. The '-' of "[a-]" is plain too.
            ch = *++p;
            if (ch == '\\') {
                ch = *++p;
                if (!ch)
                    return AbortAll;
            }
            matched = matched || (c >= previous && c <= ch);
            ch = 0; // a range cannot start another one
        } else if (ch == '[' && p[1] == ':') {
            const char *name = p + 2;
            const char *end = name;
            while (*end && *end != ']')
                ++end;
            if (!*end)
                return AbortAll;
            // For "[[:alpha:]]" the scan stops six characters after name, which makes the length 5
            // without the ':'. For "[[:]" it is -1, ruled out first because the opening ':' would
            // pass for the closing one.
            const int length = int(end - name) - 1;
            if (length < 0 || end[-1] != ':') {
                matched = matched || c == '['; // no ":]": a plain '['
            } else {
                const NamedClass *named = namedClass(name, length);
                if (!named)
                    return AbortAll;
                matched = matched || named->contains(c);
                // Leaves p on the ']' of ":]", which the step at the end of the round passes, so
                // that it does not close the whole expression.
                p = end;
                ch = 0;
            }
        } else {
            matched = matched || c == ch;
        }
        previous = ch;
        ch = *++p;
    } while (ch != ']');
    // A '/' fails a negated class too, so "[!a]" cannot reach across folders.
    return matched != negated && c != '/' ? Matched : NotMatched;
}

// The core of wildmatch. pattern is where this match of the pattern began:
// "**" right after it starts a part, as after a '/'.
Result matchAt(const char *pattern, const char *p, const char *text)
{
    for (; *p; ++text, ++p) {
        unsigned char t = *text;
        // With the text used up only a star can still match, and a later start would leave even
        // less text.
        if (!t && *p != '*')
            return AbortAll;
        switch (*p) {
        case '\\':
            ++p;
            // When the backslash ends the pattern, t, which is not zero here, differs from the
            // closing zero, and the return keeps the loop from stepping past the end.
            if (t != static_cast<unsigned char>(*p))
                return NotMatched;
            continue;
        case '?':
            if (t == '/')
                return NotMatched;
            continue;
        case '[': {
            ++p;
            const Result r = matchClass(p, t);
            if (r != Matched)
                return r;
            continue;
        }
        case '*': {
            bool matchSlash = false;
            if (p[1] == '*') {
                const char *before = p - 1;
                ++p;
                while (p[1] == '*')
                    ++p;
                const char *after = p + 1;
                // A "**" that shares its part with other characters, as in "a**b", counts as a
                // single '*'.
                const bool startsPart = before < pattern || *before == '/';
                const bool endsPart =
                    *after == '\0' || *after == '/' || (after[0] == '\\' && after[1] == '/');
                if (startsPart && endsPart) {
                    // "**/" may also match no folder at all.
                    if (*after == '/' && matchAt(after + 1, after + 1, text) == Matched)
                        return Matched;
                    matchSlash = true;
                }
            }
            ++p; // past the last '*'
            if (!*p) {
                if (!matchSlash && std::strchr(text, '/'))
                    return NotMatched;
                return Matched;
            }
            if (!matchSlash && *p == '/') {
                // One '*' then '/': the rest of this part, then the slash.
                const char *slash = std::strchr(text, '/');
                if (!slash)
                    return NotMatched;
                text = slash;
                continue; // the slash is matched by the loop
            }
            // Tries the rest of the pattern at each place where the star could end. The rest
            // begins with something other than a star, so it cannot match at the end of the text.
            for (;;) {
                if (!t)
                    break;
                if (!isGlobSpecial(*p)) {
                    // A literal follows: skip to where it is.
                    const unsigned char literal = *p;
                    while ((t = *text) && (matchSlash || t != '/')) {
                        if (t == literal)
                            break;
                        ++text;
                    }
                    if (t != literal)
                        return matchSlash ? AbortAll : AbortToDoubleStar;
                }
                const Result r = matchAt(p, p, text);
                if (r != NotMatched) {
                    if (!matchSlash || r != AbortToDoubleStar)
                        return r;
                } else if (!matchSlash && t == '/') {
                    return AbortToDoubleStar;
                }
                t = *++text;
            }
            return AbortAll;
        }
        default:
            if (t != static_cast<unsigned char>(*p))
                return NotMatched;
            continue;
        }
    }
    return *text ? NotMatched : Matched;
}

// Git drops trailing spaces that no backslash quotes.
void trimTrailingSpaces(QByteArray &line)
{
    // keep is the length up to the last character that counts. For 'a', a backslash and two spaces
    // it ends at 3: the quoted space stays, the other goes.
    int keep = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == '\\' && i + 1 < line.size()) {
            ++i;
            keep = i + 1;
        } else if (line.at(i) != ' ') {
            keep = i + 1;
        }
    }
    line.truncate(keep);
}

// Backslashes quote each other in pairs, so only an odd run leaves one with nothing to quote.
bool endsInLoneBackslash(const QByteArray &text)
{
    int backslashes = 0;
    for (int i = text.size() - 1; i >= 0 && text.at(i) == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 1;
}

bool hasUnclosedBracket(const QByteArray &glob)
{
    for (const char *p = glob.constData(); *p; ++p) {
        if (*p == '\\' && p[1]) {
            ++p;
        } else if (*p == '[') {
            const char *q = p + 1;
            // Which character is tested does not matter: AbortAll depends on the expression alone.
            // Otherwise q ends on the closing ']', where the scan resumes.
            if (matchClass(q, 'a') == AbortAll)
                return true;
            p = q;
        }
    }
    return false;
}

} // namespace

bool wildmatch(const char *pattern, const char *text)
{
    return matchAt(pattern, pattern, text) == Matched;
}

std::optional<IgnorePattern> IgnorePattern::fromLine(QByteArray line)
{
    // Goes first, since a carriage return at the end would shield the spaces before it from
    // trimming.
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    IgnorePattern pattern;
    trimTrailingSpaces(line);
    pattern.source = line;
    if (line.startsWith('!')) {
        pattern.negated = true;
        line.remove(0, 1);
    }
    if (line.endsWith('/')) {
        pattern.directoryOnly = true;
        line.chop(1);
    }
    // The order matters: the trailing '/' is already gone and a leading one is still there. So
    // "build/" matches by name at any depth, while "/build" is tied to the base folder.
    pattern.nameOnly = !line.contains('/');
    if (line.startsWith('/'))
        line.remove(0, 1);
    // Lines such as "/" and "!" end up here.
    if (line.isEmpty())
        return std::nullopt;
    pattern.glob = line;
    if (!hasGlobSpecial(line))
        pattern.shape = Shape::Literal;
    else if (line.startsWith('*') && !hasGlobSpecial(line.mid(1)))
        pattern.shape = Shape::Suffix;
    return pattern;
}

std::optional<IgnorePattern> IgnorePattern::fromEntry(const QString &entry, QString &error)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("brackwise", text); };
    const QByteArray line = entry.toUtf8();
    if (line.trimmed().isEmpty()) {
        error = tr("a pattern must not be blank");
        return std::nullopt;
    }
    if (line.startsWith('#')) {
        error = tr("a pattern must not start with '#' (write '\\#' for the character)");
        return std::nullopt;
    }
    if (line.contains('\n') || line.contains('\r')) {
        error = tr("a pattern must be one line");
        return std::nullopt;
    }
    if (endsInLoneBackslash(line)) {
        error = tr("a pattern must not end in a lone backslash");
        return std::nullopt;
    }
    // The checks above come first to give a precise reason, as fromLine drops comments without
    // one.
    std::optional<IgnorePattern> pattern = fromLine(line);
    if (!pattern) {
        error = tr("the pattern matches nothing");
        return std::nullopt;
    }
    if (hasUnclosedBracket(pattern->glob)) {
        error = tr("'[' without its ']' or an unknown [:class:]");
        return std::nullopt;
    }
    return pattern;
}

IgnorePattern::Match IgnorePattern::match(const QByteArray &path, const QByteArray &name,
                                          bool isDirectory) const
{
    if (directoryOnly && !isDirectory)
        return NoMatch;
    const QByteArray &subject = nameOnly ? name : path;
    bool matched = false;
    switch (shape) {
    case Shape::Literal:
        matched = subject == glob;
        break;
    case Shape::Suffix:
        // '*' takes what comes before the rest, which holds no '/'.
        matched =
            subject.endsWith(glob.constData() + 1) &&
            (nameOnly || std::memchr(subject.constData(), '/',
                                     std::size_t(subject.size() - glob.size() + 1)) == nullptr);
        break;
    case Shape::Glob:
        // Both arguments are read up to their terminating zero, so the path passed in must have
        // one.
        matched = wildmatch(glob.constData(), subject.constData());
        break;
    }
    if (!matched)
        return NoMatch;
    return negated ? Includes : Ignores;
}
