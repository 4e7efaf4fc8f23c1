#!/usr/bin/env bash
# The Debian package as an administrator meets it, on this machine (as root: it installs,
# upgrades and purges the package and adds a user for the while):
#   builds two packages, the second a higher version with a changed shipped default, and checks
#   both with lintian (no error, no warning) and desktop-file-validate;
#   installs the first and starts the ticker from the autostart entry's Exec as an ordinary user
#   on a virtual X display, checking that nothing is written under /usr or /etc meanwhile;
#   edits the administrator's configServer.ini with sed, upgrades with apt-get -y and no
#   terminal, and checks that the edit is kept and the new shipped default is in effect;
#   removes the package and shows that the autostart entry starts nothing any more; purges it
#   and shows /etc/veltrune gone.
# The packages are built in ./build-package-test (or the folder in PACKAGE_TEST_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${PACKAGE_TEST_DIR:-$root/build-package-test}
user=veltrune-pkgtest
autostart=/etc/xdg/autostart/veltrune.desktop

fail() {
    echo "package test: FAILED: $*" >&2
    exit 1
}
step() { echo "package test: $*"; }

[ "$(id -u)" -eq 0 ] || fail "run it as root: it installs and purges the package"
if dpkg-query -W -f='${Status}' veltrune 2>/dev/null | grep -q "ok installed" ||
    [ -e /etc/veltrune ] || id "$user" >/dev/null 2>&1; then
    fail "veltrune is installed here (or $user exists): this test would change it"
fi

"$root/scripts/install-deps.sh"
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -y -qq -o Dpkg::Use-Pty=0 "$@" </dev/null; }
for tool in lintian desktop-file-validate; do
    command -v "$tool" >/dev/null || apt_get install --no-install-recommends lintian desktop-file-utils
done

# --- Two packages: the second a higher version whose shipped default puts the bar on top.
mkdir -p "$work/defaults"
cp "$root/resources/config/configServer.ini" "$root/resources/config/configTicker.ini" \
    "$work/defaults/"
sed -i 's/^location=bottom/location=top/' "$work/defaults/configTicker.ini"
grep -q '^location=top' "$work/defaults/configTicker.ini" ||
    fail "the shipped configTicker.ini has no location=bottom to change"
build() { # <version suffix> <shipped defaults folder> <copy as>
    PACKAGE_BUILD_DIR="$work/build" "$root/scripts/package.sh" \
        -DVELTRUNE_VERSION_SUFFIX="$1" -DVELTRUNE_SHIPPED_CONFIG_DIR="$2" >/dev/null
    cp "$work"/build/veltrune_*"$1"*_*.deb "$work/$3"
}
step "building the packages"
build +test1 "$root/resources/config" first.deb
build +test2 "$work/defaults" second.deb
for deb in first.deb second.deb; do
    step "lintian $deb"
    status=0
    findings=$(lintian --fail-on error,warning "$work/$deb" 2>&1) || status=$?
    grep -v "running with root privileges" <<<"$findings" || true
    [ "$status" -eq 0 ] || fail "lintian on $deb"
done

# --- From here on the machine changes: undo it whatever happens.
# The processes started here, ended by their ids at the end (an id leaves the list once its
# process has been waited for, so that no other process ever gets the signal).
pids=()
forget() {
    local kept=() pid
    for pid in "${pids[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    pids=("${kept[@]}")
}
runtime=$(mktemp -d)
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if id "$user" >/dev/null 2>&1; then
        userdel -r "$user" 2>/dev/null || true
    fi
    if dpkg-query -W -f='${Status}' veltrune 2>/dev/null | grep -q "ok \(installed\|config\|unpacked\|half\)"; then
        apt_get purge veltrune >/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT

step "installing $(dpkg-deb -f "$work/first.deb" Version)"
apt_get install "$work/first.deb" >/dev/null
for entry in /usr/share/applications/{veltrune,veltrune-manager,drivemapper}.desktop "$autostart"; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
done
grep -q '^NoDisplay=true' "$autostart" && fail "the autostart entry is hidden from session settings"
program_dir=$(dirname "$(readlink -f /usr/bin/veltrune)")
for file in configServer.ini configTicker.ini mandatory/configTicker.ini; do
    admin=/etc/veltrune/$file
    [ -f "$admin" ] && [ ! -L "$admin" ] || fail "postinst did not make $admin"
    grep -q $'\r' "$admin" && fail "$admin has Windows line endings"
    grep -Evq '^[[:space:]]*(;.*|\[.*\])?[[:space:]]*$' "$admin" && fail "$admin sets a key"
    [ -f "$program_dir/${file#mandatory/}" ] && [ ! -L "$program_dir/${file#mandatory/}" ] ||
        fail "no shipped $file beside the programs"
done
dpkg-query -W -f='${Conffiles}\n' veltrune | grep -q /etc/veltrune && fail "/etc/veltrune holds conffiles"

# --- An ordinary user's session: a virtual X display with a window manager, the ticker
# started as the autostart entry says.
useradd --create-home --shell /bin/sh "$user"
uid=$(id -u "$user")
gid=$(id -g "$user")
chown "$user:" "$runtime"
chmod 0700 "$runtime"
# as_user_exec [NAME=VALUE]... COMMAND...: becomes COMMAND run as the user, in the plain
# environment of a login (in the background, the command itself is $!); as_user runs it.
as_user_exec() {
    exec env -i HOME="/home/$user" USER="$user" LOGNAME="$user" LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" \
        setpriv --reuid="$uid" --regid="$gid" --init-groups -- env "$@"
}
as_user() { (as_user_exec "$@"); }
# The programs' version is the package's without the Debian release it was built for (+deb13).
for command in veltrune veltrune-manager drivemapper; do
    version=$(dpkg-deb -f "$work/first.deb" Version)
    expected="$command ${version%+deb*}"
    [ "$(as_user sh -c "$command --version")" = "$expected" ] || fail "$command --version"
done

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null)
pids+=($!)
read -r -t 10 number <&3 || fail "Xvfb did not start"
display=:$number
as_user_exec DISPLAY="$display" openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_WORKAREA 2>/dev/null | grep -q CARDINAL && break
    sleep 0.1
done

exec_line=$(sed -n 's/^Exec=//p' "$autostart")
# Starts the ticker as the session would and prints the bar's window id once it is docked.
start_ticker() { # <log file>
    as_user_exec DISPLAY="$display" sh -c "exec $exec_line" >"$1" 2>&1 &
    ticker=$!
    pids+=("$ticker")
    for _ in $(seq 200); do
        bar=$(DISPLAY=$display xdotool search --onlyvisible --name '^Veltrune Ticker v\.' \
            2>/dev/null | head -1) && [ -n "$bar" ] && return 0
        sleep 0.1
    done
    cat "$1" >&2
    fail "no bar appeared"
}
# Ends the ticker as a session's end does, with SIGTERM; it must still be running and end cleanly.
stop_ticker() { # <log file>
    local status=0
    kill "$ticker" 2>/dev/null || { cat "$1" >&2; fail "the ticker ended by itself"; }
    wait "$ticker" || status=$?
    forget "$ticker"
    [ "$status" -eq 0 ] || { cat "$1" >&2; fail "the ticker ended with $status on SIGTERM"; }
}
# The edge the bar is docked at, once it has settled there.
bar_edge() {
    local height y h
    height=$(DISPLAY=$display xwininfo -root | sed -n 's/^  Height: //p')
    for _ in $(seq 100); do
        y=$(DISPLAY=$display xwininfo -id "$bar" | sed -n 's/^  Absolute upper-left Y: *//p')
        h=$(DISPLAY=$display xwininfo -id "$bar" | sed -n 's/^  Height: //p')
        [ "$y" -eq 0 ] && { echo top; return; }
        [ $((y + h)) -eq "$height" ] && { echo bottom; return; }
        sleep 0.1
    done
    echo "y=$y height=$h"
}

stamp=$runtime/stamp
touch "$stamp"
step "starting the ticker as $user: $exec_line"
start_ticker "$runtime/first.log"
[ "$(bar_edge)" = bottom ] || fail "the bar is not at the shipped default edge, bottom"
class=$(sed -n 's/^StartupWMClass=//p' "$autostart")
DISPLAY=$display xprop -id "$bar" WM_CLASS | grep -q "\"$class\"\$" ||
    fail "the bar's WM_CLASS does not match StartupWMClass=$class"
sleep 5
stop_ticker "$runtime/first.log"
written=$(find /usr /etc -xdev -newer "$stamp" 2>/dev/null || true)
[ -z "$written" ] || fail "written under /usr or /etc while the ticker ran: $written"
[ -d "/home/$user/.local/share/Veltrune Ticker/News" ] || fail "no news cache in the user's home"

# --- The administrator's edit, then an unattended upgrade.
sed -i 's|^;dir2Name=.*|dir2Name=Packaging Test|' /etc/veltrune/configServer.ini
grep -qx 'dir2Name=Packaging Test' /etc/veltrune/configServer.ini || fail "sed matched no key"
before=$(md5sum /etc/veltrune/configServer.ini /etc/veltrune/configTicker.ini \
    /etc/veltrune/mandatory/configTicker.ini)
step "upgrading to $(dpkg-deb -f "$work/second.deb" Version) with apt-get -y"
apt_get install "$work/second.deb" >/dev/null || fail "apt-get -y stopped the upgrade"
[ "$(dpkg-query -W -f='${Version} ${Status}' veltrune)" = \
    "$(dpkg-deb -f "$work/second.deb" Version) install ok installed" ] || fail "upgrade not done"
[ "$(md5sum /etc/veltrune/configServer.ini /etc/veltrune/configTicker.ini \
    /etc/veltrune/mandatory/configTicker.ini)" = "$before" ] || fail "the upgrade changed /etc/veltrune"
find /etc/veltrune -name '*.dpkg-*' | grep -q . && fail "the upgrade left dpkg copies in /etc/veltrune"
start_ticker "$runtime/second.log"
[ "$(bar_edge)" = top ] || fail "the new shipped default (bar on top) is not in effect"
stop_ticker "$runtime/second.log"

# --- Removed: the entry stays (a conffile) and starts nothing; purged: nothing stays.
step "removing"
apt_get remove veltrune >/dev/null
[ -f "$autostart" ] || fail "the autostart entry went with remove (a conffile stays until purge)"
tryexec=$(sed -n 's/^TryExec=//p' "$autostart")
[ -n "$tryexec" ] || fail "the autostart entry has no TryExec"
if as_user sh -c "command -v '$tryexec'" >/dev/null; then
    fail "TryExec=$tryexec is still found: sessions would start it"
fi
step "after remove the autostart entry starts nothing: TryExec=$tryexec is not there"
[ -f /etc/veltrune/configServer.ini ] || fail "remove took the administrator's settings"
step "purging"
apt_get purge veltrune >/dev/null
[ ! -e /etc/veltrune ] || fail "/etc/veltrune is still there after purge"
[ ! -e "$autostart" ] || fail "the autostart entry is still there after purge"
[ ! -e "$program_dir" ] || fail "$program_dir is still there after purge"
step "passed"
