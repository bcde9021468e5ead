#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb on a free display, local socket only,
# a fresh cookie) and stops the server after it. Exits 77 (skipped) when no server starts.
# KAVIX_XVFB_SCREEN sets the screen's size ("1024x768"); KAVIX_XVFB_WM=openbox runs that
# window manager on it too, started before the command (skipped when it is not installed).
set -u
skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}
command -v Xvfb >/dev/null || skip "no Xvfb installed"
command -v xauth >/dev/null || skip "no xauth installed"
wm="${KAVIX_XVFB_WM:-}"
[[ -z $wm ]] || command -v "$wm" >/dev/null || skip "no $wm installed"
screen=()
[[ -z ${KAVIX_XVFB_SCREEN:-} ]] || screen=(-screen 0 "${KAVIX_XVFB_SCREEN}x24")
cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
[[ ${#cookie} -eq 32 ]] || skip "no random cookie for the X server"

work="$(mktemp -d)"
server=0
manager=0
stop() {
    if ((manager > 0)); then
        kill "$manager" 2>/dev/null
        wait "$manager" 2>/dev/null
    fi
    if ((server > 0)); then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM INT

export XAUTHORITY="$work/Xauthority"
: >"$XAUTHORITY"
started=""
# Another Xvfb may take a display between our look and our start: try the next one,
# a few times at most.
tries=0
for ((n = 90; n < 190 && tries < 5; ++n)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    ((++tries))
    xauth -q add ":$n" . "$cookie" 2>/dev/null || continue
    : >"$work/ready"
    Xvfb ":$n" "${screen[@]}" -auth "$XAUTHORITY" -nolisten tcp -noreset -displayfd 3 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    server=$!
    # The server writes its display number once it takes connections, or dies.
    for ((t = 0; t < 600; ++t)); do
        if [[ -s "$work/ready" ]]; then
            started=":$n"
            break
        fi
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $started ]] && break
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=0
    xauth -q remove ":$n" 2>/dev/null
done
[[ -n $started ]] || skip "no X server could be started: $(tail -n 3 "$work/xvfb.log" 2>/dev/null)"
if [[ -n $wm ]]; then
    # Openbox runs its start-up command once it manages the screen.
    DISPLAY="$started" "$wm" --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
    manager=$!
    for ((t = 0; t < 1200; ++t)); do
        [[ -e "$work/wm-ready" ]] && break
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.05
    done
    [[ -e "$work/wm-ready" ]] || skip "$wm did not start: $(tail -n 3 "$work/wm.log" 2>/dev/null)"
fi
# Killed without a chance to clean up (a test timeout), we still take the server with us.
(
    while kill -0 $$ 2>/dev/null; do sleep 1; done
    # Never "kill 0": a pid left at 0 would signal our whole process group (ctest with it).
    for pid in "$manager" "$server"; do
        ((pid > 0)) && kill "$pid" 2>/dev/null
    done
) >/dev/null 2>&1 </dev/null &

DISPLAY="$started" "$@"
