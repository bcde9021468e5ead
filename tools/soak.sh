#!/usr/bin/env bash
# Soak run: the demonstration of tools/demo.sh (simulated X-Plane sending its five
# sweeping datarefs ten times a second each, 50 datagrams a second; four units on a
# simulated gauge bus) for a long time, with a busy process competing for the core the
# program runs on. Every interval it prints one line:
#
#   seconds  sent  received  dropped  queued_B  frames  cpu%  rss_kB
#
# sent: datagrams the simulated X-Plane sent to the program; dropped: what the kernel
# dropped for the program's socket; queued_B: bytes waiting in it (/proc/net/udp);
# received = sent - dropped (less the few queued); frames: gauge frames that reached the bus (each
# follows a value that arrived); cpu%: the program's CPU over the interval; rss_kB: its
# resident memory. A reception that stops shows as received standing still while
# dropped climbs and queued stays full; the run then ends with status 1.
#
#   bash tools/soak.sh [seconds [interval]]      (default 1800 and 60)
#
# Environment: KAVIX_BUILD (default build-release), SOAK_BUSY=0 runs without the busy
# process, SOAK_LOCAL_PORT / SOAK_XPLANE_PORT (default 49013 / 49010).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-1800}"
interval="${2:-60}"
local_port="${SOAK_LOCAL_PORT:-49013}"
xp_port="${SOAK_XPLANE_PORT:-49010}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
dir="$(mktemp -d /tmp/kavix-soak.XXXXXX)"

children=()
cleanup() {
    local pid
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${children[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

DEMO_SECONDS=$((seconds + 30)) DEMO_XPLANE_PORT="$xp_port" DEMO_LOCAL_PORT="$local_port" \
    bash "$top/tools/demo.sh" "$dir" >"$dir.demo.log" 2>&1 &
demo=$!
children+=("$demo")

# The program, once the demonstration has started it.
kavix=""
for ((i = 0; i < 600; i++)); do
    kavix="$(pgrep -P "$demo" -x kavix || true)"
    [[ -n "$kavix" ]] && break
    kill -0 "$demo" 2>/dev/null || { cat "$dir.demo.log" >&2; exit 1; }
    sleep 0.5
done
[[ -n "$kavix" ]] || { echo "soak: the program did not start" >&2; cat "$dir.demo.log" >&2; exit 1; }

if [[ "${SOAK_BUSY:-1}" != 0 ]]; then
    cpu="$(awk '{print $39}' "/proc/$kavix/stat")"
    taskset -a -pc "$cpu" "$kavix" >/dev/null
    taskset -c "$cpu" sh -c 'while :; do :; done' &
    children+=($!)
    echo "soak: program $kavix and a busy process share CPU $cpu"
fi
echo "soak: $seconds s, a line every $interval s; files in $dir"

hz="$(getconf CLK_TCK)"
port_hex="$(printf '%04X' "$local_port")"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$kavix/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$kavix/status"; }
# "queued_bytes dropped" of the program's socket. The queue is hexadecimal; the shell
# converts it, as Debian's default awk (mawk) has no strtonum.
socket_state() {
    local rx drops
    read -r rx drops < <(awk -v p=":$port_hex" '$2 ~ p"$" {split($5, q, ":"); print q[2], $NF; exit}' \
        /proc/net/udp) || return 1
    [[ "$rx" =~ ^[0-9A-Fa-f]+$ && "$drops" =~ ^[0-9]+$ ]] || return 1
    printf '%d %d\n' "$((16#$rx))" "$drops"
}
# Nothing yet (xplane-sim prints its first count after ten seconds) is 0 sent, not a
# failure that would end the run under set -e.
sent() { { grep -a '^sent ' "$dir/xplane-sim.log" 2>/dev/null || true; } | tail -n 1 | awk '{print $2}'; }
frames() { grep -ac 'ID' "$dir/bus-sim.log" 2>/dev/null || true; }

printf '%8s %9s %9s %9s %9s %8s %5s %8s\n' seconds sent received dropped queued_B frames cpu% rss_kB
start=$(date +%s)
last_cpu=$(cpu_ticks)
last_received=0
stalled=0
while :; do
    sleep "$interval"
    kill -0 "$kavix" 2>/dev/null || { echo "soak: the program ended" >&2; exit 1; }
    now=$(($(date +%s) - start))
    c=$(cpu_ticks)
    read -r queued dropped < <(socket_state || echo "0 0")
    s="$(sent)"; s="${s:-0}"
    received=$((s - dropped))
    printf '%8d %9d %9d %9d %9d %8d %5d %8d\n' "$now" "$s" "$received" "$dropped" "$queued" "$(frames)" \
        $(((c - last_cpu) * 100 / hz / interval)) "$(rss_kb)"
    if [[ "$received" -le "$last_received" && "$s" -gt 0 ]]; then stalled=1; fi
    last_cpu=$c
    last_received=$received
    [[ "$now" -ge "$seconds" ]] && break
done
if [[ "$stalled" != 0 ]]; then
    echo "soak: reception stood still in at least one interval" >&2
    exit 1
fi
echo "soak: reception went on for the whole run"
