#pragma once

#include "fault.h"
#include "protocolpositions.h"

#include <QJsonArray>
#include <QVector>

// One diagnostic per fault, in the order the check found them: the fault's
// marked span, severity 1 (error) or 2 (warning for a tag in neither list),
// source "brackwise", the fault's kind as code and its sentence as message.
QJsonArray diagnosticsOf(const QVector<Fault> &faults, const ProtocolPositions &positions);
