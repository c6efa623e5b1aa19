#include "maskingpasses.h"

#include "charsearch.h"
#include "recording.h"

#include <algorithm>

namespace MaskingPasses {

namespace {

// A marker is found by its rarest character in HTML (keyIndex), then checked
// whole.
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

// First occurrence of the marker at or after from, or -1.
int indexOfMarker(QStringView text, const Marker &marker, int from)
{
    const char16_t key = char16_t(marker.text.at(marker.keyIndex).unicode());
    const int length = marker.text.size();
    for (int at = from + marker.keyIndex;; ++at) {
        at = CharSearch::indexOf(text.data(), int(text.size()), key, at);
        if (at < 0)
            return -1;
        const int start = at - marker.keyIndex;
        if (start + length <= text.size() && text.mid(start, length) == marker.text)
            return start;
    }
}

void blank(QString &work, int from, int to)
{
    QChar *data = work.data();
    std::fill(data + from, data + to, QLatin1Char('.'));
}

void blankDelimited(QString &work, const Delimiters &delimiters, CheckResult &result)
{
    int s = indexOfMarker(work, delimiters.open, 0);
    while (s >= 0) {
        int e = indexOfMarker(work, delimiters.close, s);
        if (e < 0) {
            recordFault(result, delimiters.unclosedKind, s, work.size() - s,
                        QString(delimiters.open.text));
            blank(work, s, work.size());
            return;
        }
        e += delimiters.close.text.size();
        blank(work, s, e);
        markSpan(result, delimiters.style, s, e - s);
        s = indexOfMarker(work, delimiters.open, e);
    }
}

} // namespace

void blankComments(QString &work, CheckResult &result)
{
    blankDelimited(work, comment, result);
}

void blankInstructions(QString &work, CheckResult &result)
{
    blankDelimited(work, instruction, result);
}

} // namespace MaskingPasses
