#include "maskingpasses.h"

#include "charsearch.h"
#include "recording.h"

#include <algorithm>

namespace MaskingPasses {

namespace {

// A marker is found by its rarest character in HTML (the key, at keyIndex),
// then checked whole.
struct Marker
{
    QLatin1String text;
    int keyIndex;
    const QChar *(*findKey)(const QChar *from, const QChar *end);
};

struct Delimiters
{
    Marker open;
    Marker close;
    SpanStyle style;
    FaultKind unclosedKind;
};

const Delimiters comment = {{QLatin1String("<!--"), 1, CharSearch::findEither<u'!'>},
                            {QLatin1String("-->"), 2, CharSearch::findEither<u'>'>},
                            SpanStyle::Comment,
                            FaultKind::UnclosedComment};
const Delimiters instruction = {{QLatin1String("<?"), 1, CharSearch::findEither<u'?'>},
                                {QLatin1String("?>"), 0, CharSearch::findEither<u'?'>},
                                SpanStyle::Instruction,
                                FaultKind::UnclosedInstruction};

// First occurrence of the marker at or after from, or -1.
int indexOfMarker(QStringView text, const Marker &marker, int from)
{
    const int length = marker.text.size();
    const QChar *end = text.data() + text.size();
    for (int at = from + marker.keyIndex; at < text.size(); ++at) {
        at = int(marker.findKey(text.data() + at, end) - text.data());
        const int start = at - marker.keyIndex;
        if (start + length <= text.size() &&
            QStringView(text.data() + start, length) == marker.text)
            return start;
    }
    return -1;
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
