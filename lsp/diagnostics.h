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
// kind as code, its sentence as message, and the tags the sentence names as
// related information.
//
// Written without Qt's JSON objects: on a page with many faults, building
// them cost several times the check itself.
QByteArray diagnosticsNotification(const QString &uri, int version, const QVector<Fault> &faults,
                                   const SeverityTable &severity,
                                   const ProtocolPositions &positions);

// The notification that takes every diagnostic of a closed document away.
QByteArray clearedDiagnosticsNotification(const QString &uri);
