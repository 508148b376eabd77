#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything in Release, generates the benchmark inputs and measures
# each program side by side with its yardsticks, then how its cost grows
# with its input; closes with one headline line per program.
#
#   bench/run.sh            the whole report (PERFORMANCE.md says how long it takes)
#   RUNS=5 bench/run.sh     fewer timed runs per command (default 10)
#   ROUNDS=9 bench/run.sh   more rounds of the repeated rows (default 5)
#
# CPU time is user + system, the mean over the runs that hyperfine reports.
# Each hyperfine run times its commands side by side, so they share the
# machine's state; the rows against the plain parse and the rival, and the
# growth rows, give the median over several such runs. Every ratio points
# one way: the other command's CPU time over the program's, how many times
# less CPU the program takes; only the floor's points the other way, how
# many times the floor's CPU the program takes. Peak memory comes from GNU
# time. Inputs go to bench/out/ (about 200 MB), and so does the growth plot,
# bench/out/growth.png. Missing tools (hyperfine, GNU time, bc, gnuplot;
# and perf, linux-perf, for the builds' cycles) are installed with apt-get
# when run as root. Without perf, or where it cannot count (no hardware
# counters, as in many virtual machines), the builds are compared by CPU
# time instead. Every line of the report fits in 100 columns.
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
# perf only counts the builds' cycles; without it they are timed instead.
if ! command -v perf >/dev/null && [ "$(id -u)" -eq 0 ]; then need+=(linux-perf); fi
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
  stage "building the programs with VECTOR_PATHS=$isa (build/bench-$isa)"
  cmake -S . -B "build/bench-$isa" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVECTOR_PATHS=$isa \
    -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
  cmake --build "build/bench-$isa" >/dev/null
done
mkdir -p "$out"

gen() {  # gen NAME KIND COUNT: generate an input once
  [ -s "$out/$1.in" ] && return
  stage "generating bench/out/$1.in ($2, $3)"
  "$bin/gen-inputs" "$2" "$3" > "$out/$1.in"
}
megabytes() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
gen tree tree 2000000
gen chain chain 100000
gen ladder ladder 100000
gen marks marks 1000000

# cpu_seconds OUTPUT INPUT PROGRAM...: mean CPU seconds of each program over
# INPUT, its output thrown away (null) or read through a pipe by hyperfine
# (pipe), all in one hyperfine run, on core $pin alone if pin is set. A
# PROGRAM with a slash is a path.
cpu_seconds() {
  local output=$1 input=$2
  shift 2
  local cmds=() csv p
  csv=$(mktemp)
  for p in "$@"; do
    [[ $p == */* ]] || p=$bin/$p
    cmds+=("$p < $input")
  done
  local launch=()  # on the one core $pin, when it is set
  [ -n "${pin:-}" ] && launch=(taskset -c "$pin")
  "${launch[@]}" hyperfine --style none --warmup 2 --runs "$runs" --output="$output" --export-csv "$csv" \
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
least() { printf '%s\n' "$@" | sort -g | head -n 1; }
most() { printf '%s\n' "$@" | sort -g | tail -n 1; }
ms() { echo "$1 * 1000" | bc -l; }

# The headline of each program, from its rows on its main input: piped,
# and the floor's ratio also with the output thrown away.
declare -A headline_ms headline_plain headline_rival headline_floor_null headline_floor_pipe

table_head() {
  printf '%-22s %-8s %-7s %-6s %9s %8s %8s %8s\n' program build input output CPU floor plain rival
}

# compare BUILD NAME INPUT PROGRAM [RIVAL]: the program's CPU time, with the
# output thrown away and through a pipe, how many times the floor's CPU it
# takes, and how many times less CPU it takes than the plain parse (the
# fixed yardstick) and the hand-written rival; medians of the rounds. BUILD
# names the build in build/: default (shown as all: every vector path), or
# bench-avx2, bench-sse4 or bench-portable for those with fewer vector
# paths.
compare() {
  local build=$1 name=$2 input=$3 program=$4 rival=${5:-}
  local mode t line path=$root/build/$build/$program shown=${build#bench-}
  [ "$build" = default ] && shown=all
  stage "timing $build/$program on $name ($rounds rounds of $runs runs, null and pipe)"
  for mode in null pipe; do
    # One hyperfine run per round, its commands side by side; the medians
    # over the rounds, which drift with the machine's load.
    local r times=() floor=() plain=() rivals=()
    for ((r = 0; r < rounds; r++)); do
      mapfile -t t < <(cpu_seconds "$mode" "$input" "$path" read-floor plain-parse ${rival:+"$rival"})
      times+=("${t[0]}")
      floor+=("$(ratio "${t[0]}" "${t[1]}")")
      plain+=("$(ratio "${t[2]}" "${t[0]}")")
      [ -n "$rival" ] && rivals+=("$(ratio "${t[3]}" "${t[0]}")")
    done
    line=$(printf '%-22s %-8s %-7s %-6s %6.1f ms %7.2fx %7.2fx' "$program" "$shown" "$name" \
      "$mode" "$(ms "$(median "${times[@]}")")" "$(median "${floor[@]}")" "$(median "${plain[@]}")")
    [ -n "$rival" ] && line+=$(printf ' %7.2fx' "$(median "${rivals[@]}")")
    echo "$line"
    if [ -n "$rival" ]; then
      if [ "$mode" = null ]; then
        headline_floor_null[$program]=$(median "${floor[@]}")
      else
        headline_ms[$program]=$(ms "$(median "${times[@]}")")
        headline_floor_pipe[$program]=$(median "${floor[@]}")
        headline_plain[$program]=$(median "${plain[@]}")
        headline_rival[$program]=$(median "${rivals[@]}")
      fi
    fi
  done
}

# streams NAME INPUT PROGRAM: the program's peak memory, and how many times
# less CPU it takes than the same algorithm on the standard streams, untied
# from each other and as they start, output piped, in one hyperfine run.
streams() {
  local name=$1 input=$2 program=$3 t
  stage "timing $program on $name against the standard streams"
  mapfile -t t < <(cpu_seconds pipe "$input" "$program" "$program-untied-streams" \
    "$program-default-streams")
  printf '%-22s %-7s %8.1f MiB %8.1fx %8.1fx\n' "$program" "$name" \
    "$(echo "$(peak_kib "$input" "$program") / 1024" | bc -l)" \
    "$(ratio "${t[1]}" "${t[0]}")" "$(ratio "${t[2]}" "${t[0]}")"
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
  printf '%-22s %-33s %6.0f us %7.2fx %7.0f %7.0f\n' "$2" "examples/$1.in" "${mine[0]}" \
    "$(ratio "${plain[0]}" "${mine[0]}")" "${mine[1]}" "${plain[1]}"
}

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] || commit+=" with local changes"
cat <<LEGEND
# bench/run.sh (RUNS=$runs ROUNDS=$rounds), $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit
# on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
#
# Legend
#   CPU      user + system time of one run, the mean of $runs runs (hyperfine)
#   null     output thrown away (/dev/null); pipe: output read through a pipe by hyperfine
#   floor    the floor (bench/read_floor.cc): read(2) of the input in the programs' block
#            size and nothing else, timed side by side; N.NNx is the program's CPU time /
#            the floor's, how many times the floor's CPU the program takes
#   N.NNx    every other ratio points the other way: the other command's CPU time / the
#            program's, how many times less CPU the program takes (above 1: it is faster)
#   plain    the plain parse (bench/plain_parse.cc): read(2) and a byte-at-a-time digit
#            loop that sums the values, timed side by side over the same input
#   rival    the same algorithm hand-written (bench/*_rival.cc), timed side by side
#   untied   the same algorithm on the C++ standard streams, untied from each other
#   default  the same on the standard streams as they start (synchronised, tied)
#   Rows with floor, plain and rival are medians of $rounds rounds, each a hyperfine run.
LEGEND
echo
echo "# Inputs, in bench/out/"
printf '%-7s %9s  %s\n' name size "what it is, and what it exercises" \
  tree "$(megabytes "$out/tree.in")" "random tree of 100004 nodes, 2,000,000 queries: the reader, the" \
  "" "" "  sums breadth first and the answers' writer" \
  ladder "$(megabytes "$out/ladder.in")" "100004 nodes, 2^49999 paths from node 1, 100,000 queries: nodes" \
  "" "" "  reached twice, summed by the depth-first walk" \
  chain "$(megabytes "$out/chain.in")" "a chain 100004 deep whose sums are all -1, 100,000 queries: the" \
  "" "" "  deepest walk and the shortest answers" \
  marks "$(megabytes "$out/marks.in")" "a 105 x 105 grid, 1,000,000 marks in each list: column-pairs'" \
  "" "" "  reader and its column scan"

echo
echo "# The programs against the floor, the plain parse and the hand-written rival (all vector"
echo "# paths built)"
table_head
compare default tree "$out/tree.in" subtree-sums subtree-sums-rival
compare default tree "$out/tree.in" subtree-sums-ondemand subtree-sums-ondemand-rival
compare default marks "$out/marks.in" column-pairs column-pairs-rival
compare default ladder "$out/ladder.in" subtree-sums
compare default chain "$out/chain.in" subtree-sums
compare default chain "$out/chain.in" subtree-sums-ondemand

echo
echo "# Peak memory (GNU time), and against the standard streams, output piped"
printf '%-22s %-7s %12s %9s %9s\n' program input "peak memory" untied default
streams tree "$out/tree.in" subtree-sums
streams tree "$out/tree.in" subtree-sums-ondemand
streams marks "$out/marks.in" column-pairs

echo
echo "# The builds with fewer vector paths (VECTOR_PATHS=avx2, sse4, portable) against the floor and"
echo "# the plain parse"
table_head
for isa in avx2 sse4 portable; do
  compare "bench-$isa" tree "$out/tree.in" subtree-sums
  compare "bench-$isa" tree "$out/tree.in" subtree-sums-ondemand
  compare "bench-$isa" marks "$out/marks.in" column-pairs
done

# perf_counts BUILD INPUT PROGRAM: the cycles and instructions of one
# perf stat of 20 runs of the program over INPUT, output thrown away, on
# the one core $core ("cycles instructions"). Through sh -c, so that each
# run gets the input afresh.
core=${CORE:-$(($(nproc) - 1))}
perf_counts() {
  taskset -c "$core" perf stat -x, -r 20 -e cycles,instructions \
    sh -c "exec $root/build/$1/$3 < $2 > /dev/null" 2>&1 >/dev/null |
    awk -F, '$3 == "cycles" { c = $1 } $3 == "instructions" { i = $1 } END { print c, i }'
}

# against_default BUILD NAME INPUT PROGRAM: the program of BUILD and of the
# default build in alternating rounds on one core, and the medians of the
# default's cycles and instructions over BUILD's: how many times fewer
# BUILD takes (below 1, more).
against_default() {
  local build=$1 name=$2 input=$3 program=$4 k
  local dc=() di=() bc=() bi=()
  for ((k = 0; k < rounds; k++)); do
    read -r c i < <(perf_counts default "$input" "$program")
    dc+=("$c") di+=("$i")
    read -r c i < <(perf_counts "$build" "$input" "$program")
    bc+=("$c") bi+=("$i")
  done
  local mdc mdi mbc mbi
  mdc=$(median "${dc[@]}") mdi=$(median "${di[@]}") mbc=$(median "${bc[@]}") mbi=$(median "${bi[@]}")
  printf '%-22s %-9s %-6s %9.1f M %6.2f %9.1f M %6.2f\n' "$program" "${build#bench-}" "$name" \
    "$(echo "$mbc / 1000000" | bc -l)" "$(ratio "$mdc" "$mbc")" \
    "$(echo "$mbi / 1000000" | bc -l)" "$(ratio "$mdi" "$mbi")"
}

# against_default_cpu BUILD NAME INPUT PROGRAM: where nothing counts
# cycles, the program of BUILD and of the default build side by side in
# one hyperfine run a round on one core, output thrown away, in
# $cpu_rounds rounds: each build's least CPU time over the rounds (a shared
# machine only ever adds to it), and the default's over BUILD's.
cpu_rounds=$((rounds > 7 ? rounds : 7))
against_default_cpu() {
  local build=$1 name=$2 input=$3 program=$4 k t
  local d=() b=()
  for ((k = 0; k < cpu_rounds; k++)); do
    mapfile -t t < <(pin=$core cpu_seconds null "$input" "$root/build/default/$program" \
      "$root/build/$build/$program")
    d+=("${t[0]}") b+=("${t[1]}")
  done
  local ld lb
  ld=$(least "${d[@]}") lb=$(least "${b[@]}")
  printf '%-22s %-9s %-6s %8.1f ms %6.2f %8.1f ms\n' "$program" "${build#bench-}" "$name" \
    "$(ms "$lb")" "$(ratio "$ld" "$lb")" "$(ms "$ld")"
}

echo
if taskset -c "$core" perf stat -x, -e cycles true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  echo "# Each build's cycles and instructions (perf stat, 20 runs, output thrown away) against the"
  echo "# default build's, on core $core alone, in $rounds alternating rounds: the medians, and how"
  echo "# many times fewer than the default build's they are (below 1: more)"
  stage "counting cycles of each build on core $core"
  printf '%-22s %-9s %-6s %11s %6s %11s %6s\n' program build input cycles "x" instructions "x"
  for isa in avx2 sse4 portable; do
    against_default "bench-$isa" tree "$out/tree.in" subtree-sums
    against_default "bench-$isa" tree "$out/tree.in" subtree-sums-ondemand
    against_default "bench-$isa" marks "$out/marks.in" column-pairs
  done
else
  if command -v perf >/dev/null; then
    why="perf cannot count cycles here (no hardware counters, or perf_event_paranoid forbids it)"
  else
    why="perf (linux-perf) is not installed"
  fi
  echo "# Each build's CPU time against the default build's, output thrown away, in place of"
  echo "# cycles: $why."
  echo "# Both builds side by side in one hyperfine run of $runs runs a round, on core $core alone,"
  echo "# in $cpu_rounds rounds: each build's least CPU time over the rounds (a shared machine only"
  echo "# adds to it), how many times less CPU than the default build's it takes (below 1: more),"
  echo "# and the default build's least"
  stage "timing each build against the default one on core $core"
  printf '%-22s %-9s %-6s %11s %6s %11s\n' program build input CPU "x" default
  for isa in avx2 sse4 portable; do
    against_default_cpu "bench-$isa" tree "$out/tree.in" subtree-sums
    against_default_cpu "bench-$isa" tree "$out/tree.in" subtree-sums-ondemand
    against_default_cpu "bench-$isa" marks "$out/marks.in" column-pairs
  done
fi

echo
echo "# The bundled examples: CPU time and page faults per run, against the plain parse"
printf '%-22s %-33s %9s %8s %7s %7s\n' program input CPU plain faults "(plain)"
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
echo "# Growth: CPU time, output piped, the median of $rounds rounds and their range, and the cost"
echo "# of each query or mark past the input with none (its fixed cost), from the medians; the"
echo "# tree inputs are the tree above with that many queries, the grids have half in each list."
echo "# Each program is timed side by side with its rival, the plain parse and the floor."
counts=(0 1000000 3000000 10000000)
for count in "${counts[@]}"; do
  gen "tree-$count" tree "$count"
  gen "marks-$count" marks "$((count / 2))"
done
# The series, in growth.dat's order: what is timed on the tree inputs, then
# on the grids; a yardstick's series is named for the input it reads.
tree_series=(subtree-sums subtree-sums-ondemand subtree-sums-rival subtree-sums-ondemand-rival
  plain-parse read-floor)
marks_series=(column-pairs column-pairs-rival plain-parse read-floor)
series=("${tree_series[@]:0:4}" "plain-parse (tree)" "read-floor (tree)"
  "${marks_series[@]:0:2}" "plain-parse (marks)" "read-floor (marks)")
declare -A grown  # grown[series index,count]: the CPU seconds of each round
for ((r = 0; r < rounds; r++)); do
  stage "timing the growth, round $((r + 1)) of $rounds"
  for count in "${counts[@]}"; do
    mapfile -t a < <(cpu_seconds pipe "$out/tree-$count.in" "${tree_series[@]}")
    mapfile -t b < <(cpu_seconds pipe "$out/marks-$count.in" "${marks_series[@]}")
    for k in "${!a[@]}"; do grown[$k,$count]+=" ${a[k]}"; done
    for k in "${!b[@]}"; do grown[$((k + ${#a[@]})),$count]+=" ${b[k]}"; done
  done
done
# growth.dat: the count, then each series' median, least and most.
growth=$out/growth.dat
: > "$growth"
for count in "${counts[@]}"; do
  line=$count
  for k in "${!series[@]}"; do
    # shellcheck disable=SC2086  # the rounds' times, split on purpose
    line+=" $(median ${grown[$k,$count]}) $(least ${grown[$k,$count]}) $(most ${grown[$k,$count]})"
  done
  echo "$line" >> "$growth"
done
printf '%-27s %9s %9s %21s %12s\n' "program or yardstick" items CPU "range of rounds" "ns per item"
for k in "${!series[@]}"; do
  awk -v p="${series[k]}" -v c=$((2 + 3 * k)) 'NR == 1 { base = $c }
    { printf "%-27s %9s %6.1f ms %9.1f to %5.1f ms", p, $1, $c * 1000, $(c + 1) * 1000,
        $(c + 2) * 1000
      if (NR == 1) printf " %12s\n", "(none)"; else printf " %12.1f\n", ($c - base) * 1e9 / $1 }' \
    "$growth"
done

# The plot: a panel for each program, its CPU time and its yardsticks' as
# the input grows, on a log scale, since the rival takes several times
# what the others do and the floor a fraction.
plot=$out/growth.png
panel() {  # panel TITLE XLABEL PROGRAM-SERIES RIVAL-SERIES PLAIN-SERIES FLOOR-SERIES
  local c=$((2 + 3 * $3)) k
  echo "set title \"$1\""
  echo "set xlabel \"$2\""
  echo "plot \"$growth\" using (\$1/1e6):(\$$c*1000):(\$$((c + 1))*1000):(\$$((c + 2))*1000) \\"
  echo "  with yerrorlines lw 2 title \"$1\", \\"
  for k in "$4 the rival" "$5 the plain parse" "$6 the floor"; do
    echo "  \"$growth\" using (\$1/1e6):(\$$((2 + 3 * ${k%% *}))*1000) with linespoints \\"
    echo "  title \"${k#* }\"$([ "${k%% *}" = "$6" ] || echo ', \')"
  done
}
{
  echo 'set terminal pngcairo size 1500,520 enhanced'
  echo "set output \"$plot\""
  echo "set multiplot layout 1,3 title \"CPU time as the input grows, output piped (median of $rounds rounds; bars: their range)\""
  echo 'set logscale y'
  echo 'set ylabel "CPU ms (log scale)"'
  echo "set xrange [0:$(awk -v n="${counts[-1]}" 'BEGIN { print n / 1e6 * 1.02 }')]"
  echo 'set key top left Left reverse'
  echo 'set grid'
  panel subtree-sums "millions of queries" 0 2 4 5
  panel subtree-sums-ondemand "millions of queries" 1 3 4 5
  panel column-pairs "millions of marks, half in each list" 6 7 8 9
  echo 'unset multiplot'
} | gnuplot
echo "plot: bench/out/growth.png (a panel for each program: its CPU time against its input's size,"
echo "  with the rival's, the plain parse's and the floor's over the same inputs, on a log scale)"

echo
echo "# Headline: each program on its main input: its CPU time with the output piped, how many"
echo "# times less CPU it takes than the hand-written rival and than the plain parse, and how many"
echo "# times the floor's CPU it takes, with the output piped and thrown away"
for program in subtree-sums subtree-sums-ondemand column-pairs; do
  if [ "$program" = column-pairs ]; then
    what="marks, $(megabytes "$out/marks.in")"
  else
    what="tree, $(megabytes "$out/tree.in")"
  fi
  printf '%-22s %-14s %6.1f ms %5.2fx rival %5.2fx plain %5.2fx floor (null %5.2fx)\n' \
    "$program" "$what" "${headline_ms[$program]}" "${headline_rival[$program]}" \
    "${headline_plain[$program]}" "${headline_floor_pipe[$program]}" \
    "${headline_floor_null[$program]}"
done
