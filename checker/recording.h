#pragma once

#include "checkresult.h"

// Recording a fault and marking a span, shared by the masking passes and the
// element matcher. A fault is recorded before its mark.
inline void recordFault(CheckResult &result, FaultKind kind, int offset, int length, QString tag)
{
    result.faults.append({kind, offset, length, std::move(tag)});
    const SpanStyle style = kind == FaultKind::UnknownTag ? SpanStyle::Unknown : SpanStyle::Error;
    result.spans.append({style, offset, length, result.faults.size() - 1});
}

inline void markSpan(CheckResult &result, SpanStyle style, int offset, int length)
{
    result.spans.append({style, offset, length, -1});
}
