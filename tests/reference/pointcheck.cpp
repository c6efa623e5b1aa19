/*
 * Works out each fault point's line, column and code point offset afresh from the decoded text,
 * then looks for a point at both ends of every fault and its related tags, and returns the first
 * mismatch as a message.
 */
#include "pointcheck.h"

#include "textpositions.h"

#include <algorithm>

const char *wrongFaultPoint(const QString &decoded, const CheckResult &result)
{
    const QVector<TextPoint> &points = result.faultPoints;
    const TextPositions expected(decoded);
    for (int i = 0; i < points.size(); ++i) {
        const TextPoint &point = points.at(i);
        // Offsets have to rise strictly, so two points at one offset fail here too.
        if (i > 0 && points.at(i - 1).offset >= point.offset)
            return "points out of order";
        if (!(point.at == expected.lineColumnAt(point.offset)))
            return "point with another line or column";
        if (point.codePointOffset != expected.codePointOffset(point.offset))
            return "point with another code point offset";
    }
    const auto hasPoint = [&](int offset) {
        return std::any_of(points.begin(), points.end(),
                           [offset](const TextPoint &p) { return p.offset == offset; });
    };
    for (const Fault &fault : result.faults) {
        if (!hasPoint(fault.offset) || !hasPoint(fault.offset + fault.length))
            return "fault start or end without a point";
        // A fault may lack either related tag; one that does not exist has no ends to look for.
        for (const RelatedTag *related : {&fault.endedBy, &fault.element}) {
            if (related->exists() &&
                (!hasPoint(related->offset) || !hasPoint(related->offset + related->length)))
                return "related tag's start or end without a point";
        }
    }
    return nullptr;
}
