#!/bin/bash
# The world's figures with the app as shipped, measured from outside: under Xvfb (1280x800x24, Mesa's software GL),
# the app pinned to one core, a fresh HOME with the first run's intro accepted and the small model ready (so
# nothing covers the world). Two runs of the same binary:
#   1. with the stand-in's call log: time to the first world frame (the first KessalReadFrame that filled the
#      frame, counted from the start of the process) and KessalTick calls per second over the idle window;
#   2. without it: the app's CPU (all its threads, /proc/<pid>/stat) and Xvfb's over the idle window, % of a core,
#      and the app's peak RSS (/usr/bin/time -v).
# Extra environment (e.g. QT_XCB_GL_INTEGRATION=none) is passed through to the app.
#
# usage: bench/world_idle_figures.sh <bin dir> [core] [idle from s] [idle to s] [screenshot.png at the end]
set -euo pipefail

bin_dir=$(realpath "$1")
core=${2:-0}
from=${3:-25}
to=${4:-45}
shot=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh_home() {
    local home=$work/home-$1
    mkdir -p "$home/Documents/zozizadivo"
    echo '{"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":true}' \
        >"$home/Documents/zozizadivo/onboarding_config.json"
    echo "$home"
}

# run <name> <with call log 0|1>: starts the app, waits until the idle window ends, stops it.
run() {
    local name=$1 log=$2 out=$work/$1
    mkdir -p "$out"
    local -a env=(HOME="$(fresh_home "$name")" ZZ_STANDIN_PREINSTALL=1)
    if [ "$log" = 1 ]; then
        env+=(ZZ_STANDIN_LOG="$out/calls.log")
    fi
    env "${env[@]}" xvfb-run -a -s "-screen 0 1280x800x24" \
        taskset -c "$core" /usr/bin/time -v -o "$out/time.txt" \
        sh -c "echo \$\$ >'$out/pid'; date +%s.%N >'$out/start'; exec '$bin_dir/zozizadivo'" >"$out/app.txt" 2>&1 &
    local runner=$!
    until [ -s "$out/start" ]; do sleep 0.01; done
    if [ "$log" = 1 ]; then
        # The log's times count from the library's load: note when its first line appears.
        until [ -s "$out/calls.log" ]; do sleep 0.01; done
        date +%s.%N >"$out/first-line"
    fi
    sleep "$(echo "$from - ($(date +%s.%N) - $(cat "$out/start"))" | bc)"
    local pid xvfb hz
    pid=$(cat "$out/pid")
    xvfb=$(pgrep -P "$runner" -x Xvfb)
    hz=$(getconf CLK_TCK)
    local app0 x0 app1 x1
    app0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    x0=$(awk '{print $14 + $15}' "/proc/$xvfb/stat")
    sleep "$((to - from))"
    app1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    x1=$(awk '{print $14 + $15}' "/proc/$xvfb/stat")
    if [ -n "$shot" ] && [ "$log" = 0 ]; then
        env $(tr '\0' '\n' <"/proc/$pid/environ" | grep -E '^(DISPLAY|XAUTHORITY)=') import -window root "$shot"
    fi
    kill "$pid"
    wait "$runner" || true
    echo "scale=1; ($app1 - $app0) * 100 / $hz / ($to - $from)" | bc >"$out/app-cpu"
    echo "scale=1; ($x1 - $x0) * 100 / $hz / ($to - $from)" | bc >"$out/xvfb-cpu"
}

run logged 1
log=$work/logged/calls.log
load_ms=$(head -1 "$log" | cut -d' ' -f1)
load_s=$(echo "$(cat "$work/logged/first-line") - $(cat "$work/logged/start") - $load_ms / 1000" | bc -l)
frame_ms=$(awk '$3 == "KessalReadFrame" && $NF ~ /^[1-9][0-9]*$/ {print $1; exit}' "$log")
ticks=$(awk -v a="$((from * 1000))" -v b="$((to * 1000))" -v l="$load_s" \
    '$3 == "KessalTick" { t = $1 + l * 1000; if (t >= a && t < b) n++ } END {print n + 0}' "$log")
printf 'first world frame: %.2f s after the start\n' "$(echo "$load_s + $frame_ms / 1000" | bc -l)"
echo "ticks/s over ${from}..${to} s: $(echo "scale=1; $ticks / ($to - $from)" | bc)"

run quiet 0
echo "idle CPU over ${from}..${to} s: app $(cat "$work/quiet/app-cpu") %, Xvfb $(cat "$work/quiet/xvfb-cpu") % of a core"
echo "peak RSS: $(awk -F': ' '/Maximum resident/ {printf "%.0f MB", $2 / 1024}' "$work/quiet/time.txt")"
