#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>
#include <utility>

// Writes compact JSON text straight into bytes, for the messages too large to
// build as Qt JSON objects first. Strings come out as UTF-8 that any client
// can read, whatever the text holds: the quotation mark and the backslash are
// escaped, every control character (C0, DEL and C1) is written as \u00XX,
// and a lone surrogate, which is no character, becomes U+FFFD.
//
// The caller keeps the structure right: a key before each value of an
// object, and every object and array ended. The commas are the writer's.
class JsonWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The name of the next member; names are plain ASCII and are not escaped.
    void key(QLatin1String name);

    void value(int number);
    void value(QStringView text);

    QByteArray take() { return std::move(bytes); }

private:
    void startValue();
    void writeString(QStringView text);

    QByteArray bytes;
    bool afterValue = false; // a comma is due before the next value or key
};
