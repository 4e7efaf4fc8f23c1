#!/usr/bin/env bash
# Runs scripts of this tree on Debian 13 (Qt 6.8): in a folder made by debootstrap from the
# archive this machine's apt uses, entered with chroot, with /proc, /sys and /dev bound
# recursively (so that /dev/shm is a real tmpfs and /dev/pts comes along) and the tree bound
# read-only at /veltrune. Every mount is undone at the end, whatever happens.
# Usage, as root: test-debian13.sh [SCRIPT...]   (default: scripts/test.sh, the README's test
# command); SCRIPT is a path in the tree, such as scripts/package-test.sh.
# The folder is DEBIAN13_ROOT, by default ${TMPDIR:-/var/tmp}/veltrune-debian13; it is kept for
# the next run (delete it to start afresh). The builds inside go to its /build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${DEBIAN13_ROOT:-${TMPDIR:-/var/tmp}/veltrune-debian13}
scripts=("$@")
((${#scripts[@]})) || scripts=(scripts/test.sh)

[ "$(id -u)" -eq 0 ] || { echo "test-debian13: run it as root (debootstrap, mount, chroot)" >&2; exit 1; }
for script in "${scripts[@]}"; do
    [ -x "$root/$script" ] || { echo "test-debian13: no script $script in the tree" >&2; exit 2; }
done
command -v debootstrap >/dev/null || "$root/scripts/install-deps.sh" debootstrap
mkdir -p "$dir"
dir=$(realpath "$dir") # as /proc/PID/root names it

# --- The folder: made once, then kept. A folder that debootstrap did not finish is made again.
if [ ! -e "$dir/.veltrune-debootstrapped" ]; then
    # The Debian archive that apt reads here: debootstrap reaches Debian 13 the same way.
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        awk '$2 !~ /-/ && $1 ~ /\/debian\/?$/ { print $1; exit }')
    mirror=${mirror:-http://deb.debian.org/debian/}
    echo "test-debian13: debootstrap --variant=minbase trixie $dir $mirror"
    find "$dir" -mindepth 1 -delete
    started=$SECONDS
    debootstrap --variant=minbase trixie "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 ||
        { tail -20 "$dir.debootstrap.log" >&2; exit 1; }
    echo "test-debian13: debootstrap took $((SECONDS - started)) s"
    # What a booted system has and minbase does not: the host names, the mount table where
    # fusermount3 looks, and a machine id for the session buses of the tests.
    printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$dir/etc/hosts"
    ln -sf ../proc/self/mounts "$dir/etc/mtab"
    tr -d '-' </proc/sys/kernel/random/uuid >"$dir/etc/machine-id"
    touch "$dir/.veltrune-debootstrapped"
fi
cp /etc/resolv.conf "$dir/etc/resolv.conf"

# --- Mounts, undone at the end whatever happens. Each recursive bind is made a slave, so that
# unmounting it here never unmounts the host's own submounts (/dev/pts, /dev/shm) with it.
mounted=()
cleanup() {
    local status=$? pid target
    # Whatever still runs inside the folder was started by this script: end it by its id, so
    # that the mounts can go.
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$dir" ] && kill -KILL "$pid" 2>/dev/null
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        target=${mounted[i]}
        umount -R "$target" 2>/dev/null || umount -R -l "$target" ||
            echo "test-debian13: could not unmount $target" >&2
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bind() { # <host folder> <folder inside> [ro]
    mkdir -p "$dir$2"
    mount --rbind "$1" "$dir$2"
    mounted+=("$dir$2")
    mount --make-rslave "$dir$2"
    [ "${3:-}" != ro ] || mount -o remount,bind,ro "$dir$2"
}
bind /proc /proc
bind /sys /sys
bind /dev /dev
# --rbind of /dev brings /dev/pts along; bound on its own as well should the host have none.
mountpoint -q "$dir/dev/pts" || bind /dev/pts /dev/pts
bind "$root" /veltrune ro
mkdir -p "$dir/build"

# --- The scripts, in the plain environment of a login as root.
status=0
for script in "${scripts[@]}"; do
    echo "test-debian13: $script"
    started=$SECONDS
    chroot "$dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        BUILD_DIR=/build/test PACKAGE_BUILD_DIR=/build/package PACKAGE_TEST_DIR=/build/package-test \
        /bin/bash -c 'cd /veltrune && exec "$0"' "$script" || status=$?
    echo "test-debian13: $script ended with $status after $((SECONDS - started)) s"
    [ "$status" -eq 0 ] || break
done
exit "$status"
