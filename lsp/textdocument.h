#pragma once

#include "protocolpositions.h"
#include "templatelanguage.h"

#include <QString>
#include <optional>

// The text of one open document, its version as the client last sent it,
// and the template language its language id names, if any.
class TextDocument
{
public:
    TextDocument(QString text, int version, std::optional<TemplateLanguage> language = std::nullopt)
        : content(std::move(text)), versionNumber(version), language(language)
    {
    }

    // Replaces the range, or the whole text when there is none. A range that
    // reaches outside the text is clamped to it; one given end first is
    // taken in order.
    void applyChange(const std::optional<ProtocolRange> &range, const QString &newText);

    const QString &text() const { return content; }
    int version() const { return versionNumber; }
    void setVersion(int version) { versionNumber = version; }
    std::optional<TemplateLanguage> templateLanguage() const { return language; }

private:
    QString content;
    int versionNumber;
    std::optional<TemplateLanguage> language;
};
