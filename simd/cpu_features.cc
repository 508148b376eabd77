#include "simd/cpu_features.h"

namespace simd {

namespace {

// Whether the processor has the feature `name`. __builtin_cpu_supports takes
// only a literal, so each known name has its own line.
bool has_feature(std::string_view name) {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // in case this runs before the constructors do
  struct known {
    std::string_view name;
    bool present;
  };
  // Asked once, at the first call.
  static const known features[] = {
      {"avx2", static_cast<bool>(__builtin_cpu_supports("avx2"))},
      {"avx512f", static_cast<bool>(__builtin_cpu_supports("avx512f"))},
      {"avx512bw", static_cast<bool>(__builtin_cpu_supports("avx512bw"))},
      {"avx512cd", static_cast<bool>(__builtin_cpu_supports("avx512cd"))},
      {"avx512vbmi", static_cast<bool>(__builtin_cpu_supports("avx512vbmi"))},
      {"avx512vbmi2", static_cast<bool>(__builtin_cpu_supports("avx512vbmi2"))},
      {"bmi", static_cast<bool>(__builtin_cpu_supports("bmi"))},
      {"bmi2", static_cast<bool>(__builtin_cpu_supports("bmi2"))},
      {"popcnt", static_cast<bool>(__builtin_cpu_supports("popcnt"))},
  };
  for (const known& k : features)
    if (k.name == name) return k.present;
#else
  (void)name;
#endif
  return false;
}

}  // namespace

bool cpu_supports(std::string_view features) {
  while (!features.empty()) {
    const std::size_t comma = features.find(',');
    if (!has_feature(features.substr(0, comma))) return false;
    if (comma == std::string_view::npos) break;
    features.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace simd
