/*
 * Looks up a fault's line, column and code point offset by binary search, which needs the points
 * sorted.
 */
#include "faultpoints.h"

#include <algorithm>

const TextPoint &FaultPoints::pointAt(int offset) const
{
    const auto found = std::lower_bound(points.begin(), points.end(), offset,
                                        [](const TextPoint &p, int at) { return p.offset < at; });
    Q_ASSERT(found != points.end() && found->offset == offset);
    return *found;
}
