#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QStringView>
#include <utility>

// Writes compact JSON text straight into bytes, for the reports and the
// messages too large to build as Qt JSON objects first. Strings come out as
// UTF-8 with the quotation mark and the backslash escaped, and otherwise in
// one of two ways.
//
// The caller keeps the structure right: a key before each value of an
// object, and every object and array ended. The commas are the writer's.
class JsonWriter
{
public:
    enum class Strings {
        // What any client can read, whatever the text holds: every control
        // character (C0, DEL and C1) as \u00XX, and a lone surrogate, which
        // is no character, as U+FFFD. The language server's messages.
        ValidUtf8,
        // As Qt's QJsonDocument writes them, as brackwise-check's JSON, SARIF
        // and GitLab reports always have: \b, \f, \n, \r and \t short, the
        // other C0 characters as \u00XX, DEL and C1 as they are, and a lone
        // surrogate as its \udXXX escape.
        AsQtWrites,
    };

    explicit JsonWriter(Strings strings = Strings::ValidUtf8) : strings(strings) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The name of the next member; names are plain ASCII and are not escaped.
    void key(QLatin1String name);

    void value(int number);
    void value(bool truth);
    void value(QStringView text);
    void value(QLatin1String text);

    // JSON text that is already written, such as a value made once for many
    // documents, as the next value.
    void rawValue(const QByteArray &json);

    // After a value, the comma before the next one and a line feed, for
    // documents written one value a line.
    void nextLine();

    // The text written, in a block of its own size: a report may wait a while
    // for its turn. A copy, not a shrink in place, which would leave the rest
    // of the grown block as a hole that blocks of the same size cannot use.
    QByteArray take()
    {
        const QByteArray text(bytes.constData(), bytes.size());
        bytes = QByteArray();
        return text;
    }

private:
    void startValue();
    template <typename Unit> void writeString(const Unit *unit, const Unit *end);

    QByteArray bytes;
    Strings strings;
    bool afterValue = false; // a comma is due before the next value or key
};
