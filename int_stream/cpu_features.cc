/*
 * Asks the processor, through the GCC and Clang builtins, which vector extensions it has; each
 * function answers on its own, and on other targets or compilers gives false.
 */
#include "int_stream/cpu_features.h"

namespace int_stream {

bool has_avx512_vbmi2() {
#if defined(__x86_64__) && defined(__GNUC__)
  // Fills in the data that __builtin_cpu_supports reads, which matters if a static initializer
  // calls this early; repeating it is harmless.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

bool has_avx512_cd() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd");
#else
  return false;
#endif
}

bool has_avx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace int_stream
