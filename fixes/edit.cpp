#include "edit.h"

#include <algorithm>
#include <vector>

namespace {

// Insertions (nothing taken out) come before a replacement at the same place;
// of two end tags inserted at one place, the later start tag's, the inner
// element's, comes first.
bool appliesBefore(const FaultFix &a, const FaultFix &b)
{
    const Edit &x = a.edit;
    const Edit &y = b.edit;
    if (x.offset != y.offset)
        return x.offset < y.offset;
    if ((x.length == 0) != (y.length == 0))
        return x.length == 0;
    if (x.copyFrom != y.copyFrom)
        return x.copyFrom > y.copyFrom;
    return a.fault < b.fault;
}

void appendUnits(QString &text, const QChar *units, int count)
{
    text.append(units, count);
}

void appendUnits(QByteArray &text, const char *units, int count)
{
    text.append(units, count);
}

void appendAscii(QString &text, const QByteArray &ascii)
{
    text.append(QLatin1String(ascii));
}

void appendAscii(QByteArray &text, const QByteArray &ascii)
{
    text.append(ascii);
}

template <typename Text, typename Unit>
Text edited(const Unit *units, int size, const QVector<FaultFix> &fixes)
{
    Text text;
    int extra = 0;
    for (const FaultFix &fix : fixes)
        extra += fix.edit.before.size() + fix.edit.copyLength + fix.edit.after.size();
    text.reserve(size + extra);
    int done = 0;
    for (const FaultFix &fix : fixes) {
        const Edit &edit = fix.edit;
        appendUnits(text, units + done, edit.offset - done);
        appendAscii(text, edit.before);
        appendUnits(text, units + edit.copyFrom, edit.copyLength);
        appendAscii(text, edit.after);
        done = edit.end();
    }
    appendUnits(text, units + done, size - done);
    return text;
}

} // namespace

QVector<FaultFix> orderedFixes(QVector<FaultFix> fixes)
{
    std::stable_sort(fixes.begin(), fixes.end(), appliesBefore);
    QVector<FaultFix> kept;
    int end = 0;
    for (const FaultFix &fix : fixes) {
        if (fix.edit.offset < end)
            continue;
        kept.append(fix);
        end = fix.edit.end();
    }
    return kept;
}

QString editedText(const QString &text, const QVector<FaultFix> &fixes)
{
    return edited<QString>(text.constData(), text.size(), fixes);
}

QByteArray editedBytes(const char *data, int size, const QVector<FaultFix> &fixes)
{
    return edited<QByteArray>(data, size, fixes);
}

namespace {

int insertedUnits(const Edit &edit)
{
    return edit.before.size() + edit.copyLength + edit.after.size();
}

// Where the units of the text that ordered fixes made lie in the text before
// them.
class Origins
{
public:
    explicit Origins(const QVector<FaultFix> &fixes)
    {
        int delta = 0;
        for (const FaultFix &fix : fixes) {
            const Edit &edit = fix.edit;
            starts.push_back(edit.offset + delta);
            ends.push_back(edit.offset + delta + insertedUnits(edit));
            delta += insertedUnits(edit) - edit.length;
            deltas.push_back(delta);
        }
    }

    // -1 for a unit inside what a fix put in.
    int originOf(int unit) const
    {
        const size_t count =
            size_t(std::upper_bound(starts.begin(), starts.end(), unit) - starts.begin());
        if (count == 0)
            return unit;
        return unit < ends[count - 1] ? -1 : unit - deltas[count - 1];
    }

private:
    std::vector<int> starts; // where each fix's text starts in the text made
    std::vector<int> ends;   // and where it ends
    std::vector<int> deltas; // units put in minus taken out, up to and with each fix
};

} // namespace

std::optional<QVector<FaultFix>> composedFixes(const QVector<FaultFix> &earlier,
                                               const QVector<FaultFix> &later)
{
    const Origins origins(earlier);
    QVector<FaultFix> composed;
    int next = 0;      // the first of earlier not yet placed
    int unitDelta = 0; // units put in minus taken out by earlier's fixes before next
    int textDelta = 0; // the same in UTF-16 code units
    for (FaultFix fix : later) {
        Edit &edit = fix.edit;
        while (next < earlier.size()) {
            const Edit &done = earlier.at(next).edit;
            const int start = done.offset + unitDelta; // of what it put in, in the text made
            const int end = start + insertedUnits(done);
            // Before what it put in, or put in where that starts: this one first.
            if (edit.length == 0 ? edit.offset <= start : edit.end() <= start)
                break;
            if (edit.offset < end)
                return std::nullopt; // into what it put in
            composed.append(earlier.at(next));
            unitDelta += insertedUnits(done) - done.length;
            textDelta += done.textInserted - done.textLength;
            ++next;
        }
        if (edit.copyLength > 0) {
            const int copyStart = origins.originOf(edit.copyFrom);
            const int copyEnd = origins.originOf(edit.copyFrom + edit.copyLength - 1);
            if (copyStart < 0 || copyEnd != copyStart + edit.copyLength - 1)
                return std::nullopt;
            edit.copyFrom = copyStart;
        }
        edit.offset -= unitDelta;
        edit.textOffset -= textDelta;
        composed.append(fix);
    }
    for (; next < earlier.size(); ++next)
        composed.append(earlier.at(next));
    return composed;
}

int EditedOffsets::originalOffset(int editedOffset)
{
    while (next < fixes.size()) {
        const Edit &edit = fixes.at(next).edit;
        const int start = edit.textOffset + delta; // where its text starts once edited
        if (editedOffset < start)
            break;
        if (editedOffset < start + edit.textInserted)
            return -1;
        delta += edit.textInserted - edit.textLength;
        ++next;
    }
    return editedOffset - delta;
}
