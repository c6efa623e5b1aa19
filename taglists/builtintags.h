#pragma once

#include <QStringList>

// The lists a fresh start uses before default.txt is merged in.
QStringList builtinSingleTags();
QStringList builtinDoubleTags();
