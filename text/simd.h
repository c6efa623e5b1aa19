#pragma once

// Whether the SSE2 intrinsics may be used: on every x86-64 compiler (GCC,
// Clang and MinGW say __SSE2__, MSVC says _M_X64) and on 32-bit x86 built for
// SSE2. Elsewhere the scalar loops run. Include this, not <emmintrin.h>.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define BRACKWISE_SSE2 1
#endif
