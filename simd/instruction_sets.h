// SPDX-License-Identifier: MIT
// Every instruction set that vector paths are built for, each declared
// once: its name, what its kernels are built for and how a processor is
// seen to run them (set_declaration.h). The dispatcher (code_paths.h) and
// every job's table of kernels are derived from this list alone. Adding a
// set is its declaration here and its place in every_set, its primitives in
// simd/<name>.h, and its file in vector_kernels/, which checks them against
// each job's concept (simd/vector_primitives.h, whose byte order they
// present, int_stream/scan_primitives.h and
// subtree_sums/answer_primitives.h) and builds every job's kernel for it.
#pragma once

#include "simd/set_declaration.h"

#if defined(__x86_64__)
#define SIMD_FOR_X86_64 true
#else
#define SIMD_FOR_X86_64 false
#endif
#if defined(__aarch64__)
#define SIMD_FOR_AARCH64 true
#else
#define SIMD_FOR_AARCH64 false
#endif
#if defined(__s390x__)
#define SIMD_FOR_S390X true
#else
#define SIMD_FOR_S390X false
#endif
#if defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
#define SIMD_FOR_PPC64LE true
#else
#define SIMD_FOR_PPC64LE false
#endif

// Each set's target is a macro, as SIMD_BEGIN_TARGET (target_region.h)
// takes it. An x86-64 set's names every feature that its code may use,
// those that its target implies among them (an AVX2 target lets the
// compiler use SSE4.2 and AVX as well), so that the run-time check holds
// for all of them even where a hypervisor hides one feature and shows the
// others.

// ---- x86-64, checked at run time from what cpuid reports ----

// AVX-512 F, BW and CD with byte permutes (VBMI), byte compression
// (VBMI2), BMI, BMI2 and POPCNT: Ice Lake and Zen 4 on.
#define SIMD_AVX512_TARGET \
  "ssse3,sse4.1,sse4.2,popcnt,avx,avx2,bmi,bmi2,avx512f,avx512bw,avx512cd,avx512vbmi,avx512vbmi2"
namespace simd {
struct avx512;
template <>
inline constexpr set_declaration declared<avx512> = {"avx512", SIMD_AVX512_TARGET, SIMD_FOR_X86_64,
                                                     reports_target_features};
}  // namespace simd

// AVX2 with BMI, BMI2 and POPCNT, as Haswell and Zen 1 on have them all; a
// processor that lacks any of them runs the next path down.
#define SIMD_AVX2_TARGET "ssse3,sse4.1,sse4.2,popcnt,avx,avx2,bmi,bmi2"
namespace simd {
struct avx2;
template <>
inline constexpr set_declaration declared<avx2> = {"avx2", SIMD_AVX2_TARGET, SIMD_FOR_X86_64,
                                                   reports_target_features};
}  // namespace simd

// x86-64-v2: SSSE3, SSE4.1, SSE4.2 and POPCNT, which every x86-64 processor
// of roughly the last fifteen years has (Nehalem, Bulldozer, Silvermont on).
#define SIMD_SSE4_TARGET "ssse3,sse4.1,sse4.2,popcnt"
namespace simd {
struct sse4;
template <>
inline constexpr set_declaration declared<sse4> = {"sse4", SIMD_SSE4_TARGET, SIMD_FOR_X86_64,
                                                   reports_target_features};
}  // namespace simd

// ---- aarch64 ----

// NEON is part of every aarch64 processor: its kernels are built for the
// baseline and need no check.
#define SIMD_NEON_TARGET ""
namespace simd {
struct neon;
template <>
inline constexpr set_declaration declared<neon> = {"neon", SIMD_NEON_TARGET, SIMD_FOR_AARCH64,
                                                   in_baseline};
}  // namespace simd

// ---- little-endian POWER (ppc64le) ----

// VSX with POWER8's vector integer instructions: Debian's ppc64le baseline,
// so its kernels are built for the baseline and need no check.
#define SIMD_VSX_TARGET ""
namespace simd {
struct vsx;
template <>
inline constexpr set_declaration declared<vsx> = {"vsx", SIMD_VSX_TARGET, SIMD_FOR_PPC64LE,
                                                  in_baseline};
}  // namespace simd

// ---- IBM Z ----

// The vector facility, z13 on. Debian's baseline (z196) lacks it, so its
// kernels are built for z13 in their own region, and run where the system
// reports it in AT_HWCAP (HWCAP_S390_VX, bit 11), which it does only where
// it also saves the vector registers.
#define SIMD_ZVECTOR_TARGET "arch=z13"
namespace simd {
struct zvector;
template <>
inline constexpr set_declaration declared<zvector> = {
    "zvector", SIMD_ZVECTOR_TARGET, SIMD_FOR_S390X, reports_hwcap<std::uint64_t{1} << 11>};
}  // namespace simd

namespace simd {

// Every set, the fastest first where one processor has several: the order
// in which each job looks for a set that the processor runs.
using every_set = set_list<avx512, avx2, sse4, neon, vsx, zvector>;

}  // namespace simd
