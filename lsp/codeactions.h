#pragma once

#include "checkpage.h"
#include "documentparams.h"
#include "documentprojects.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The kinds of the code actions the server offers, as codeActionProvider
// names them: "quickfix" and "source.fixAll.brackwise".
QStringList codeActionKinds();

// An open document as it is checked: its text and version, its project's
// settings and the choice of its page.
struct DocumentToCheck
{
    QString uri;
    int version = 0;
    QString text;
    DocumentSettings settings;
    PageChoice choice; // as the document is checked
};

// The code actions for the faults that a request's range touches or its
// diagnostics name, kinds as only asks (none: every kind):
//   - each fault's fix (fixes/), checked to leave the page no worse, as the
//     preferred quickfix;
//   - for a tag in neither list, "add <name> to extend-double-tags" in the
//     nearest brackwise.toml, or in one made next to the page where none is in
//     force and the page has the built-in lists (so that nothing else changes);
//   - "disable KIND for this line", a directive on a line of its own before
//     the fault's line, with that line's indentation and line end, where the
//     check then hides the fault and finds nothing new;
// and, when a fault of the page has a fix, "fix all" as source.fixAll.brackwise
// (where only names that kind, or a fault is asked about).
// The edits are versioned document edits where the client takes them.
QJsonArray codeActions(const CodeActionParams &request, const DocumentToCheck &document,
                       const ClientEdits &edits);
