#!/bin/bash
# The world's figures with the app as shipped, measured from outside: under Xvfb (1280x800x24, Mesa's software GL),
# the app pinned to one core, a fresh HOME with the first run's intro accepted and the small model ready (so
# nothing covers the world).
#   1. One run with the stand-in's call log: time to the first world frame (the first KessalReadFrame that filled
#      the frame, counted from the start of the process) and KessalTick calls per second over the idle window.
#   2. Then, `runs` times: the app without the log and the anchor, a plain QRasterWindow of the app's window size
#      showing a moving picture redrawn whole on the world's 16 ms frame timer (plain_window_idle), started side by
#      side on the same core. Over the idle window they take turns of `turn` seconds, the other one stopped (SIGSTOP),
#      each turn measured after a settling second, until each has been measured as long as the idle window: the
#      machine's drift over the window falls on both alike. Printed: the app's CPU (all its threads,
#      /proc/<pid>/stat) and Xvfb's, % of a core, its peak RSS (/usr/bin/time -v), the anchor's CPU, and the app's
#      over the anchor's, the ratio.
# Extra environment (e.g. QT_XCB_GL_INTEGRATION=none) is passed through to the app.
#
# usage: bench/world_idle_figures.sh <bin dir> [core] [idle from s] [idle to s] [screenshot.png at the end] [runs]
#        [turn s]
set -euo pipefail

bin_dir=$(realpath "$1")
core=${2:-0}
from=${3:-25}
to=${4:-45}
shot=${5:-}
runs=${6:-5}
turn=${7:-5}
work=$(mktemp -d)
# A run cut short leaves no process behind, stopped or not.
cleanup() {
    local pid
    for pid in $(cat "$work"/*/pid "$work"/*/anchor-pid 2>/dev/null); do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fresh_home() {
    local home=$work/home-$1
    mkdir -p "$home/Documents/zozizadivo"
    echo '{"ai_risk_disclaimer_accepted":true,"hatch_intro_seen":true}' \
        >"$home/Documents/zozizadivo/onboarding_config.json"
    echo "$home"
}

# ticks <pid>: the CPU time the process has used (all its threads), in clock ticks.
ticks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
}

# run <name> <with call log 0|1>: starts the app and waits until the idle window begins. With the log, it waits until
# the window ends; without, it starts the anchor beside the app and the two take turns over the idle window (the
# CPU figures in <name>/). Then it stops them.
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
    local anchor_runner anchor
    if [ "$log" = 1 ]; then
        # The log's times count from the library's load: note when its first line appears.
        until [ -s "$out/calls.log" ]; do sleep 0.01; done
        date +%s.%N >"$out/first-line"
    else
        xvfb-run -a -s "-screen 0 1280x800x24" taskset -c "$core" \
            sh -c "echo \$\$ >'$out/anchor-pid'; exec '$bin_dir/plain_window_idle' $width $height" \
            >"$out/anchor.txt" 2>&1 &
        anchor_runner=$!
        until [ -s "$out/anchor-pid" ]; do sleep 0.01; done
        anchor=$(cat "$out/anchor-pid")
    fi
    sleep "$(echo "$from - ($(date +%s.%N) - $(cat "$out/start"))" | bc)"
    local pid xvfb
    pid=$(cat "$out/pid")
    xvfb=$(pgrep -P "$runner" -x Xvfb)
    if [ "$log" = 1 ]; then
        sleep "$((to - from))"
    else
        local hz measured=0 app_ticks=0 x_ticks=0 anchor_ticks=0 a0 x0 b0
        hz=$(getconf CLK_TCK)
        kill -STOP "$anchor"
        while [ "$measured" -lt "$((to - from))" ]; do
            sleep 1
            a0=$(ticks "$pid")
            x0=$(ticks "$xvfb")
            sleep "$turn"
            app_ticks=$((app_ticks + $(ticks "$pid") - a0))
            x_ticks=$((x_ticks + $(ticks "$xvfb") - x0))
            kill -STOP "$pid"
            kill -CONT "$anchor"
            sleep 1
            b0=$(ticks "$anchor")
            sleep "$turn"
            anchor_ticks=$((anchor_ticks + $(ticks "$anchor") - b0))
            kill -STOP "$anchor"
            kill -CONT "$pid"
            measured=$((measured + turn))
        done
        echo "scale=1; $app_ticks * 100 / $hz / $measured" | bc >"$out/app-cpu"
        echo "scale=1; $x_ticks * 100 / $hz / $measured" | bc >"$out/xvfb-cpu"
        echo "scale=2; $anchor_ticks * 100 / $hz / $measured" | bc >"$out/anchor-cpu"
    fi
    local -a display
    mapfile -t display < <(tr '\0' '\n' <"/proc/$pid/environ" | grep -E '^(DISPLAY|XAUTHORITY)=')
    if [ -n "$shot" ] && [ "$log" = 0 ]; then
        env "${display[@]}" import -window root "$shot"
    fi
    # The largest window the app shows: its main window.
    env "${display[@]}" xwininfo -root -children | awk '$1 ~ /^0x/ { for (i = 1; i < NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) print $i }' |
        awk -F'[x+]' '{ print $1 * $2, $1, $2 }' | sort -n | tail -1 | awk '{ print $2, $3 }' >"$out/window"
    kill "$pid"
    wait "$runner" || true
    if [ "$log" = 0 ]; then
        kill -CONT "$anchor"
        kill "$anchor"
        wait "$anchor_runner" || true
    fi
}

width=1200
height=720
run logged 1
log=$work/logged/calls.log
load_ms=$(head -1 "$log" | cut -d' ' -f1)
load_s=$(echo "$(cat "$work/logged/first-line") - $(cat "$work/logged/start") - $load_ms / 1000" | bc -l)
frame_ms=$(awk '$3 == "KessalReadFrame" && $NF ~ /^[1-9][0-9]*$/ {print $1; exit}' "$log")
ticks=$(awk -v a="$((from * 1000))" -v b="$((to * 1000))" -v l="$load_s" \
    '$3 == "KessalTick" { t = $1 + l * 1000; if (t >= a && t < b) n++ } END {print n + 0}' "$log")
printf 'first world frame: %.2f s after the start\n' "$(echo "$load_s + $frame_ms / 1000" | bc -l)"
echo "ticks/s over ${from}..${to} s: $(echo "scale=1; $ticks / ($to - $from)" | bc)"

# min / median / max of the numbers on stdin
spread() {
    sort -g | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

read -r width height <"$work/logged/window" || true
width=${width:-1200}
height=${height:-720}
echo "window: ${width}x${height}; core $core; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do
    run "quiet-$i" 0
    app=$(cat "$work/quiet-$i/app-cpu")
    plain=$(cat "$work/quiet-$i/anchor-cpu")
    ratio=$(echo "scale=2; $app / $plain" | bc)
    echo "$app" >>"$work/apps"
    echo "$plain" >>"$work/plains"
    echo "$ratio" >>"$work/ratios"
    echo "run $i: idle world $app %, Xvfb $(cat "$work/quiet-$i/xvfb-cpu") %; plain window $plain % of a core;" \
        "ratio $ratio; peak RSS $(awk -F': ' '/Maximum resident/ {printf "%.0f MB", $2 / 1024}' "$work/quiet-$i/time.txt");" \
        "load $(cut -d' ' -f1 /proc/loadavg)"
done
echo "idle world over ${from}..${to} s (min / median / max of $runs): $(spread <"$work/apps") % of a core"
echo "plain window, same size, same core, 16 ms frames, in turns with the app: $(spread <"$work/plains") % of a core"
echo "ratio (idle world / plain window, each run): $(spread <"$work/ratios")"
