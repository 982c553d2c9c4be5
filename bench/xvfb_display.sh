# Sourced by the bench scripts that run the real program. start_display ROOT starts
# Xvfb on a display it picks itself, or on display number BENCH_DISPLAY when that is
# set (a shared machine where each user has a number of their own) (ROOT is the
# caller's private folder), sets
# xvfb to its process id for the caller's clean-up, and exports what the program
# needs to run there: DISPLAY, the xcb platform, a data folder under ROOT and the
# sound driver (dummy unless set: a machine without a sound card would stop
# start-up at the "no output device" box).
start_display() {
    Xvfb ${BENCH_DISPLAY:+:$BENCH_DISPLAY} -displayfd 3 -screen 0 1920x1080x24 3>"$1/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
    if [ ! -s "$1/display" ]; then
        echo "Xvfb did not start" >&2
        exit 2
    fi
    export VORLA_ROOT=$1/vorla DISPLAY=:$(head -n1 "$1/display") QT_QPA_PLATFORM=xcb
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}

# start_session ROOT: start_display, then what a desktop session also has: a private
# runtime folder (XDG_RUNTIME_DIR) and a session bus of its own (without it every
# D-Bus look-up of the toolkit waits for a bus that is not there). Sets bus to the
# bus's process id for the caller's clean-up (empty without dbus-daemon).
start_session() {
    start_display "$1"
    mkdir -m 0700 "$1/runtime"
    export XDG_RUNTIME_DIR=$1/runtime
    bus=
    if command -v dbus-daemon >/dev/null; then
        dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$1/bus" 4>"$1/buspid"
        bus=$(cat "$1/buspid")
        export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$1/bus")
    else
        echo "no dbus-daemon: measured without a session bus" >&2
    fi
}
