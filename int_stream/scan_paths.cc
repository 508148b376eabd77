#include "int_stream/scan_paths.h"

#include "int_stream/scalar_scan.h"
#include "int_stream/scan_kernels.h"
#include "simd/targets.h"

namespace int_stream {

namespace {

constexpr scan_path built_scan_paths[] = {
#if defined(SIMD_HAVE_AVX512)
    {"avx512", SIMD_AVX512_VBMI2_FEATURES, scan_avx512},
#endif
#if defined(SIMD_HAVE_AVX2)
    {"avx2", SIMD_AVX2_FEATURES, scan_avx2},
#endif
    {"portable", "", scan_run_portable},
};

}  // namespace

std::span<const scan_path> supported_scan_paths() {
  return simd::runnable_paths<built_scan_paths>().all();
}

token_scanner best_scanner() { return simd::runnable_paths<built_scan_paths>().best(); }

}  // namespace int_stream
