#pragma once

#include "checkresult.h"
#include "markupcheckoptions.h"

#include <QStringList>

// The check written out literally, as the oracle for the fast engine: the
// masking passes on a working copy of the text, then HTML's tree built with
// plain linear searches and list look-ups. Slow on purpose; use it only on
// small inputs.
CheckResult referenceCheck(const QString &text, const QStringList &singleTags,
                           const QStringList &doubleTags, const MarkupCheckOptions &options = {});
