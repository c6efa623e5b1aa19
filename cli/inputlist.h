#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One text to check, in the order of the output.
struct Input
{
    QString path;     // as shown in the output; "-" for standard input
    QString fileName; // what to open; empty for standard input
    QString error;    // why the path could not be read, when it could not
};

// Expands the paths given on the command line: a directory stands for the
// files under it whose names end in .html, .htm or .xhtml (any letter case),
// sorted by path, without following directory links; "-" is standard input,
// and no path at all means standard input too.
QVector<Input> collectInputs(const QStringList &paths);

bool isStandardInput(const Input &input);
