#!/usr/bin/env bash
# Soak run: the demonstration of tools/demo.sh (simulated X-Plane answering the program's
# dataref subscriptions, its sweeping datarefs ten times a second each; four units on a
# simulated gauge bus) for a long time, with a busy process competing for the core the
# program runs on. Every interval it prints one line, its seconds the interval's end
# counted from when the program started:
#
#   seconds  sent  received  dropped  queued_B  frames  cpu%  rss_kB
#
# sent: datagrams the simulated X-Plane sent to the program so far (its own count);
# dropped: what the kernel dropped for the program's socket; queued_B: bytes waiting in it
# (/proc/net/udp); received = sent - dropped (less the few queued); frames: gauge frames
# the simulated bus units received so far (their own count; each follows a value that
# arrived); cpu%: the program's CPU over the interval; rss_kB: its resident memory. The
# two counts are at most a tenth of a second old. A reception that stops shows as
# received standing still while sent and dropped climb and queued stays full; the run
# then ends with status 1. Otherwise it ends with 0.
#
#   bash tools/soak.sh [seconds [interval]]      (whole seconds, interval 1 or more;
#                                                 default 1800 and 60)
#
# Environment: KAVIX_BUILD (default build-release), SOAK_BUSY=0 runs without the busy
# process, SOAK_LOCAL_PORT / SOAK_XPLANE_PORT (default 49013 / 49010).
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-1800}"
interval="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ && "$interval" =~ ^[0-9]+$ ]] || ((10#$interval < 1)); then
    echo "soak: want whole seconds and an interval of 1 s or more: soak.sh [seconds [interval]]" >&2
    exit 2
fi
seconds=$((10#$seconds))
interval=$((10#$interval))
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

DEMO_SECONDS=$((seconds + 30)) DEMO_COUNT_MS=100 DEMO_XPLANE_PORT="$xp_port" DEMO_LOCAL_PORT="$local_port" \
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
# A tool's latest running total ("sent N", "frames N"); nothing before its first. A line
# still being written has no newline yet, so tac joins it to the one before and neither matches.
latest() { { tac "$dir/$1" 2>/dev/null || true; } | grep -a -m 1 "^$2 [0-9]*\$" | awk '{print $2}' || true; }
# Microseconds since the epoch, whatever the locale's decimal mark.
now_us() { local t="$EPOCHREALTIME"; echo $((10#${t//[.,]/})); }

printf '%8s %9s %9s %9s %9s %8s %5s %8s\n' seconds sent received dropped queued_B frames cpu% rss_kB
start_us=$(now_us)
last_us=$start_us
last_cpu=$(cpu_ticks)
last_sent=0
last_received=0
stalled=0
for ((k = 1; ; k++)); do
    # Each line at its own point in time from the start: a late one does not put off the next.
    wait_us=$((start_us + k * interval * 1000000 - $(now_us)))
    if ((wait_us > 0)); then
        sleep "$((wait_us / 1000000)).$(printf '%06d' $((wait_us % 1000000)))"
    fi
    kill -0 "$kavix" 2>/dev/null || { echo "soak: the program ended" >&2; exit 1; }
    now=$((k * interval))
    t=$(now_us)
    c=$(cpu_ticks)
    read -r queued dropped < <(socket_state || echo "0 0")
    s="$(latest xplane-sim.log sent)"; s="${s:-0}"
    f="$(latest bus-sim.log frames)"; f="${f:-0}"
    received=$((s - dropped))
    printf '%8d %9d %9d %9d %9d %8d %5d %8d\n' "$now" "$s" "$received" "$dropped" "$queued" "$f" \
        $(((c - last_cpu) * 100 * 1000000 / hz / (t > last_us ? t - last_us : 1))) "$(rss_kb)"
    # Stood still: datagrams went out and none of them came in.
    if ((s > last_sent && received <= last_received)); then stalled=1; fi
    last_us=$t
    last_cpu=$c
    last_sent=$s
    last_received=$received
    ((now >= seconds)) && break
done
if [[ "$stalled" != 0 ]]; then
    echo "soak: reception stood still in at least one interval" >&2
    exit 1
fi
echo "soak: reception went on for the whole run"
