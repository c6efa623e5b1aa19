#include "edit.h"

#include <algorithm>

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
