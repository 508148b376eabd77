// The NEON answer kernels: the generic packer and run writer, built over
// simd/neon.h for the aarch64 baseline, which always has NEON.
#include <arm_neon.h>

#include "subtree_sums/answer_kernels.h"
#include "subtree_sums/packer_kernel.h"
#include "subtree_sums/run_writer_kernel.h"

#include "simd/neon.h"

namespace subtree_sums {

void pack_answers_neon(const std::int32_t* values, packed_answer* texts, std::size_t count) {
  pack_answer_run<simd::neon>(values, texts, count);
}

char* write_answers_neon(char* out, const packed_answer* texts, std::size_t count) {
  return write_answer_run<simd::neon>(out, texts, count);
}

}  // namespace subtree_sums
