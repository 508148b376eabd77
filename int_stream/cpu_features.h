// What the processor can run, asked once.
#pragma once

namespace int_stream {

// Whether this is an x86-64 processor with AVX-512 F and BW, byte permutes
// (VBMI) and byte compression (VBMI2), BMI2 and POPCNT: Ice Lake and Zen 4
// on. The AVX-512 paths of the scanner and the answer writer need all of
// these.
bool has_avx512_vbmi2();

// Whether this is an x86-64 processor with AVX-512 F and BW and conflict
// detection (CD): Skylake-X and Zen 4 on. The answer packer's AVX-512 path
// needs these.
bool has_avx512_cd();

// Whether this is an x86-64 processor with AVX2.
bool has_avx2();

}  // namespace int_stream
