#!/usr/bin/env bash
# The README's first command a second time: `scripts/run` on a machine where the
# packages and the program's build are already in place, from the command to the
# program's main panel on the display (the packages checked, the sources found
# unchanged, no build, the program started).
# Method: a fresh Xvfb display and a session bus of its own, as bench_first_window.sh;
# one uncounted `scripts/run` (which builds the program when the build is missing or
# stale, and makes the data folder); then RUNS counted ones, each started by
# first_window_probe and timed until the panel is mapped, then ended (SIGTERM: the
# script hands its process over to the program, so the program gets it).
# Prints the median with the fastest and slowest run, and the load average.
# Usage: bench/bench_second_run.sh [runs]   (default 11)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-11}
probe_build=${PROBE_BUILD:-$here/build-rel}
probe=$probe_build/bench/first_window_probe
if [ ! -x "$probe" ]; then
    echo "no $probe: build the benchmarks (cmake -B build-rel -DCMAKE_BUILD_TYPE=Release) or set PROBE_BUILD" >&2
    exit 2
fi
source "$here/bench/xvfb_display.sh"
root=$(mktemp -d)
xvfb=
bus=
trap 'kill ${xvfb:+$xvfb} ${bus:+$bus} 2>/dev/null; rm -rf "$root"' EXIT
start_session "$root"
export XDG_CACHE_HOME=$root/cache

# Builds when it must, and makes the data folder and the font cache.
"$probe" 1800000 Vorla "$here/scripts/run" >/dev/null
cut -d' ' -f1-3 /proc/loadavg >"$root/load-before"
: >"$root/times"
for _ in $(seq "$runs"); do
    "$probe" 120000 Vorla "$here/scripts/run" >>"$root/times"
done
python3 - "$root/times" "$root/load-before" <<'PY'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
wall = [r[0] for r in rows]
print(f"second scripts/run to the main panel, wall  median {statistics.median(wall):8.1f} ms "
      f"({min(wall):.1f}-{max(wall):.1f}), {len(rows)} runs")
print("load average before:", open(sys.argv[2]).read().strip(), " after:",
      " ".join(open("/proc/loadavg").read().split()[:3]))
PY
