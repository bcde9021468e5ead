#!/usr/bin/env bash
# tools/soak.sh at a one-second interval for a few seconds, without the busy process: a line
# for each second in turn, the sent and frames columns what the simulated X-Plane and the
# simulated bus units counted themselves, and status 0 when reception went on.
#   bash soak-test.sh BUILD_DIR      (the directory with kavix and tools/)
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
seconds=10

fail() {
    echo "FAIL: $*" >&2
    printf '%s\n' "$out" >&2
    exit 1
}

# Two UDP ports nobody listens on.
used="$(awk 'NR > 1 {split($2, a, ":"); print a[2]}' /proc/net/udp /proc/net/udp6 2>/dev/null || true)"
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 30000))
        grep -qix "$(printf '%04X' "$p")" <<<"$used" || { echo "$p"; return; }
    done
}
xp_port="$(free_port)"
local_port="$(free_port)"
while [[ "$local_port" == "$xp_port" ]]; do local_port="$(free_port)"; done

status=0
out="$(SOAK_BUSY=0 SOAK_XPLANE_PORT="$xp_port" SOAK_LOCAL_PORT="$local_port" KAVIX_BUILD="$build" \
    bash "$top/tools/soak.sh" "$seconds" 1 2>&1)" || status=$?
dir="$(sed -n 's/^soak: .*; files in \(.*\)$/\1/p' <<<"$out")"
[[ -n "$dir" && -d "$dir" ]] || fail "no files directory"
trap 'rm -rf "$dir" "$dir.demo.log"' EXIT

[[ "$status" == 0 ]] || fail "status $status"
rows="$(awk 'NF == 8 && $1 ~ /^[0-9]+$/' <<<"$out")"
[[ "$(awk '{print $1}' <<<"$rows")" == "$(seq 1 "$seconds")" ]] || fail "not one line per second, 1 to $seconds"

# Every count shown is one the tool printed, and they never go back.
sim_sent="$(grep -a '^sent [0-9]*$' "$dir/xplane-sim.log" | awk '{print $2}')"
bus_frames="$(grep -a '^frames [0-9]*$' "$dir/bus-sim.log" | awk '{print $2}')"
last_sent=0
last_frames=0
while read -r _ sent _ _ _ frames _ _; do
    grep -qx "$sent" <<<"$sim_sent" || fail "sent $sent is no count of xplane-sim's"
    grep -qx "$frames" <<<"$bus_frames" || fail "frames $frames is no count of the bus units'"
    ((sent >= last_sent && frames >= last_frames)) || fail "a count went back"
    last_sent=$sent
    last_frames=$frames
done <<<"$rows"
((last_sent > 0)) || fail "nothing was sent"
((last_frames > 0)) || fail "no frame reached the bus"
echo "soak: OK"
