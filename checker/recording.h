#pragma once

#include "checkresult.h"

// Recording a fault, shared by the masking passes and the element matcher. The
// matcher's faults are marked by the spans made from them; a fault is
// recorded before its mark.
inline void recordFault(CheckResult &result, FaultKind kind, int offset, int length, QString tag)
{
    result.faults.append({kind, offset, length, std::move(tag), {}, {}});
}
