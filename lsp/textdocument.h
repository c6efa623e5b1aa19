#pragma once

#include "protocolpositions.h"

#include <QString>
#include <optional>

// The text of one open document and its version, as the client last sent it.
class TextDocument
{
public:
    TextDocument(QString text, int version) : content(std::move(text)), versionNumber(version) {}

    // Replaces the range, or the whole text when there is none. A range that
    // reaches outside the text is clamped to it; one given end first is
    // taken in order.
    void applyChange(const std::optional<ProtocolRange> &range, const QString &newText);

    const QString &text() const { return content; }
    int version() const { return versionNumber; }
    void setVersion(int version) { versionNumber = version; }

private:
    QString content;
    int versionNumber;
};
