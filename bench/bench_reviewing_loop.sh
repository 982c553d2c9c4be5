#!/usr/bin/env bash
# The real program's reviewing loop under Xvfb: on an ordinary start (its second)
# the program reviews the sample lesson, a card every 10 s. Prints the resident
# memory after start-up and the CPU the loop takes over 60 s, with the load average.
# Usage: bench/bench_reviewing_loop.sh [path/to/vorla] [seconds]   (needs Xvfb)
# The program defaults to the release build the README makes (build-rel). The
# display is a free one that Xvfb picks. SDL_AUDIODRIVER chooses the sound
# driver (dummy unless set: a machine without a sound card would stop start-up
# at the "no output device" box).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build-rel/app/vorla}
seconds=${2:-60}
if [ ! -x "$program" ]; then
    echo "no program at $program: build it first (see README.md) or give its path" >&2
    exit 2
fi
source "$here/bench/xvfb_display.sh"
root=$(mktemp -d)
xvfb=
trap 'kill ${xvfb:+$xvfb} 2>/dev/null; rm -rf "$root"' EXIT
start_display "$root"

# A first run makes the data folder; the measured run is an ordinary day.
"$program" & pid=$!; sleep 3; kill -TERM $pid; wait $pid || true
"$program" & pid=$!
sleep 3
rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
ticks() { awk '{print $14 + $15}' /proc/$pid/stat; }
start=$(ticks)
sleep "$seconds"
end=$(ticks)
hz=$(getconf CLK_TCK)
kill -TERM $pid; wait $pid || true
awk -v rss="$rss" -v t=$((end - start)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "resident memory after start-up          %8.1f MB\nCPU over %d s of the reviewing loop    %8.3f %% of one core\n", rss / 1024, s, 100 * t / hz / s }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine runs beside)"
