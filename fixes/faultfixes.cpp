#include "faultfixes.h"

#include "htmlelements.h"
#include "unitview.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

template <typename Unit> bool isWhiteSpace(Unit unit)
{
    return unit == Unit(' ') || unit == Unit('\t') || unit == Unit('\n') || unit == Unit('\f') ||
           unit == Unit('\r');
}

template <typename Unit> bool isAsciiLetter(Unit unit)
{
    return (unit >= Unit('a') && unit <= Unit('z')) || (unit >= Unit('A') && unit <= Unit('Z'));
}

// A unit of a plain name: no template construct, quote or markup can hide in
// one made of these.
template <typename Unit> bool isPlainNameUnit(Unit unit)
{
    return isAsciiLetter(unit) || (unit >= Unit('0') && unit <= Unit('9')) || unit == Unit('-') ||
           unit == Unit('_') || unit == Unit('.') || unit == Unit(':') || unit >= Unit(0x80);
}

// The end of the plain element name that starts at `from`, or -1 when none
// starts there or it does not end as a tag's name ends (white space, '/' or
// '>').
template <typename Unit> int plainNameEnd(UnitView<Unit> text, int from)
{
    if (from >= text.size || !isAsciiLetter(text[from]))
        return -1;
    int end = from + 1;
    while (end < text.size && isPlainNameUnit(text[end]))
        ++end;
    if (end == text.size ||
        !(isWhiteSpace(text[end]) || text[end] == Unit('/') || text[end] == Unit('>')))
        return -1;
    return end;
}

// How many UTF-16 code units the units from `from` to `to` make.
int utf16Length(UnitView<char16_t>, int from, int to)
{
    return to - from;
}

int utf16Length(UnitView<uchar> text, int from, int to)
{
    int units = 0;
    for (int at = from; at < to; ++at) {
        const uchar byte = text[at];
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

template <typename Unit> bool equalsAsciiFolded(UnitView<Unit> name, const char *lower)
{
    int i = 0;
    for (; lower[i]; ++i) {
        if (i == name.size)
            return false;
        const Unit unit = name[i];
        const Unit folded = unit >= Unit('A') && unit <= Unit('Z') ? Unit(unit + 32) : unit;
        if (folded != Unit(uchar(lower[i])))
            return false;
    }
    return i == name.size;
}

// HTML's groups of the element of an ASCII name, in any letter case; 0 for a
// name HTML gives no rule.
template <typename Unit> uint32_t htmlGroupsOf(UnitView<Unit> name)
{
    for (int element = Html::None + 1; element < Html::ElementCount; ++element) {
        const Html::ElementInfo &row = Html::info(Html::Element(element));
        if (equalsAsciiFolded(name, row.name))
            return row.groups;
    }
    return 0;
}

// Where the text ends for the elements the end of the text ends: before the
// </body> and </html> that close it, if it ends with them and white space,
// but for those that close nothing (in a table, HTML ignores them), which
// the elements left open outlast. stray: the starts of the stray closing
// tags, sorted.
template <typename Unit> int endOfContent(UnitView<Unit> text, const std::vector<int> &stray)
{
    int end = text.size;
    for (;;) {
        int at = end;
        while (at > 0 && isWhiteSpace(text[at - 1]))
            --at;
        if (at == 0 || text[at - 1] != Unit('>'))
            return end;
        int close = at - 1;
        while (close > 0 && isWhiteSpace(text[close - 1]))
            --close;
        const auto endTagAt = [&](const char *name) {
            const int length = int(qstrlen(name));
            const int start = close - length - 2;
            return start >= 0 && text[start] == Unit('<') && text[start + 1] == Unit('/') &&
                           equalsAsciiFolded(text.mid(start + 2, length), name)
                       ? start
                       : -1;
        };
        const int start = std::max(endTagAt("body"), endTagAt("html"));
        if (start < 0 || std::binary_search(stray.begin(), stray.end(), start))
            return end;
        end = start;
    }
}

// Where each UTF-16 offset asked for lies in the units of the text: the same
// offset in UTF-16, a byte offset in UTF-8, found in one walk.
class UnitOffsets
{
public:
    UnitOffsets(UnitView<char16_t> text, std::vector<int>) : textSize(text.size) {}

    UnitOffsets(UnitView<uchar> text, std::vector<int> wanted) : byteOffsets(true)
    {
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        int utf16 = 0;
        int at = 0;
        // One character at a time: its lead byte, then its continuation bytes.
        const auto step = [&] {
            utf16 += text[at] >= 0xF0 ? 2 : 1;
            ++at;
            while (at < text.size && (text[at] & 0xC0) == 0x80)
                ++at;
        };
        for (int offset : wanted) {
            while (at < text.size && utf16 < offset)
                step();
            // Past the text, or inside a surrogate pair: no place.
            found.push_back({offset, utf16 == offset ? at : -1});
        }
        while (at < text.size)
            step();
        textSize = utf16;
    }

    // -1 when the offset was not asked for or lies inside a character.
    int unitOffset(int utf16Offset) const
    {
        if (!byteOffsets)
            return utf16Offset;
        const auto at = std::lower_bound(
            found.begin(), found.end(), utf16Offset,
            [](const std::pair<int, int> &entry, int offset) { return entry.first < offset; });
        return at != found.end() && at->first == utf16Offset ? at->second : -1;
    }

    // The text's size in UTF-16 code units.
    int utf16Size() const { return textSize; }

private:
    bool byteOffsets = false;
    std::vector<std::pair<int, int>> found; // (UTF-16 offset, unit offset), by offset
    int textSize = 0;
};

template <typename Unit> class FixMaker
{
public:
    // stray: the unit offsets of the stray closing tags, sorted.
    FixMaker(UnitView<Unit> text, const UnitOffsets &offsets, std::vector<int> stray)
        : text(text), offsets(offsets), textEnd(endOfContent(text, stray))
    {
    }

    std::optional<Edit> editOf(const Fault &fault, FixAction action) const
    {
        const int start = offsets.unitOffset(fault.offset);
        if (start < 0 || start >= text.size || text[start] != Unit('<'))
            return std::nullopt;
        switch (action) {
        case FixAction::RemoveTag:
            return closingTagRemoval(start, fault.offset);
        case FixAction::InsertEndTag:
            return endTagInsertion(fault, start);
        case FixAction::EscapeLessThan:
            return Edit{start, 1, "&lt;", 0, 0, {}, fault.offset, 1, 4};
        case FixAction::None:
            break;
        }
        return std::nullopt;
    }

private:
    // "</name", white space, then '>': the whole tag goes, but for "</br>",
    // which HTML reads as a <br> and which becomes one.
    std::optional<Edit> closingTagRemoval(int start, int textStart) const
    {
        if (start + 1 >= text.size || text[start + 1] != Unit('/'))
            return std::nullopt;
        const int nameEnd = plainNameEnd(text, start + 2);
        if (nameEnd < 0)
            return std::nullopt;
        int close = nameEnd;
        while (close < text.size && isWhiteSpace(text[close]))
            ++close;
        if (close == text.size || text[close] != Unit('>'))
            return std::nullopt;
        if (equalsAsciiFolded(text.mid(start + 2, nameEnd - start - 2), "br"))
            return Edit{start + 1, 1, {}, 0, 0, {}, textStart + 1, 1, 0};
        const int end = close + 1;
        return Edit{start, end - start, {}, 0, 0, {}, textStart, utf16Length(text, start, end), 0};
    }

    // "</name>" before the tag that ended the element, or where the text ends
    // when nothing did. A special element (p, div, li, ...) that an end tag
    // of a formatting element (b, i, a, ...) seems to end is one that HTML
    // keeps open and moves, the adoption agency's furthest block: its end tag
    // has no sure place.
    std::optional<Edit> endTagInsertion(const Fault &fault, int start) const
    {
        const int nameEnd = plainNameEnd(text, start + 1);
        if (nameEnd < 0)
            return std::nullopt;
        const UnitView<Unit> name = text.mid(start + 1, nameEnd - start - 1);
        const bool atTextEnd = !fault.endedBy.exists();
        const int at = atTextEnd ? textEnd : offsets.unitOffset(fault.endedBy.offset);
        const int textAt = atTextEnd ? offsets.utf16Size() - utf16Length(text, at, text.size)
                                     : fault.endedBy.offset;
        if (at <= start || (!atTextEnd && (at >= text.size || text[at] != Unit('<'))))
            return std::nullopt;
        if (!atTextEnd && at + 1 < text.size && text[at + 1] == Unit('/')) {
            const int enderEnd = plainNameEnd(text, at + 2);
            if (enderEnd >= 0 &&
                (htmlGroupsOf(text.mid(at + 2, enderEnd - at - 2)) & Html::Formatting) &&
                (htmlGroupsOf(name) & Html::Special))
                return std::nullopt;
        }
        return Edit{at,        0,         "</",
                    start + 1, name.size, ">",
                    textAt,    0,         3 + utf16Length(text, start + 1, nameEnd)};
    }

    UnitView<Unit> text;
    const UnitOffsets &offsets;
    const int textEnd; // where the elements that the end of the text ends are ended
};

bool isChosen(const Fault &fault, FaultSuppression::Kind suppression,
              const QVector<FaultKind> &kinds)
{
    return suppression == FaultSuppression::None && kinds.contains(fault.kind) &&
           fixActionOf(fault.kind) != FixAction::None;
}

template <typename Unit>
QVector<FaultFix> fixesOf(UnitView<Unit> text, const QVector<Fault> &faults,
                          const QVector<FaultSuppression> &suppressions,
                          const QVector<FaultKind> &kinds)
{
    std::vector<int> wanted;
    std::vector<int> strayOffsets; // UTF-16, then units
    bool anyChosen = false;
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        if (fault.kind == FaultKind::StrayClosingTag) {
            strayOffsets.push_back(fault.offset);
            wanted.push_back(fault.offset);
        }
        if (!isChosen(fault, suppressions.value(i).kind, kinds))
            continue;
        anyChosen = true;
        wanted.push_back(fault.offset);
        if (fault.endedBy.exists())
            wanted.push_back(fault.endedBy.offset);
    }
    QVector<FaultFix> fixes;
    if (!anyChosen)
        return fixes;
    const UnitOffsets offsets(text, std::move(wanted));
    for (int &offset : strayOffsets)
        offset = offsets.unitOffset(offset);
    std::sort(strayOffsets.begin(), strayOffsets.end());
    const FixMaker<Unit> maker(text, offsets, std::move(strayOffsets));
    for (int i = 0; i < faults.size(); ++i) {
        const Fault &fault = faults.at(i);
        if (!isChosen(fault, suppressions.value(i).kind, kinds))
            continue;
        const FixAction action = fixActionOf(fault.kind);
        if (const std::optional<Edit> edit = maker.editOf(fault, action))
            fixes.append({i, action, *edit});
    }
    return fixes;
}

} // namespace

QVector<FaultFix> faultFixes(QStringView text, const QVector<Fault> &faults,
                             const QVector<FaultSuppression> &suppressions,
                             const QVector<FaultKind> &kinds)
{
    return fixesOf(unitsOf(text), faults, suppressions, kinds);
}

QVector<FaultFix> faultFixesUtf8(const char *data, int size, const QVector<Fault> &faults,
                                 const QVector<FaultSuppression> &suppressions,
                                 const QVector<FaultKind> &kinds)
{
    return fixesOf(UnitView<uchar>{reinterpret_cast<const uchar *>(data), size}, faults,
                   suppressions, kinds);
}
