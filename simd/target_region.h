// SPDX-License-Identifier: MIT
// A region of source built for one instruction set, so that one generic
// kernel, written once over an instruction set's primitives, can be built
// for each set in a file of its own.
//
// Every function defined between SIMD_BEGIN_TARGET(features) and
// SIMD_END_TARGET is built for `features` (a set's target, from
// instruction_sets.h), as if it carried __attribute__((target(features))):
// the primitives and the generic code that calls them, so that the
// primitives inline into it. Open a region only
// after including every header that the code inside it needs, the
// standard ones above all: an inline function that is first defined inside
// a region would be built for its instruction set, and the linker may pick
// that copy for callers on processors without it.
#pragma once

#define SIMD_PRAGMA_TEXT(...) _Pragma(#__VA_ARGS__)
#define SIMD_PRAGMA(...) SIMD_PRAGMA_TEXT(__VA_ARGS__)

#if defined(__clang__)
#define SIMD_BEGIN_TARGET(features) \
  SIMD_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define SIMD_END_TARGET SIMD_PRAGMA(clang attribute pop)
#elif defined(__GNUC__)
#define SIMD_BEGIN_TARGET(features) SIMD_PRAGMA(GCC push_options) SIMD_PRAGMA(GCC target(features))
#define SIMD_END_TARGET SIMD_PRAGMA(GCC pop_options)
#endif

// For a primitive or a generic kernel's step: always inline, so that each
// compiled kernel is one function with its vectors in registers.
#define SIMD_INLINE [[gnu::always_inline]] inline
