#pragma once

#include "markupcheckoptions.h"
#include "checkresult.h"

#include <QStringList>

// The check written out literally, as the oracle for the fast engine: the five
// masking passes and the recursive matcher with plain linear searches and list
// look-ups. Slow and recursive on purpose; use it only on small inputs.
CheckResult referenceCheck(const QString &text, const QStringList &singleTags,
                           const QStringList &doubleTags, const MarkupCheckOptions &options = {});
