#!/usr/bin/env bash
# Scrolls the real Veltrune on a virtual 1920x1080 display with 50 and with 2000 current items at
# every speed, and prints frames drawn per second, pixels advanced per second, the ticker's and
# the X server's CPU (share of one core), the ticker's peak memory, and its wake-ups per second
# (voluntary and involuntary context switches of all its threads). At "Normal" it also measures
# the bar paused under the mouse, paused while a priority-1 item blinks under it, and in
# stand-by. The spread of the steps is how far the step (pixels moved from one frame to the
# next) strays from its mean at most: judder when it reaches a pixel.
# With FRAME_COST=1 it runs the ticker and the X server under callgrind instead and prints the
# instructions one frame costs each of them, and the ticker's by phase (see frame_cost below).
# Usage: scrollBench.sh [folder holding Veltrune]   (SECONDS_PER_RUN, default 6; BENCH_RUNS)
set -euo pipefail

bin=$(cd "${1:-$(dirname "$0")/../../build/bin}" && pwd)
seconds=${SECONDS_PER_RUN:-6}
warmup=3
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The X server, with a window manager and a notification area so that stand-by is offered.
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
exec 3>"$work/display"
cost=${FRAME_COST:-}
# Instructions are counted only between `callgrind_control -i on` and the dump.
callgrind=(valgrind --tool=callgrind --instr-atstart=no --compress-strings=no --compress-pos=no)
xvfb=(Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp)
[ -n "$cost" ] && xvfb=("${callgrind[@]}" --callgrind-out-file="$work/xserver.out" "${xvfb[@]}")
"${xvfb[@]}" 2>/dev/null &
xserver=$!
pids+=("$xserver")
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Context switches of every thread of a process; threads that ended meanwhile are not counted.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}'
}
now() { date +%s.%N; }

# A program folder with both settings files beside a copy of Veltrune, and one news folder; with
# "p1" as second argument its first item has priority 1, so that it blinks during the first pass.
make_network() {
    local items=$1 first=${2:-} dir=$work/net$1${2:-}
    [ -d "$dir" ] && return
    mkdir -p "$dir/program" "$dir/news" "$dir/config"
    cp "$bin/Veltrune" "$dir/program/"
    printf '[directories]\r\nconnection_name=Bench\r\ndir1Name=Office\r\n%s\r\n%s\r\n' \
        "dir1Path=$dir/news" "configuration=$dir/config" >"$dir/program/configServer.ini"
    # Current from a day ago until a year ahead of the clock the ticker runs on, whatever the day.
    local shown expires i
    shown=$(date -d '-1 day' +%Y%m%d%H%M%S000)
    expires=$(date -d '+1 year' '+%Y-%m-%d|%H:%M:%S:000')
    for i in $(seq 1 "$items"); do
        {
            printf '[info]\r\nnewsDate=2026-01-01|10:00:00:%03d\r\n' $((i % 1000))
            local priority=$((2 + i % 4))
            [ "$first" = p1 ] && [ "$i" = 1 ] && priority=1
            printf 'showDate=%s\r\npriority=%d\r\nsubmitterName=editor\r\n' "$shown" \
                "$priority"
            printf 'expiredDate=%s\r\npopup=no\r\n[message]\r\n' "$expires"
            printf 'text=News item number %d of the benchmark strip\r\nlink=\r\nencryption=0\r\n' \
                "$i"
        } >"$dir/news/20260101$(printf '%09d' "$i").txt"
    done
    printf '[info]\r\ndate=20260101120000000\r\n' >"$dir/news/lastupdate.txt"
}

# run ITEMS SPEED MODE: MODE is scrolling, paused (mouse over the bar), blinking (paused, with a
# priority-1 item blinking in the bar) or standby.
run() {
    local items=$1 speed=$2 mode=$3 first=
    [ "$mode" = blinking ] && first=p1
    local dir=$work/net$items$first
    make_network "$items" "$first"
    printf '[settings]\r\nspeed=%s\r\nlocation=top\r\nupdate_interval=3600\r\n' "$speed" \
        >"$dir/program/configTicker.ini"
    rm -rf "$dir/data" && mkdir -p "$dir/data"
    local stats=$dir/data/frames.txt
    xdotool mousemove 960 700
    QT_QPA_PLATFORM=xcb XDG_DATA_HOME=$dir/data VELTRUNE_FRAME_STATS=$stats \
        "$dir/program/Veltrune" >/dev/null 2>&1 &
    local pid=$!
    sleep "$warmup"
    case $mode in
    paused | blinking) xdotool mousemove 960 8 ;;
    standby)
        xdotool mousemove 960 8 click 3
        sleep 0.5
        xdotool key t
        sleep 0.3
        xdotool key Return
        sleep 0.3
        xdotool mousemove 960 700
        ;;
    esac
    sleep 1.2
    local line0 t0 c0 x0 w0 line1 t1 c1 x1 w1
    line0=$(tail -n1 "$stats"); t0=$(now); c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xserver")
    w0=$(switches "$pid")
    sleep "$seconds"
    w1=$(switches "$pid")
    line1=$(tail -n1 "$stats"); t1=$(now); c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xserver")
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || true
    # The smallest and largest step of the lines written after the first one measured.
    local steps
    steps=$(awk -v from="${line0%% *}" -v to="${line1%% *}" '$1 > from && $1 <= to && NF >= 6 {
            if (!n++ || $5 < lo) lo = $5; if (n == 1 || $6 > hi) hi = $6 }
        END { print (n ? lo " " hi : "0 0") }' "$stats")
    awk -v l0="$line0" -v l1="$line1" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" \
        -v x0="$x0" -v x1="$x1" -v hz="$hz" -v hwm="$hwm" -v items="$items" -v speed="$speed" \
        -v mode="$mode" -v w0="$w0" -v w1="$w1" -v steps="$steps" 'BEGIN {
            split(l0, a, " "); split(l1, b, " "); split(steps, st, " ");
            ms = b[1] - a[1]; wall = t1 - t0;
            delay["slow"] = 40; delay["medium"] = 10; delay["fast"] = 5; delay["ultra"] = 0;
            # An idle bar writes no line: the same line at both ends means nothing moved.
            fps = ms > 0 ? (b[2] - a[2]) * 1000 / ms : 0; wakes = (w1 - w0) / wall;
            frames = b[2] - a[2]; mean = frames > 0 ? (b[3] - a[3]) / frames : 0;
            spread = mean - st[1] > st[2] - mean ? mean - st[1] : st[2] - mean;
            printf "%5d %-7s %-9s %8.1f %10.1f %9.0f %9.2f %9.2f %8.1f %8.1f %9s %7s\n", items,
                speed, mode, fps, (ms > 0 ? (b[3] - a[3]) * 1000 / ms : 0),
                (mode == "scrolling" ? 1000 / (delay[speed] + 1) : 0),
                100 * (c1 - c0) / hz / wall, 100 * (x1 - x0) / hz / wall, hwm / 1024, wakes,
                (fps > 0.5 ? sprintf("%.2f", wakes / fps) : "-"),
                (mode == "scrolling" ? sprintf("%.2f", spread) : "-") }'
}

# Inclusive instructions and calls of the functions whose names begin with the patterns given,
# from a callgrind file written with uncompressed names: "NAME INSTRUCTIONS CALLS" a line, and
# "total INSTRUCTIONS 0".
inclusive() {
    local file=$1
    shift
    awk -v names="$*" 'BEGIN { n = split(names, want, " ") }
        /^cfn=/ { callee = substr($0, 5); next }
        /^calls=/ { split(substr($0, 7), c, " "); pending = c[1]; next }
        pending != "" && /^[0-9+-]/ {
            for (i = 1; i <= n; i++)
                if (index(callee, want[i] "(") == 1) { incl[i] += $2; calls[i] += pending }
            pending = ""; next }
        /^(summary|totals):/ { total = $2 }
        END { for (i = 1; i <= n; i++) print want[i], incl[i] + 0, calls[i] + 0
              print "total", total + 0, 0 }' "$file"
}

# frame_cost ITEMS SPEED: the ticker and the X server under callgrind, counted over
# SECONDS_PER_RUN seconds of scrolling after the warm-up; instructions per frame drawn, of the
# whole ticker and by phase: the event loop and timers (all but the frame clock's wake-ups), the
# move ticks, the frame itself (moving the shown pixels, painting the columns that changed,
# flushing them to the X server, the rest of Qt's repaint) and drawing the items ahead.
frame_cost() {
    local items=$1 speed=$2 dir=$work/net$1
    make_network "$items"
    printf '[settings]\r\nspeed=%s\r\nlocation=top\r\nupdate_interval=3600\r\n' "$speed" \
        >"$dir/program/configTicker.ini"
    rm -rf "$dir/data" && mkdir -p "$dir/data"
    local out=$work/ticker.$items.$speed.out
    xdotool mousemove 960 700
    QT_QPA_PLATFORM=xcb XDG_DATA_HOME=$dir/data VELTRUNE_FRAME_STATS=$dir/data/frames.txt \
        "${callgrind[@]}" --callgrind-out-file="$out" "$dir/program/Veltrune" >/dev/null 2>&1 &
    local pid=$!
    sleep $((warmup * 4))
    rm -f "$out".* "$work"/xserver.out.*
    callgrind_control -z "$pid" >/dev/null 2>&1; callgrind_control -z "$xserver" >/dev/null 2>&1
    callgrind_control -i on "$pid" >/dev/null 2>&1; callgrind_control -i on "$xserver" >/dev/null 2>&1
    sleep "$seconds"
    callgrind_control -d "$pid" >/dev/null 2>&1; callgrind_control -d "$xserver" >/dev/null 2>&1
    callgrind_control -i off "$pid" >/dev/null 2>&1; callgrind_control -i off "$xserver" >/dev/null 2>&1
    kill -TERM "$pid"
    wait "$pid" || true
    # CALLGRIND_KEEP=DIR keeps the files for callgrind_annotate.
    [ -n "${CALLGRIND_KEEP:-}" ] && cp "$out".* "$CALLGRIND_KEEP/ticker.$items.$speed.out" &&
        cp "$(ls "$work"/xserver.out.* | head -n1)" "$CALLGRIND_KEEP/xserver.$items.$speed.out"
    local phases xtotal
    phases=$(inclusive "$(ls "$out".* | head -n1)" veltrune::ticker::BarFrames::Paint \
        veltrune::ticker::FrameClock::Wake veltrune::ticker::ScrollPacer::RunDue \
        veltrune::ticker::BarFrames::DrawFrame QWidget::scroll QBackingStore::flush \
        veltrune::ticker::StripPainter::PrepareAhead | awk '{print $2, $3}' | tr '\n' ' ')
    xtotal=$(inclusive "$(ls "$work"/xserver.out.* | head -n1)" | awk '{print $2}')
    awk -v p="$phases" -v x="$xtotal" -v s="$seconds" -v items="$items" -v speed="$speed" 'BEGIN {
        split(p, v, " "); f = v[2]; if (f == 0) f = 1
        paint = v[1]; wake = v[3]; wakes = v[4]; ticks = v[5]; frame = v[7]; scroll = v[9]
        flush = v[11]; ahead = v[13]; total = v[15]
        printf "%5d %-7s %6.1f %7.2f %9.0f %8.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %9.0f\n",
            items, speed, f / s, wakes / f, total / f, (total - wake) / f, ticks / f, scroll / f,
            paint / f, flush / f, (frame - scroll - paint - flush - ahead) / f, ahead / f, x / f }'
}

if [ -n "$cost" ]; then
    printf 'Instructions per frame drawn (frames/s and wake-ups are slowed by callgrind)\n'
    printf '%5s %-7s %6s %7s %9s %8s %7s %7s %7s %7s %7s %7s %9s\n' items speed frames/s \
        wk/frame ticker "loop" ticks scroll paint flush "qt rest" ahead "X server"
    for r in ${BENCH_RUNS:-50:medium 50:ultra}; do
        IFS=: read -r items speed _ <<<"$r"
        frame_cost "$items" "$speed"
    done
    exit 0
fi
printf '%5s %-7s %-9s %8s %10s %9s %9s %9s %8s %8s %9s %7s\n' items speed mode frames/s \
    pixels/s "table px/s" "ticker%" "X%" "peak MB" "wakes/s" "wk/frame" "spread"
# BENCH_RUNS="50:medium:blinking 50:ultra:scrolling" measures only the runs it names.
if [ -n "${BENCH_RUNS:-}" ]; then
    for r in $BENCH_RUNS; do
        IFS=: read -r items speed mode <<<"$r"
        run "$items" "$speed" "$mode"
    done
    exit 0
fi
for items in 50 2000; do
    for speed in slow medium fast ultra; do
        run "$items" "$speed" scrolling
    done
    run "$items" medium paused
    run "$items" medium blinking
    run "$items" medium standby
done
