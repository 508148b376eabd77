# SPDX-License-Identifier: MIT
# Configures the project afresh with VECTOR_PATHS=avx3, a set that no
# processor has, with the build's compiler and toolchain: the configure
# must stop, naming the value, and list exactly the values that
# VECTOR_PATHS takes for the processor built for. ctest runs it as
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DCOMPILER=...
#         -DPROCESSOR=... [-DTOOLCHAIN=...] -P vector_paths_test.cmake

# What simd/instruction_sets.h gives each processor, as CMake names it;
# any other processor has the portable paths alone.
set(values_x86_64 "auto, portable, avx512, avx2, sse4")
set(values_aarch64 "auto, portable, neon")
set(values_ppc64le "auto, portable, vsx")
set(values_s390x "auto, portable, zvector")
set(expected "auto, portable")
if(DEFINED values_${PROCESSOR})
  set(expected "${values_${PROCESSOR}}")
endif()

set(toolchain "")
if(TOOLCHAIN)
  set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR} ${toolchain}
          -DCMAKE_CXX_COMPILER=${COMPILER} -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF -DVECTOR_PATHS=avx3
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${BINARY_DIR})

if(status EQUAL 0)
  message(FATAL_ERROR "VECTOR_PATHS=avx3 configured without an error:\n${out}${err}")
endif()
# CMake wraps the message's first paragraph; the list, indented, it leaves
# on a line of its own.
string(REGEX REPLACE "[ \n]+" " " flowed "${err}")
string(FIND "${flowed}" "VECTOR_PATHS is 'avx3'" named)
if(named EQUAL -1 OR NOT err MATCHES "\n +${expected}\n")
  message(FATAL_ERROR "VECTOR_PATHS=avx3 stopped the configure, but its error does not name the "
                      "value and then list \"${expected}\" alone on a line:\n${err}")
endif()
message(STATUS "VECTOR_PATHS=avx3 stopped the configure, which listed: ${expected}")
