#!/usr/bin/env bash
# The real program at the daily exchange hour, with a built-in lesson of 5,000
# words current and the test server answering 5,000 corrections: the time from
# SIGTERM to the program's end, with the SIGTERM sent a given delay after the
# server saw the corrections' request (so that it lands before, during and after
# their application), and what the program's log says of the corrections.
# Usage: bench/bench_exchange_sigterm.sh [path/to/vorla] [path/to/exchange_test_server] [runs]
# The program defaults to the release build (build-release/app/vorla), the
# server to the test build's (build/tests/exchange_test_server). DISPLAY, when
# set, is used as it is (a window manager there is the caller's); otherwise Xvfb
# picks a free display. The exchange hour comes from the time zone: the program
# runs at 12:40 of its local time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build-release/app/vorla}
server=${2:-$here/build/tests/exchange_test_server}
runs=${3:-5}
words=${WORDS:-5000}
for f in "$program" "$server"; do
    if [ ! -x "$f" ]; then echo "no program at $f: build it first" >&2; exit 2; fi
done
root=$(mktemp -d)
xvfb=
spid=
trap 'kill ${spid:+$spid} ${xvfb:+$xvfb} 2>/dev/null; rm -rf "$root"' EXIT
if [ -z "${DISPLAY:-}" ]; then
    source "$here/bench/xvfb_display.sh"
    start_display "$root"
else
    export VORLA_ROOT=$root/vorla QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
export QT_LOGGING_RULES="vorla.info=true"

# 12:40 local time now: the offset from UTC as a POSIX time zone.
exchange_tz() {
    local now=$(( $(date -u +%-H) * 60 + $(date -u +%-M) ))
    local off=$(( 12 * 60 + 40 - now ))
    local sign=-
    if [ $off -lt 0 ]; then sign=+; off=$(( -off )); fi
    printf 'XXX%s%d:%02d' "$sign" $(( off / 60 )) $(( off % 60 ))
}

# A first run makes the data folder.
"$program" 2>/dev/null & pid=$!; sleep 4; kill -TERM $pid; wait $pid || true

ms() { echo $(( $(date +%s%N) / 1000000 )); }
for delay in ${DELAYS:-0 0.05 0.1 0.2 0.4 1}; do
    for run in $(seq "$runs"); do
        "$server" "$VORLA_ROOT" $words > "$root/server.log" 2>&1 & spid=$!
        for _ in $(seq 300); do grep -q '^port' "$root/server.log" && break; sleep 0.1; done
        TZ=$(exchange_tz) "$program" > "$root/program.log" 2>&1 & pid=$!
        asked=
        for _ in $(seq 600); do
            if grep -q 'task=fix_data' "$root/server.log"; then asked=1; break; fi
            sleep 0.05
        done
        if [ -z "$asked" ]; then echo "no corrections' request within 30 s" >&2; kill -TERM $pid; wait $pid || true; exit 1; fi
        sleep "$delay"
        t0=$(ms); kill -TERM $pid; wait $pid || true; t1=$(ms)
        kill $spid; wait $spid 2>/dev/null || true; spid=
        applied=$( (grep -o 'word corrections[^"]*' "$root/program.log" || true) | tr '\n' ';' | cut -c1-120)
        printf 'delay %-5s run %d  SIGTERM to end %6d ms  %s\n' "$delay" "$run" $((t1 - t0)) "${applied:-(no corrections logged)}"
    done
done
