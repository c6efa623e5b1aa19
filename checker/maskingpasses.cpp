#include "maskingpasses.h"

#include "recording.h"
#include "templatesyntax.h"

#include <algorithm>
#include <iterator>

namespace MaskingPasses {

namespace {

// A marker is found by its rarest character in HTML (the key, at keyIndex),
// then checked whole.
struct Marker
{
    QLatin1String text;
    int keyIndex;
};

struct Delimiters
{
    Marker open;
    Marker close;
    SpanStyle style;
    FaultKind unclosedKind;
};

const Delimiters comment = {{QLatin1String("<!--"), 1},
                            {QLatin1String("-->"), 2},
                            SpanStyle::Comment,
                            FaultKind::UnclosedComment};
const Delimiters instruction = {{QLatin1String("<?"), 1},
                                {QLatin1String("?>"), 0},
                                SpanStyle::Instruction,
                                FaultKind::UnclosedInstruction};

template <typename Unit> class DelimitedPass
{
public:
    DelimitedPass(UnitView<Unit> text, const BlankedRanges &blanked)
        : text(text), blanked(blanked)
    {
    }

    // Records the pass's marks and faults; returns the ranges it blanks.
    // With openToTheEnd, a construct without its closing marker is closed by
    // the end of the text, as PHP's last instruction is.
    std::vector<Range> run(const Delimiters &delimiters, CheckResult &result,
                           bool openToTheEnd = false)
    {
        std::vector<Range> ranges;
        int s = indexOfMarker(delimiters.open, 0);
        while (s >= 0) {
            int e = indexOfMarker(delimiters.close, s);
            if (e < 0 && openToTheEnd) {
                ranges.push_back({s, text.size});
                result.appendedSpans.append({delimiters.style, s, text.size - s, -1});
                return ranges;
            }
            if (e < 0) {
                recordFault(result, delimiters.unclosedKind, s, text.size - s,
                            QString(delimiters.open.text));
                result.appendedSpans.append({SpanStyle::Error, s, text.size - s, faultCount(result) - 1});
                ranges.push_back({s, text.size});
                return ranges;
            }
            e += delimiters.close.text.size();
            ranges.push_back({s, e});
            result.appendedSpans.append({delimiters.style, s, e - s, -1});
            s = indexOfMarker(delimiters.open, e);
        }
        return ranges;
    }

private:
    static int faultCount(const CheckResult &result) { return int(result.faults.size()); }

    // The first key unit at or after from, blanked or not: a template's many
    // ranges would stop a search through them at each one, and isMarkerAt
    // tells the blanked ones apart at the few places a key is found.
    int findKey(char key, int from) const
    {
        const Unit *begin = text.data + std::min(from, text.size);
        const Unit *end = text.end();
        switch (key) {
        case '!':
            return int(CharSearch::findAny<u'!'>(begin, end) - text.data);
        case '?':
            return int(CharSearch::findAny<u'?'>(begin, end) - text.data);
        default:
            return int(CharSearch::findAny<u'>'>(begin, end) - text.data);
        }
    }

    bool isMarkerAt(const Marker &marker, int start) const
    {
        if (start < 0 || start + marker.text.size() > text.size)
            return false;
        for (int i = 0; i < marker.text.size(); ++i) {
            if (text[start + i] != Unit(marker.text.at(i).unicode()) ||
                blanked.isBlanked(start + i))
                return false;
        }
        return true;
    }

    // First occurrence of the marker at or after from, outside the blanked
    // ranges, or -1.
    int indexOfMarker(const Marker &marker, int from)
    {
        const char key = marker.text.at(marker.keyIndex).toLatin1();
        for (int at = from + marker.keyIndex; at < text.size; ++at) {
            at = findKey(key, at);
            if (isMarkerAt(marker, at - marker.keyIndex))
                return at - marker.keyIndex;
        }
        return -1;
    }

    UnitView<Unit> text;
    const BlankedRanges &blanked;
};

// Each later pass's constructs start and end outside the ranges of the
// earlier ones, so each of them holds an earlier range whole or not at all.
std::vector<Range> unionOf(const std::vector<Range> &earlier, const std::vector<Range> &later)
{
    std::vector<Range> all;
    all.reserve(earlier.size() + later.size());
    auto c = earlier.begin();
    for (const Range &i : later) {
        for (; c != earlier.end() && c->start < i.start; ++c)
            all.push_back(*c);
        while (c != earlier.end() && c->end <= i.end)
            ++c;
        all.push_back(i);
    }
    all.insert(all.end(), c, earlier.end());
    return all;
}

BlankedRanges unionOf(BlankedRanges earlier, std::vector<Range> later)
{
    if (later.empty())
        return earlier;
    if (earlier.empty())
        return BlankedRanges(std::move(later));
    return BlankedRanges(unionOf(earlier.all(), later));
}

} // namespace

template <typename Unit>
BlankedRanges blankConstructs(UnitView<Unit> text, TemplateLanguage language, CheckResult &result)
{
    BlankedRanges blanked(TemplateSyntax::blankTemplateSyntax(text, language, result));
    std::vector<Range> comments = DelimitedPass<Unit>(text, blanked).run(comment, result);
    blanked = unionOf(std::move(blanked), std::move(comments));
    // PHP lets a file's last block of code run to its end without "?>".
    std::vector<Range> instructions = DelimitedPass<Unit>(text, blanked)
                                          .run(instruction, result,
                                               language == TemplateLanguage::Php);
    return unionOf(std::move(blanked), std::move(instructions));
}

template BlankedRanges blankConstructs(UnitView<char16_t> text, TemplateLanguage language,
                                       CheckResult &result);
template BlankedRanges blankConstructs(UnitView<uchar> text, TemplateLanguage language,
                                       CheckResult &result);

} // namespace MaskingPasses
