#!/usr/bin/env bash
# Builds everything in Release, generates the benchmark inputs and measures
# each program side by side with its yardsticks, then how its cost grows
# with its input.
#
#   bench/run.sh            the whole report (about four minutes on 15 cores)
#   RUNS=5 bench/run.sh     fewer timed runs per command (default 10)
#   ROUNDS=9 bench/run.sh   more rounds of the ratio rows (default 5)
#
# CPU time is user + system, the mean over the runs that hyperfine reports.
# Each hyperfine run times its commands side by side, so they share the
# machine's state; the rows against the plain parse and the rival give the
# median, over several such runs, of each time and each ratio. Peak memory
# comes from GNU time. Inputs go to bench/out/ (about 160 MB), the growth
# plot to bench/growth.png. Missing tools (hyperfine, GNU time, bc, gnuplot)
# are installed with apt-get when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/bench/out
bin=$root/build/default
runs=${RUNS:-10}
rounds=${ROUNDS:-5}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
command -v bc >/dev/null || need+=(bc)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "bench/run.sh needs: ${need[*]}; install them with" \
      "'apt-get install ${need[*]}' as root (or through sudo)" >&2
    exit 1
  fi
fi

stage() { echo "-- $*" >&2; }  # what the script is doing, as it goes

stage "building the programs and the yardsticks (build/default)"
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
# The same programs with fewer vector paths built in, to compare paths.
for isa in avx2 sse4 portable; do
  stage "building the programs with SCAN_ISA=$isa (build/bench-$isa)"
  cmake -S . -B "build/bench-$isa" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCAN_ISA=$isa \
    -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
  cmake --build "build/bench-$isa" >/dev/null
done
mkdir -p "$out"

gen() {  # gen NAME KIND COUNT: generate an input once
  [ -s "$out/$1.in" ] && return
  stage "generating bench/out/$1.in ($2, $3)"
  "$bin/gen-inputs" "$2" "$3" > "$out/$1.in"
}
gen tree tree 2000000
gen chain chain 100000
gen ladder ladder 100000
gen marks marks 1000000

# cpu_seconds OUTPUT INPUT PROGRAM...: mean CPU seconds of each program over
# INPUT, its output thrown away (null) or read through a pipe by hyperfine
# (pipe), all in one hyperfine run. A PROGRAM with a slash is a path.
cpu_seconds() {
  local output=$1 input=$2
  shift 2
  local cmds=() csv p
  csv=$(mktemp)
  for p in "$@"; do
    [[ $p == */* ]] || p=$bin/$p
    cmds+=("$p < $input")
  done
  hyperfine --style none --warmup 2 --runs "$runs" --output="$output" --export-csv "$csv" \
    "${cmds[@]}" >/dev/null 2>&1
  # Columns: command,mean,stddev,median,user,system,min,max
  tail -n +2 "$csv" | awk -F, '{ printf "%.6f\n", $5 + $6 }'
  rm -f "$csv"
}

peak_kib() {  # peak_kib INPUT PROGRAM (a name in build/default, or a path)
  local p=$2
  [[ $p == */* ]] || p=$bin/$p
  /usr/bin/time -f %M "$p" < "$1" 2>&1 >/dev/null | tail -n 1
}

ratio() { echo "$1 / $2" | bc -l; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# compare NAME INPUT PROGRAM [RIVAL [STREAMS...]]: the program's CPU time and
# its ratios, with the output thrown away and through a pipe, to the plain
# parse (the fixed yardstick) and to the hand-written rival; then how many
# times faster it is than the standard-streams versions, and its peak memory.
# PROGRAM may be a path, for another build of it.
compare() {
  local name=$1 input=$2 program=$3 rival=${4:-}
  shift 3
  [ $# -gt 0 ] && shift
  local mode t line shown=${program#"$root"/build/}
  stage "timing $shown on $name ($rounds rounds of $runs runs, null and pipe)"
  for mode in null pipe; do
    # One hyperfine run per round, its commands side by side; the medians
    # over the rounds, which drift with the machine's load.
    local r times=() plain=() rivals=()
    for ((r = 0; r < rounds; r++)); do
      mapfile -t t < <(cpu_seconds "$mode" "$input" "$program" plain-parse ${rival:+"$rival"})
      times+=("${t[0]}")
      plain+=("$(ratio "${t[0]}" "${t[1]}")")
      [ -n "$rival" ] && rivals+=("$(ratio "${t[0]}" "${t[2]}")")
    done
    line=$(printf '%-34s %-6s %-4s %7.1f ms %5.2f x plain' "$shown" "$name" "$mode" \
      "$(echo "$(median "${times[@]}") * 1000" | bc -l)" "$(median "${plain[@]}")")
    [ -n "$rival" ] && line+=$(printf ' %5.2f x rival' "$(median "${rivals[@]}")")
    echo "$line"
  done
  line=$(printf '%-34s %-6s peak %s KiB' "" "$name" "$(peak_kib "$input" "$program")")
  if [ $# -gt 0 ]; then
    mapfile -t t < <(cpu_seconds pipe "$input" "$program" "$@")
    local i=1 b
    for b in "$@"; do
      line+=$(printf ', %.1f x %s' "$(ratio "${t[$i]}" "${t[0]}")" "${b#"$program"-}")
      i=$((i + 1))
    done
  fi
  echo "$line"
}

# small NAME PROGRAM: CPU time and page faults per run of PROGRAM over the
# bundled example NAME, against the plain parse of the same file, over many
# runs taken in turn by bench/run_many.cc: what a user running it over
# thousands of small inputs pays.
small() {
  local t
  stage "timing $2 on examples/$1.in ($((runs * 50)) runs)"
  mapfile -t t < <("$bin/run-many" $((runs * 50)) "$root/examples/$1.in" "$bin/$2" "$bin/plain-parse")
  local -a mine=(${t[0]}) plain=(${t[1]})
  printf '%-34s %6.0f us %5.2f x plain, %4.0f page faults (plain %.0f)\n' "$2" "${mine[0]}" \
    "$(ratio "${mine[0]}" "${plain[0]}")" "${mine[1]}" "${plain[1]}"
}

cat <<LEGEND
# Legend. CPU: user + system time, the mean of $runs runs (hyperfine), on
#   $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
# null: output thrown away; pipe: output read through a pipe by hyperfine.
# x plain: CPU / CPU of the plain parse (bench/plain_parse.cc: read(2) and
#   a byte-at-a-time digit loop) over the same input, timed side by side;
#   x rival: the same against the hand-written rival program; medians of
#   $rounds rounds. peak: peak resident memory (GNU time). N x untied-streams,
#   N x default-streams: how many times faster than the same algorithm on
#   the standard streams, untied from each other or as they start (piped).
LEGEND
echo
echo "# The programs on the main inputs and on adversarial ones"
compare tree "$out/tree.in" subtree-sums subtree-sums-rival \
  subtree-sums-untied-streams subtree-sums-default-streams
compare tree "$out/tree.in" subtree-sums-ondemand subtree-sums-ondemand-rival \
  subtree-sums-ondemand-untied-streams subtree-sums-ondemand-default-streams
compare marks "$out/marks.in" column-pairs column-pairs-rival \
  column-pairs-untied-streams column-pairs-default-streams
compare ladder "$out/ladder.in" subtree-sums
compare chain "$out/chain.in" subtree-sums
compare chain "$out/chain.in" subtree-sums-ondemand

echo
echo "# The builds with fewer vector paths (SCAN_ISA=avx2, sse4, portable) against the plain parse"
for isa in avx2 sse4 portable; do
  compare tree "$out/tree.in" "$root/build/bench-$isa/subtree-sums"
  compare tree "$out/tree.in" "$root/build/bench-$isa/subtree-sums-ondemand"
  compare marks "$out/marks.in" "$root/build/bench-$isa/column-pairs"
done

echo
echo "# The bundled examples: CPU time and page faults per run"
small subtree-sums subtree-sums
small subtree-sums-ondemand subtree-sums-ondemand
small column-pairs column-pairs

echo
echo "# Micro-benchmarks (bench/micro_bench.cc): the programs' own functions in-process,"
echo "# each path this processor runs; CPU time per call and its throughput"
if [ -x "$bin/micro-bench" ]; then
  stage "running the micro-benchmarks"
  "$bin/micro-bench" --benchmark_min_time=0.2 2>/dev/null | grep -E '^(scan|pack|write|read|evaluate|answer)' |
    awk '{ printf "%-34s %12s %-3s %s\n", $1, $4, $5, $7 }'
else
  echo "(not built: Google Benchmark, Debian's libbenchmark-dev, is not installed)"
fi

echo
echo "# Growth: total CPU time, output piped, and the cost per query (ns/q) or"
echo "# per mark (ns/m) past an input with none. Smaller counts are left out:"
echo "# there the fixed cost of a run, and its noise, outweigh the items."
growth=$out/growth.dat
: > "$growth"
gen tree-0 tree 0
gen marks-0 marks 0
mapfile -t base < <(cpu_seconds pipe "$out/tree-0.in" subtree-sums subtree-sums-ondemand)
mapfile -t base_marks < <(cpu_seconds pipe "$out/marks-0.in" column-pairs)
printf '0 %s %s %s\n' "${base[0]}" "${base[1]}" "${base_marks[0]}" >> "$growth"
for count in 1000000 3000000 10000000; do
  gen "tree-$count" tree "$count"
  gen "marks-$count" marks "$((count / 2))"
  stage "timing the growth at $count items"
  mapfile -t a < <(cpu_seconds pipe "$out/tree-$count.in" subtree-sums subtree-sums-ondemand)
  mapfile -t b < <(cpu_seconds pipe "$out/marks-$count.in" column-pairs)
  printf '%s %s %s %s\n' "$count" "${a[0]}" "${a[1]}" "${b[0]}" >> "$growth"
done
awk 'NR == 1 { b2 = $2; b3 = $3; b4 = $4
               printf "%-9s %23s %23s %23s\n", "count", "subtree-sums", "subtree-sums-ondemand", "column-pairs" }
     { printf "%-9s %8.1f ms", $1, $2 * 1000
       if (NR == 1) printf " %12s", "(none)"; else printf " %7.1f ns/q", ($2 - b2) * 1e9 / $1
       printf " %8.1f ms", $3 * 1000
       if (NR == 1) printf " %12s", "(none)"; else printf " %7.1f ns/q", ($3 - b3) * 1e9 / $1
       printf " %8.1f ms", $4 * 1000
       if (NR == 1) printf " %12s\n", "(none)"; else printf " %7.1f ns/m\n", ($4 - b4) * 1e9 / $1 }' "$growth"

# The plot's dashed line: the cost per item of subtree-sums at 10^7 queries.
per_item=$(awk 'NR == 1 { b = $2 } END { printf "%.1f", ($2 - b) * 1e9 / $1 }' "$growth")
gnuplot <<PLOT
set terminal pngcairo size 800,480 enhanced
set output "$root/bench/growth.png"
set title "CPU time of each program as its input grows (output piped)"
set logscale xy
set format x "10^{%L}"
set format y "%g"
set xlabel "queries (subtree sums) or marks (column pairs)"
set ylabel "CPU ms"
set key top left
set grid
plot "$growth" using 1:(\$2*1000) every ::1 with linespoints title "subtree-sums", \
     "$growth" using 1:(\$3*1000) every ::1 with linespoints title "subtree-sums-ondemand", \
     "$growth" using 1:(\$4*1000) every ::1 with linespoints title "column-pairs", \
     x * $per_item * 1e-6 with lines dashtype 2 title "slope of subtree-sums: $per_item ns per query"
PLOT
echo "plot: bench/growth.png (dashed: the slope of subtree-sums, $per_item ns per query)"
