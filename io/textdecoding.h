#pragma once

#include <QString>

#include <functional>
#include <optional>

// The decoding of a page's bytes that brackwise-check and the window share:
// UTF-8 unless a byte-order mark says UTF-16 or UTF-32 (the mark itself is
// not part of the text); invalid bytes become U+FFFD, NUL bytes stay text.
// Decodes chunk by chunk; after each, doneBefore (when given) hears the offset
// before which the bytes are no longer needed.
QString decodeMarkupText(const char *data, qint64 size,
                         const std::function<void(qint64)> &doneBefore = nullptr);

// Whether bytes look like no text at all, as git and grep tell: a zero byte
// in the first 8,000, where no byte-order mark says UTF-16 or UTF-32 (whose
// text holds zero bytes).
bool looksBinary(const char *data, qint64 size);

// Reads a file and decodes it as above; on failure returns nothing and says
// why in error (a file of more than 1 GB is refused).
std::optional<QString> markupFileText(const QString &fileName, QString &error);
