#!/usr/bin/env bash
# Demonstration without X-Plane or hardware: a simulated X-Plane (xplane-sim) with a few
# slowly moving values, a simulated gauge bus (bus-sim) with four units on a
# pseudo-terminal, a small configuration in a fresh directory, and the program started
# there. The start window counts down and starts the run by itself once xplane-sim has
# answered the version dataref. The run window shows airspeed, vertical speed, altitude,
# heading and volts moving; bus-sim prints once a second each unit's latest command values
# by the unit's name, and how many frames went on the bus. A second
# bus-sim is stand-alone I/O module 1: its switch A1 sets the landing lights, which LED A1
# shows; LED B1 lights above 1500 RPM. Flip the switch from another terminal with
#   echo "in 0 1" > DIR/iom-input      (and "in 0 0"; "an <channel> <reading>" moves a channel)
# A third bus-sim is the engine-cluster unit (engine RPM with its display, the left tank);
# its decoded frames are in DIR/ec-sim.log. Two simulated force-feedback yokes (bus-sim
# --yoke) are yoke 1 (master, centre mode, following its set-points) and yoke 2 (slave);
# their frames are in DIR/yoke1-sim.log and DIR/yoke2-sim.log.
#
#   bash tools/demo.sh [directory]        (default: a new /tmp/kavix-demo.XXXXXX)
#
# Environment: KAVIX_BUILD (build directory, default build-release), DEMO_XPLANE_PORT
# (49000), DEMO_LOCAL_PORT (49003), DEMO_SECONDS (stop after this many seconds; 0 or
# unset: run until the program is closed), DEMO_COUNT_MS (xplane-sim prints "sent N" and the
# gauge bus "frames N", their running totals, every this many milliseconds; unset: xplane-sim
# every ten seconds, the bus never). Headless: QT_QPA_PLATFORM=offscreen.
set -euo pipefail

if [[ "${1:-}" == "-h" || "${1:-}" == "--help" ]]; then
    sed -n '2,/^set -euo/p' "$0" | sed -e '/^set -euo/d' -e 's/^# \{0,1\}//'
    exit 0
fi

top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KAVIX_BUILD:-$top/build-release}"
xp_port="${DEMO_XPLANE_PORT:-49000}"
local_port="${DEMO_LOCAL_PORT:-49003}"
run_seconds="${DEMO_SECONDS:-0}"
counts=()
[[ -n "${DEMO_COUNT_MS:-}" ]] && counts=(--count-every "$DEMO_COUNT_MS")

if [[ ! -x "$build/kavix" || ! -x "$build/tools/xplane-sim" || ! -x "$build/tools/bus-sim" ]]; then
    echo "demo: building in $build"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVIX_TESTS=OFF >/dev/null
    cmake --build "$build" --target kavix xplane-sim bus-sim
fi

if [[ $# -ge 1 ]]; then
    dir="$1"
    mkdir -p "$dir"
    if [[ -n "$(ls -A "$dir")" ]]; then
        echo "demo: $dir is not empty; give a fresh directory" >&2
        exit 2
    fi
else
    dir="$(mktemp -d /tmp/kavix-demo.XXXXXX)"
fi
dir="$(cd "$dir" && pwd)"

children=()
cleanup() {
    local pid
    # The program first, while the simulated units still listen: it sends the yokes their
    # safe frames on its way out.
    if [[ -n "${kavix_pid:-}" ]]; then
        kill "$kavix_pid" 2>/dev/null || true
        wait "$kavix_pid" 2>/dev/null || true
    fi
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${children[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to 5 s for a file to have a first line.
first_line() {
    local i
    for ((i = 0; i < 100; i++)); do
        if [[ -s "$1" ]] && IFS= read -r line <"$1"; then
            printf '%s\n' "$line"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# The simulated gauge bus: airspeed (ID 1), engine RPM (2), fuel left/right (3), vertical
# speed (4), as in the configuration xplane-sim writes.
"$build/tools/bus-sim" --unit 1:1:1:1:Airspeed --unit "2:4:1:1:Engine RPM" --unit "3:3:1:1:Fuel left/right" \
    --unit "4:1:1:1:Vert speed" "${counts[@]}" >"$dir/bus-sim.log" 2>&1 &
children+=($!)
if ! pty="$(first_line "$dir/bus-sim.log")" || [[ "$pty" != /dev/* ]]; then
    echo "demo: bus-sim did not start:" >&2
    cat "$dir/bus-sim.log" >&2
    exit 1
fi

# The stand-alone I/O module, fed from a FIFO this script keeps open.
mkfifo "$dir/iom-input"
"$build/tools/bus-sim" --iom 1 <"$dir/iom-input" >"$dir/iom-sim.log" 2>&1 &
children+=($!)
exec 3>"$dir/iom-input"
if ! iom_pty="$(first_line "$dir/iom-sim.log")" || [[ "$iom_pty" != /dev/* ]]; then
    echo "demo: bus-sim --iom did not start:" >&2
    cat "$dir/iom-sim.log" >&2
    exit 1
fi

"$build/tools/xplane-sim" --write-demo-config "$dir" --port "$xp_port" --local-port "$local_port"
# The simulated engine cluster (port 3): RPM with its display and the left tank. It
# reports its version once; its decoded frames go to ec-sim.log.
"$build/tools/bus-sim" --engine-cluster --ec-version 23 --ec-reply once >"$dir/ec-sim.log" 2>&1 &
children+=($!)
if ! ec_pty="$(first_line "$dir/ec-sim.log")" || [[ "$ec_pty" != /dev/* ]]; then
    echo "demo: bus-sim --engine-cluster did not start:" >&2
    cat "$dir/ec-sim.log" >&2
    exit 1
fi

# The two yokes (ports 4 and 5); yoke 2 replies on a timer of its own.
"$build/tools/bus-sim" --yoke --follow 4 >"$dir/yoke1-sim.log" 2>&1 &
children+=($!)
"$build/tools/bus-sim" --yoke --every 40 >"$dir/yoke2-sim.log" 2>&1 &
children+=($!)
for n in 1 2; do
    if ! yoke_pty="$(first_line "$dir/yoke$n-sim.log")" || [[ "$yoke_pty" != /dev/* ]]; then
        echo "demo: bus-sim --yoke (yoke $n) did not start:" >&2
        cat "$dir/yoke$n-sim.log" >&2
        exit 1
    fi
    printf -v "yoke${n}_pty" '%s' "$yoke_pty"
done

printf '1,"%s"\r\n2,"%s"\r\n3,"%s"\r\n4,"%s"\r\n5,"%s"\r\n' "$pty" "$iom_pty" "$ec_pty" "$yoke1_pty" "$yoke2_pty" \
    >"$dir/ComPorts.cfn"
printf '%s\n' sim/version/xplane_internal_version=120012 \
    sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot=29.92 \
    sim/cockpit2/switches/navigation_lights_on=1 \
    "sim/cockpit2/electrical/bus_volts[0]=28" "sim/cockpit2/electrical/bus_volts[1]=27.5" >"$dir/xplane-values.txt"

"$build/tools/xplane-sim" --port "$xp_port" --values "$dir/xplane-values.txt" "${counts[@]}" \
    --sweep sim/cockpit2/gauges/indicators/airspeed_kts_pilot=40:160:20 \
    --sweep "sim/cockpit2/engine/indicators/engine_speed_rpm[0]=700:2500:30" \
    --sweep "sim/cockpit2/fuel/fuel_quantity[0]=80:20:60" \
    --sweep "sim/cockpit2/fuel/fuel_quantity[1]=20:80:45" \
    --sweep sim/cockpit2/gauges/indicators/vvi_fpm_pilot=-1500:1500:25 \
    --sweep sim/cockpit2/gauges/indicators/altitude_ft_pilot=1000:6000:120 \
    --sweep sim/cockpit2/gauges/indicators/heading_electric_deg_mag_pilot=0:359:90 \
    --sweep sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot=-5:8:20 \
    --sweep sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot=-25:25:30 \
    >"$dir/xplane-sim.log" 2>&1 &
children+=($!)
if ! first_line "$dir/xplane-sim.log" | grep -q '^listening'; then
    echo "demo: xplane-sim did not start (UDP port $xp_port in use? set DEMO_XPLANE_PORT):" >&2
    cat "$dir/xplane-sim.log" >&2
    exit 1
fi

echo "demo: directory $dir"
echo "demo: gauge bus on $pty, X-Plane on 127.0.0.1:$xp_port, program on UDP port $local_port"
echo "demo: the run starts by itself after the start window's countdown; frames on the bus follow"
echo "demo: engine cluster on $ec_pty (decoded frames in $dir/ec-sim.log)"
echo "demo: I/O module 1 on $iom_pty; switch it with  echo \"in 0 1\" > $dir/iom-input"
echo "demo: yoke 1 on $yoke1_pty, yoke 2 on $yoke2_pty (their frames in $dir/yoke1-sim.log and yoke2-sim.log)"
echo "demo: (datagrams X-Plane receives are in $dir/xplane-sim.log, module commands in $dir/iom-sim.log)"

# Frames on the simulated bus, as they arrive.
tail -n +2 -f "$dir/bus-sim.log" &
children+=($!)

cd "$dir"
"$build/kavix" &
kavix_pid=$!
children+=("$kavix_pid")
if [[ "$run_seconds" -gt 0 ]]; then
    for ((i = 0; i < run_seconds * 10; i++)); do
        kill -0 "$kavix_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$kavix_pid" 2>/dev/null; then
        echo "demo: $run_seconds s are up, stopping"
        exit 0
    fi
fi
status=0
wait "$kavix_pid" || status=$?
exit "$status"
