#!/usr/bin/env bash
# Builds everything in Release, generates the benchmark inputs and measures
# each program against the parse-only pass and the standard-streams
# versions, side by side, then how its cost grows with its input.
#
#   bench/run.sh            the whole report (a few minutes)
#   RUNS=5 bench/run.sh     fewer timed runs per command (default 10)
#
# Timing is CPU time (user + system) from hyperfine; peak memory from
# GNU time. Inputs go to bench/out/, the growth plot to bench/growth.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/bench/out
bin=$root/build/default
runs=${RUNS:-10}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
command -v bc >/dev/null || need+=(bc)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "bench/run.sh needs: ${need[*]} (sudo apt-get install ${need[*]})" >&2
    exit 1
  fi
fi

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
mkdir -p "$out"

gen() {  # gen NAME KIND COUNT: generate an input once
  [ -s "$out/$1.in" ] || "$bin/gen-inputs" "$2" "$3" > "$out/$1.in"
}
gen tree tree 2000000
gen chain chain 100000
gen ladder ladder 100000
gen marks marks 1000000

# cpu_seconds INPUT PROGRAM...: mean CPU seconds of each program over INPUT,
# all measured in one hyperfine run so that they share the machine's state.
cpu_seconds() {
  local input=$1
  shift
  local cmds=() csv
  csv=$(mktemp)
  for p in "$@"; do cmds+=("$bin/$p < $input"); done
  hyperfine --style none --warmup 2 --runs "$runs" --export-csv "$csv" "${cmds[@]}" >/dev/null 2>&1
  # Columns: command,mean,stddev,median,user,system,min,max
  tail -n +2 "$csv" | awk -F, '{ printf "%.6f\n", $5 + $6 }'
  rm -f "$csv"
}

peak_kib() {  # peak_kib INPUT PROGRAM
  /usr/bin/time -f %M "$bin/$2" < "$1" 2>&1 >/dev/null | tail -n 1
}

# compare NAME INPUT PROGRAM BASELINES...: prints PROGRAM's CPU time and its
# ratio against each baseline (baseline / program for the stream versions,
# program / parse-only for the floor).
compare() {
  local name=$1 input=$2 program=$3
  shift 3
  mapfile -t t < <(cpu_seconds "$input" "$program" parse-only "$@")
  printf '%-24s %-12s %8.1f ms  %5.2fx parse-only' "$program" "$name" \
    "$(echo "${t[0]} * 1000" | bc -l)" "$(echo "${t[0]} / ${t[1]}" | bc -l)"
  local i=2
  for b in "$@"; do
    printf '  %6.1fx faster than %s' "$(echo "${t[$i]} / ${t[0]}" | bc -l)" "${b#"$program"-}"
    i=$((i + 1))
  done
  printf '  peak %s KiB\n' "$(peak_kib "$input" "$program")"
}


echo "# Ratios, CPU time, $runs runs each, on $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
compare tree "$out/tree.in" subtree-sums subtree-sums-untied-streams subtree-sums-default-streams
compare tree "$out/tree.in" subtree-sums-ondemand \
  subtree-sums-ondemand-untied-streams subtree-sums-ondemand-default-streams
compare ladder "$out/ladder.in" subtree-sums
compare chain "$out/chain.in" subtree-sums
compare chain "$out/chain.in" subtree-sums-ondemand
compare marks "$out/marks.in" column-pairs column-pairs-untied-streams column-pairs-default-streams

echo
echo "# Growth: total CPU time, and per query or mark past an input with none"
growth=$out/growth.dat
: > "$growth"
gen tree-0 tree 0
gen marks-0 marks 0
mapfile -t base < <(cpu_seconds "$out/tree-0.in" subtree-sums subtree-sums-ondemand)
mapfile -t base_marks < <(cpu_seconds "$out/marks-0.in" column-pairs)
printf '0 %s %s %s\n' "${base[0]}" "${base[1]}" "${base_marks[0]}" >> "$growth"
for count in 10000 100000 1000000 10000000; do
  gen "tree-$count" tree "$count"
  gen "marks-$count" marks "$((count / 2))"
  mapfile -t a < <(cpu_seconds "$out/tree-$count.in" subtree-sums subtree-sums-ondemand)
  mapfile -t b < <(cpu_seconds "$out/marks-$count.in" column-pairs)
  printf '%s %s %s %s\n' "$count" "${a[0]}" "${a[1]}" "${b[0]}" >> "$growth"
done
awk 'NR == 1 { b2 = $2; b3 = $3; b4 = $4
               printf "%-9s %26s %26s %26s\n", "count", "subtree-sums", "subtree-sums-ondemand", "column-pairs" }
     { printf "%-9s %10.1f ms", $1, $2 * 1000, 0
       if (NR == 1) printf " %13s", "(no queries)"; else printf " %10.1f ns/q", ($2 - b2) * 1e9 / $1
       printf " %10.1f ms", $3 * 1000
       if (NR == 1) printf " %13s", "(no queries)"; else printf " %10.1f ns/q", ($3 - b3) * 1e9 / $1
       printf " %10.1f ms", $4 * 1000
       if (NR == 1) printf " %13s\n", "(no marks)"; else printf " %10.1f ns/m\n", ($4 - b4) * 1e9 / $1 }' "$growth"

gnuplot <<PLOT
set terminal pngcairo size 800,480
set output "$root/bench/growth.png"
set logscale xy
set xlabel "queries (subtree sums) or marks (column pairs)"
set ylabel "CPU ms"
set key top left
set grid
plot "$growth" using 1:(\$2*1000) every ::1 with linespoints title "subtree-sums", \
     "$growth" using 1:(\$3*1000) every ::1 with linespoints title "subtree-sums-ondemand", \
     "$growth" using 1:(\$4*1000) every ::1 with linespoints title "column-pairs", \
     x * 1.2e-5 with lines dashtype 2 title "12 ns per item"
PLOT
echo "plot: bench/growth.png"
