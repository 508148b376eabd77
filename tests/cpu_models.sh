#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a build's unit tests and each program's bundled example under
# qemu-user's x86-64 processor models, so that every vector path, and the
# detection that chooses it, runs on a processor that needs it:
#
#   qemu64       baseline x86-64, no SSE4.2: the portable paths
#   Nehalem      SSE4.2, no AVX: x86-64-v2
#   SandyBridge  AVX but no AVX2: still x86-64-v2
#   Haswell      AVX2 and BMI2: AVX2
#
# Each job must choose the best path that the model runs and the build has
# (EXPECTED_VECTOR_PATH, for expected_path_test), each example must give
# its expected bytes with nothing on standard error, and every unit test
# must pass. qemu 7.2 does not emulate AVX-512.
#
# Usage: tests/cpu_models.sh [BUILD_DIR]   (default: build/default, an x86-64
# build with its tests; needs qemu-user)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
command -v qemu-x86_64 >/dev/null || { echo "cpu_models: qemu-x86_64 not found (apt-get install qemu-user)"; exit 1; }
[ -x "$build/subtree_sums_test" ] || { echo "cpu_models: no unit tests in $build"; exit 1; }

# name, qemu's -cpu string, and the vector paths the model runs, fastest
# first. The features turned off are ones qemu cannot emulate and no path
# uses: left on, qemu warns of each on every run.
models=(
  "qemu64|qemu64|"
  "Nehalem|Nehalem|sse4"
  "SandyBridge|SandyBridge,-x2apic,-tsc-deadline|sse4"
  "Haswell|Haswell,-pcid,-x2apic,-tsc-deadline,-hle,-invpcid,-rtm|avx2 sse4"
)
# The x86-64 sets, fastest first, as simd/instruction_sets.h lists them: the
# values that the configure offered for VECTOR_PATHS, less auto and portable.
# Those that the build has: VECTOR_PATHS names the fastest of them that it
# builds, or is auto (all) or portable (none).
x86_sets=$(sed -n 's/^VECTOR_PATHS-STRINGS:INTERNAL=auto;portable;//p' "$build/CMakeCache.txt" | tr ';' ' ')
[ -n "$x86_sets" ] || { echo "cpu_models: $build/CMakeCache.txt lists no instruction set for VECTOR_PATHS"; exit 1; }
paths=$(sed -n 's/^VECTOR_PATHS:STRING=//p' "$build/CMakeCache.txt")
case $paths in
  auto) built=$x86_sets ;;
  portable) built="" ;;
  *) built="$paths${x86_sets#*"$paths"}" ;;
esac
tests=(simd_test int_stream_test subtree_sums_test column_pairs_test expected_path_test)
programs=(subtree-sums subtree-sums-ondemand column-pairs)
logs="$build/cpu-models"
rm -rf "$logs"
mkdir -p "$logs"

# The best of a model's paths that the build has.
expected_path() {
  for set in $1; do
    case " $built " in *" $set "*) echo "$set"; return ;; esac
  done
  echo portable
}

# One job: a unit test binary, or every example, on one model. Prints one
# line, and leaves the output in the log.
run_one() {
  local name=$1 cpu=$2 expect=$3 what=$4
  local log="$logs/$name-$what.log" start=$SECONDS
  if [ "$what" = examples ]; then
    local ok=1
    for program in "${programs[@]}"; do
      if ! qemu-x86_64 -cpu "$cpu" "$build/$program" < "examples/$program.in" \
          > "$logs/$name-$program.out" 2> "$logs/$name-$program.err"; then
        echo "$program exited with $?" >> "$log"; ok=0
      fi
      cmp "$logs/$name-$program.out" "examples/$program.out" >> "$log" 2>&1 || ok=0
      [ -s "$logs/$name-$program.err" ] && { cat "$logs/$name-$program.err" >> "$log"; ok=0; }
    done
    [ $ok = 1 ] || { echo "FAIL $name examples ($((SECONDS - start)) s): $log"; return 1; }
  else
    EXPECTED_VECTOR_PATH=$expect qemu-x86_64 -cpu "$cpu" "$build/$what" > "$log" 2>&1 ||
      { echo "FAIL $name $what ($((SECONDS - start)) s): $log"; return 1; }
  fi
  echo "ok   $name $what ($((SECONDS - start)) s)"
}
export -f run_one
export build logs
export programs_list="${programs[*]}"

jobs=()
for model in "${models[@]}"; do
  IFS='|' read -r name cpu sets <<< "$model"
  expect=$(expected_path "$sets")
  echo "$name: expects the $expect paths"
  for what in examples "${tests[@]}"; do jobs+=("$name|$cpu|$expect|$what"); done
done

start=$SECONDS
status=0
printf '%s\n' "${jobs[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'programs=($programs_list); IFS="|" read -r n c e w <<< "$1"; run_one "$n" "$c" "$e" "$w"' _ {} |
  tee "$logs/summary" || status=$?
if [ $status -ne 0 ]; then
  sed -n 's/^FAIL .*: //p' "$logs/summary" | while read -r log; do echo "== $log"; tail -n 30 "$log"; done
  exit 1
fi
echo "cpu models: all passed in $((SECONDS - start)) s"
