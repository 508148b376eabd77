// SPDX-License-Identifier: MIT
// The instruction sets that vector paths are built for, above the portable
// path that every processor runs. Each one's processor features are written
// here once: they give both the target of its kernels' code and the
// run-time check that the processor has them all (code_paths.h).
#pragma once

// Each list names every feature that the set's code may use, those that
// its target implies among them (an AVX2 target lets the compiler use SSE4
// and AVX as well), so that the run-time check holds for all of them even
// where a hypervisor hides one feature and shows the others.

// x86-64-v2: SSSE3, SSE4.1, SSE4.2 and POPCNT, which every x86-64 processor
// of roughly the last fifteen years has (Nehalem, Bulldozer, Silvermont on).
#define SIMD_SSE4_FEATURES "ssse3,sse4.1,sse4.2,popcnt"

// AVX2 with BMI, BMI2 and POPCNT, as Haswell and Zen 1 on have them all; a
// processor that lacks any of them runs the next path down.
#define SIMD_AVX2_FEATURES "ssse3,sse4.1,sse4.2,popcnt,avx,avx2,bmi,bmi2"

// AVX-512 F, BW and CD with byte permutes (VBMI), byte compression
// (VBMI2), BMI, BMI2 and POPCNT: Ice Lake and Zen 4 on.
#define SIMD_AVX512_FEATURES \
  "ssse3,sse4.1,sse4.2,popcnt,avx,avx2,bmi,bmi2,avx512f,avx512bw,avx512cd,avx512vbmi,avx512vbmi2"

// NEON is part of every aarch64 processor: its kernels are built for the
// baseline and need no check.
#define SIMD_NEON_FEATURES ""

// Builds a function for the features of a list above.
#define SIMD_TARGET(features) __attribute__((target(features)))

// A job's row for an instruction set in its table of paths (code_paths.h):
// the kernel where SCAN_ISA builds that set's kernels (the build defines
// SIMD_HAVE_<SET> for the job's sources), and otherwise nullptr, naming no
// kernel that is not there.
#if defined(SIMD_HAVE_AVX512)
#define SIMD_AVX512_PATH(kernel) \
  { ::simd::instruction_set::avx512, kernel }
#else
#define SIMD_AVX512_PATH(kernel) \
  { ::simd::instruction_set::avx512, nullptr }
#endif
#if defined(SIMD_HAVE_AVX2)
#define SIMD_AVX2_PATH(kernel) \
  { ::simd::instruction_set::avx2, kernel }
#else
#define SIMD_AVX2_PATH(kernel) \
  { ::simd::instruction_set::avx2, nullptr }
#endif
#if defined(SIMD_HAVE_SSE4)
#define SIMD_SSE4_PATH(kernel) \
  { ::simd::instruction_set::sse4, kernel }
#else
#define SIMD_SSE4_PATH(kernel) \
  { ::simd::instruction_set::sse4, nullptr }
#endif
#if defined(SIMD_HAVE_NEON)
#define SIMD_NEON_PATH(kernel) \
  { ::simd::instruction_set::neon, kernel }
#else
#define SIMD_NEON_PATH(kernel) \
  { ::simd::instruction_set::neon, nullptr }
#endif
#define SIMD_PORTABLE_PATH(kernel) \
  { ::simd::instruction_set::portable, kernel }
