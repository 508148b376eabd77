// The processor features that each vector path is built for: each list is
// written here once, and gives both the `target` attribute of the path's
// kernels and the run-time check that the processor has them all.
#pragma once

// AVX-512 F and BW with byte permutes (VBMI), byte compression (VBMI2),
// BMI, BMI2 and POPCNT: Ice Lake and Zen 4 on. The scanner's and the answer
// run writer's AVX-512 paths.
#define SIMD_AVX512_VBMI2_FEATURES "avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt"

// AVX-512 F and BW with conflict detection (CD), for its count of leading
// zero bits: Skylake-X and Zen 4 on. The answer packer's AVX-512 path.
#define SIMD_AVX512_CD_FEATURES "avx512f,avx512bw,avx512cd"

// AVX2: Haswell and Zen 1 on.
#define SIMD_AVX2_FEATURES "avx2"

// Builds a function for the features of a list above.
#define SIMD_TARGET(features) __attribute__((target(features)))
