#pragma once

#include "fault.h"
#include "protocolpositions.h"
#include "severity.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The textDocument/publishDiagnostics notification of one version of a
// document, as a message body: one diagnostic per fault, in the order given
// (by place), with the fault's marked span, severity 1 (error) or 2
// (warning) as the severities in force say, source "brackwise", the fault's
// kind as code, its sentence as message, the tags the sentence names as
// related information, and as data what a code action needs: the tag, and
// whether the fault has a fix (fixable: one per fault; empty: none has).
//
// Written without Qt's JSON objects: on a page with many faults, building
// them cost several times the check itself.
QByteArray diagnosticsNotification(const QString &uri, int version, const QVector<Fault> &faults,
                                   const SeverityTable &severity,
                                   const ProtocolPositions &positions,
                                   const QVector<bool> &fixable = {});

// One diagnostic of the notification, as JSON text, for the code action that
// names it.
QByteArray diagnosticJson(const QString &uri, const Fault &fault, bool warning,
                          const ProtocolPositions &positions, bool fixable);

// The notification that takes every diagnostic of a closed document away.
QByteArray clearedDiagnosticsNotification(const QString &uri);
