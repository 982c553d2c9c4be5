#!/usr/bin/env bash
# The time from starting the program to its first window on the display (the main
# panel), against the floor: a Qt Widgets hello-world with a label and a button in a
# layout (first_window_floor) on the same display.
# Method: a fresh Xvfb display and a session bus of its own (a desktop has one; without
# it every D-Bus look-up of the toolkit waits for a bus that is not there, which the
# hello-world never asks for); the program's data folder made by a first, uncounted run,
# so every counted run is an ordinary start; then the program and the floor in turn,
# RUNS times each. first_window_probe starts each, times it until its main window is
# mapped on the X server (the window titled "Vorla" that takes the keyboard: the
# panel, not the help bubble, which is mapped before it; the floor's "Hello"), then
# ends it (SIGTERM) and waits for it to exit. Each side has a font cache of its own
# (XDG_CACHE_HOME), filled by its uncounted first run: a cache rebuilt by another
# program on a shared machine costs the next Qt program that starts a second or more.
# Prints the medians with the fastest and slowest runs, and the ratio run by run
# (each program run against the floor run just after it), of the wall time and of the
# CPU time the process had used by then (less moved by other load on the machine);
# target: within 1.5x.
# Usage: bench/bench_first_window.sh [build folder] [runs]   (default build-rel, 11)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-rel}
runs=${2:-11}
program=$build/app/vorla
floor=$build/bench/first_window_floor
probe=$build/bench/first_window_probe
for f in "$program" "$floor" "$probe"; do
    if [ ! -x "$f" ]; then
        echo "no $f: build it first (see README.md) or give the build folder" >&2
        exit 2
    fi
done
source "$here/bench/xvfb_display.sh"
root=$(mktemp -d)
xvfb=
bus=
trap 'kill ${xvfb:+$xvfb} ${bus:+$bus} 2>/dev/null; rm -rf "$root"' EXIT
start_session "$root"

mkdir -p "$root/cache-program" "$root/cache-floor"
run_program() { XDG_CACHE_HOME=$root/cache-program "$probe" 20000 Vorla "$program"; }
run_floor() { XDG_CACHE_HOME=$root/cache-floor "$probe" 20000 Hello "$floor"; }
run_program >/dev/null # makes the data folder and the font cache
run_floor >/dev/null
cut -d' ' -f1-3 /proc/loadavg >"$root/load-before"
: >"$root/times"
for _ in $(seq "$runs"); do
    echo "$(run_program) $(run_floor)" >>"$root/times"
done
python3 - "$root/times" "$root/load-before" <<'PY'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
def show(name, xs, unit):
    print(f"{name:<46}median {statistics.median(xs):7.2f}{unit} ({min(xs):.2f}-{max(xs):.2f})")
for column, what in ((0, "wall"), (1, "CPU")):
    program = [r[column] for r in rows]
    floor = [r[column + 2] for r in rows]
    show(f"program, first window, {what}", program, " ms")
    show(f"floor (hello-world, layout, button), {what}", floor, " ms")
    show(f"ratio run by run, {what}", [p / f for p, f in zip(program, floor)], "x")
print(f"target: within 1.5x of the floor; {len(rows)} runs each")
print("load average before:", open(sys.argv[2]).read().strip(), " after:",
      " ".join(open("/proc/loadavg").read().split()[:3]), "(other work on the machine runs beside)")
PY
