// The instruction sets that vector paths are built for, above the portable
// path that every processor runs. Each one's processor features are written
// here once: they give both the `target` attribute of its kernels and the
// run-time check that the processor has them all (code_paths.h).
#pragma once

// AVX-512 F, BW and CD with byte permutes (VBMI), byte compression
// (VBMI2), BMI, BMI2 and POPCNT: Ice Lake and Zen 4 on.
#define SIMD_AVX512_FEATURES "avx512f,avx512bw,avx512cd,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// AVX2 with BMI, BMI2 and POPCNT, as Haswell and Zen 1 on have them all; a
// processor that lacks any of them runs the portable path.
#define SIMD_AVX2_FEATURES "avx2,bmi,bmi2,popcnt"

// Builds a function for the features of a list above.
#define SIMD_TARGET(features) __attribute__((target(features)))

// A job's kernel for an instruction set where SCAN_ISA builds that set's
// kernels (the build defines SIMD_HAVE_AVX512 or SIMD_HAVE_AVX2 for the
// job's sources), and otherwise nullptr, naming no kernel that is not there.
#if defined(SIMD_HAVE_AVX512)
#define SIMD_AVX512_KERNEL(kernel) kernel
#else
#define SIMD_AVX512_KERNEL(kernel) nullptr
#endif
#if defined(SIMD_HAVE_AVX2)
#define SIMD_AVX2_KERNEL(kernel) kernel
#else
#define SIMD_AVX2_KERNEL(kernel) nullptr
#endif
