#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The threads' report: each program's wall time on a large regular file,
# its output thrown away, at 1, 2, 4 and 8 threads and the default, each
# against cat copying the same file to /dev/null; then the default and one
# thread pinned to two CPUs, with the output into a regular file and into a
# pipe, and the peak memory. Every figure is the least wall time of ROUNDS
# alternating rounds (7 unless set), all the commands of a table taking
# turns. The inputs are gen-inputs' "wide" forest, full-width weights and
# mixed separators, with 50 million queries (about 315 MB), and its
# "wide-marks" grid, 20 million marks in each list (about 250 MB), in
# bench/out/; the plot of time against threads goes to
# bench/out/threads.png (where gnuplot is installed).
#
#   bench/threads.sh             the report
#   ROUNDS=15 bench/threads.sh   more rounds
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/bench/out
bin=$root/build/default
rounds=${ROUNDS:-7}
mkdir -p "$out"

need=()
command -v bc >/dev/null || need+=(bc)
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
if [ ${#need[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi
command -v bc >/dev/null || { echo "bench/threads.sh needs bc: apt-get install bc" >&2; exit 1; }

echo "-- building (build/default)" >&2
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
tree=$out/wide-tree.in
grid=$out/wide-marks.in
[ -s "$tree" ] || "$bin/gen-inputs" wide 50000000 >"$tree"
[ -s "$grid" ] || "$bin/gen-inputs" wide-marks 20000000 >"$grid"

echo "$(nproc) CPUs; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //');" \
  "least wall time of $rounds alternating rounds, in ms"
: >"$out/threads.dat"
for program in subtree-sums subtree-sums-ondemand column-pairs; do
  input=$tree
  [ "$program" = column-pairs ] && input=$grid
  p="$bin/$program"
  mapfile -t rows < <("$bin/wall-rounds" "$rounds" /dev/null "cat $input" \
    "$p --threads=1 $input" "$p -j2 $input" "$p -j4 $input" "$p -j8 $input" "$p $input")
  cat_ms=$(cut -d' ' -f1 <<<"${rows[0]}")
  one_ms=$(cut -d' ' -f1 <<<"${rows[1]}")
  echo
  echo "$program on $(basename "$input") ($(stat -c %s "$input") bytes); cat: $cat_ms ms"
  printf '%-9s %9s %9s %11s %11s\n' threads "wall ms" "x cat" "x faster" "peak KiB"
  labels=(1 2 4 8 default)
  for i in 0 1 2 3 4; do
    read -r least _ _ peak <<<"${rows[$((i + 1))]}"
    printf '%-9s %9s %9.2f %11.2f %11s\n' "${labels[$i]}" "$least" \
      "$(bc -l <<<"$least / $cat_ms")" "$(bc -l <<<"$one_ms / $least")" "$peak"
  done
  # The plot's points: the default at the CPUs it may use.
  counts=(1 2 4 8 "$(nproc)")
  for i in 0 1 2 3 4; do
    echo "$program ${counts[$i]} $(cut -d' ' -f1 <<<"${rows[$((i + 1))]}") $cat_ms" >>"$out/threads.dat"
  done
  # Pinned to two CPUs, the default against one thread on the same two.
  mapfile -t pinned < <("$bin/wall-rounds" "$rounds" /dev/null \
    "taskset -c 0,1 $p --threads=1 $input" "taskset -c 0,1 $p $input")
  a=$(cut -d' ' -f1 <<<"${pinned[0]}")
  b=$(cut -d' ' -f1 <<<"${pinned[1]}")
  printf 'on CPUs 0,1: one thread %s ms, the default %s ms, %.2f x faster\n' "$a" "$b" \
    "$(bc -l <<<"$a / $b")"
  for to in "$out/threads-output.txt" pipe; do
    mapfile -t sent < <("$bin/wall-rounds" "$rounds" "$to" "$p --threads=1 $input" "$p $input")
    a=$(cut -d' ' -f1 <<<"${sent[0]}")
    b=$(cut -d' ' -f1 <<<"${sent[1]}")
    [ "$to" = pipe ] || to="a regular file"
    printf 'into %s: one thread %s ms, the default %s ms, %.2f x faster\n' "$to" "$a" "$b" \
      "$(bc -l <<<"$a / $b")"
  done
done
rm -f "$out/threads-output.txt"

if command -v gnuplot >/dev/null; then
  gnuplot <<PLOT
set terminal pngcairo size 900,540
set output "$out/threads.png"
set title "Wall time against threads, on a large regular file (least of $rounds rounds)"
set xlabel "threads"
set ylabel "wall time, ms"
set logscale x 2
set xtics (1, 2, 4, 8, 16)
set key top right
set yrange [0:*]
plot for [p in "subtree-sums subtree-sums-ondemand column-pairs"] \
  "< grep '^".p." ' $out/threads.dat" using 2:3 with linespoints title p, \
  for [p in "subtree-sums column-pairs"] \
  "< grep '^".p." ' $out/threads.dat" using 2:4 with lines dashtype 2 title "cat, ".p."'s input"
PLOT
  echo "plot: $out/threads.png"
fi
