#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Reads the outputs of brackwise-check back into the lines of its text
// output, "PATH:LINE:COLUMN: SEVERITY: MESSAGE", so that every format can be
// compared with the text output of the same run. Formats that carry no
// column give "PATH:LINE: SEVERITY: MESSAGE".
QStringList textLinesOf(const QString &format, const QByteArray &output);

// The text lines without their columns.
QStringList withoutColumns(const QStringList &lines);

// The physical location of a SARIF result or tool notification: that of its
// first location, or an empty object.
QJsonObject sarifPhysicalLocation(const QJsonObject &resultOrNotification);

// The path a SARIF artifact location stands for, as brackwise-check was given it.
QString pathOfArtifact(const QJsonObject &artifactLocation);

// Parses a whole JSON document; an invalid one gives a null document and a warning.
QJsonDocument parseJsonDocument(const QByteArray &bytes);
