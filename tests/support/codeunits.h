#pragma once

#include <QString>
#include <initializer_list>

// A text given code unit by code unit, for the units a literal cannot hold
// (NUL, lone surrogates).
inline QString codeUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units)
        text.append(QChar(unit));
    return text;
}
