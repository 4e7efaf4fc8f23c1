#!/usr/bin/env bash
# Installs what is missing, builds, lays out the demo news network and starts the ticker and
# the manager on it. Without a display it runs them on a virtual X display and writes
# screenshots instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

bin="$build/bin"
"$bin/makeDemoNetwork" "$bin" "$build/demo-network"

programs=()
for program in Veltrune VeltruneTickerManager; do
    if [ -x "$bin/$program" ]; then
        programs+=("$bin/$program")
    else
        echo "$program is not built yet; skipping it."
    fi
done

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    for program in "${programs[@]}"; do
        "$program" &
    done
    echo "Started on $DISPLAY: ${programs[*]##*/}. Close them from their menus."
    wait
    exit 0
fi

# No display: a virtual one with a window manager and a tray, then screenshots. Each step waits
# for what it needs, up to a time limit, and says what did not come in time.
shots="$build/demo-screenshots"
mkdir -p "$shots"
rm -f "$shots"/{desktop,breaking-news,manager,ticker-bar}.png
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
pids=()
xserver=""
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # The X server this script started, and no other: another may be serving someone else.
    [ -z "$xserver" ] || kill "$xserver" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; after SECONDS, says that WHAT
# did not come and fails.
wait_for() {
    local seconds=$1 what=$2 deadline
    shift 2
    deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS > deadline)); then
            echo "demo: no $what after $seconds s" >&2
            return 1
        fi
        sleep 0.1
    done
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window "$1")" ]; }
window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
# bar_ends WINDOW: the colours of the bar's left and right ends, halfway down.
bar_ends() {
    local geometry width height
    geometry=$(xwininfo -id "$1")
    width=$(sed -n 's/^  Width: //p' <<<"$geometry")
    height=$(sed -n 's/^  Height: //p' <<<"$geometry")
    /usr/bin/import -window "$1" -crop "${width}x1+0+$((height / 2))" +repage \
        -format "%[pixel:p{0,0}] %[pixel:p{$((width - 1)),0}]" info:-
}
# The strip enters the empty bar from its right end.
news_entering() { # news_entering WINDOW
    local left right
    read -r left right <<<"$(bar_ends "$1")"
    [ "$left" != "$right" ]
}
news_at_left_end() { # news_at_left_end WINDOW EMPTY-COLOUR
    local left
    read -r left _ <<<"$(bar_ends "$1")"
    [ "$left" != "$2" ]
}

# -displayfd lets the server pick a free display number and write it into the file.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp \
    3>"$runtime/display" 2>/dev/null &
xserver=$!
wait_for 10 "display number from Xvfb" test -s "$runtime/display" || exit 1
export DISPLAY=":$(head -n1 "$runtime/display")"
wait_for 10 "answer from the X server on $DISPLAY" xdpyinfo || exit 1
openbox >/dev/null 2>&1 & pids+=($!)
wait_for 10 "window manager (openbox)" window_manager_running || exit 1
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 & pids+=($!)
wait_for 10 "tray (trayer's panel)" xdotool search --onlyvisible --class trayer || exit 1

# NAME:TITLE of each window to take alone: the pop-up of the demo's breaking news and the manager,
# then the bar.
windows=()
bar=""
for program in "${programs[@]}"; do
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 & pids+=($!)
    case ${program##*/} in
    Veltrune) windows+=("breaking-news:^Breaking News") bar="^Veltrune Ticker v" ;;
    VeltruneTickerManager) windows+=("manager:News Manager") ;;
    esac
done
missing=0
for title in ${bar:+"$bar"} "${windows[@]#*:}"; do
    wait_for 30 "window \"$title\"" shown "$title" || missing=1
done
if [ -n "$bar" ] && id=$(window "$bar") && [ -n "$id" ]; then
    # The screenshots wait until the news has crossed the bar to its left end, with several
    # items in view (at the default speed, some 20 s).
    if wait_for 30 "news entering the bar" news_entering "$id"; then
        read -r empty _ <<<"$(bar_ends "$id")"
        wait_for 60 "news at the left end of the bar" news_at_left_end "$id" "$empty" ||
            echo "demo: taking the screenshots as they are" >&2
    fi
    windows+=("ticker-bar:$bar")
fi
/usr/bin/import -window root "$shots/desktop.png"
shoot() { # shoot NAME TITLE-PATTERN: raise the window, then take it alone
    local id
    id=$(window "$2")
    [ -n "$id" ] || return 0
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    /usr/bin/import -window "$id" "$shots/$1.png" 2>/dev/null || true
    [ -s "$shots/$1.png" ] || { echo "demo: could not take $1.png" >&2; missing=1; }
}
for entry in "${windows[@]}"; do
    shoot "${entry%%:*}" "${entry#*:}"
done
echo "No display: ran on the virtual display $DISPLAY; screenshots are in $shots"
ls "$shots"
exit "$missing"
