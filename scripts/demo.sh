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

# No display: a virtual one with a window manager and a tray, then screenshots.
shots="$build/demo-screenshots"
mkdir -p "$shots"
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
# -displayfd lets the server pick a free display number and write it into the file.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp \
    3>"$runtime/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do [ -s "$runtime/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$runtime/display")"
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 & pids+=($!)
sleep 1
for program in "${programs[@]}"; do
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 & pids+=($!)
done
sleep 8
/usr/bin/import -window root "$shots/desktop.png"
shoot() { # shoot NAME TITLE-PATTERN: raise the window, then take it alone
    local id
    id=$(xdotool search --name "$2" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] || return 0
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    sleep 1
    /usr/bin/import -window "$id" "$shots/$1.png" 2>/dev/null || true
}
shoot breaking-news "^Breaking News"
shoot manager "News Manager"
# Let the strip scroll several items into view before taking the bar.
sleep 15
shoot ticker-bar "^Veltrune Ticker v"
echo "No display: ran on the virtual display $DISPLAY; screenshots are in $shots"
ls "$shots"
