#!/usr/bin/env bash
# Builds and runs the suite with the process clock moved, in another time zone or under another
# locale, so that no test depends on today's date, the zone or the language.
# Usage: test-moved.sh [--clock WHEN] [--zone ZONE] [--locale LOCALE]
#   --clock WHEN   a date `date -d` reads ("2100-01-01", "+3 years", "2027-10-31 00:58 UTC");
#                  the clock starts there and runs on (libfaketime, a relative offset)
#   --zone ZONE    a tz database name, such as Europe/Berlin
#   --locale NAME  such as tr_TR.UTF-8 (install-deps.sh generates tr_TR and de_DE)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

clock="" zone="" locale=""
while (($#)); do
    case $1 in
    --clock) clock=$2 ;;
    --zone) zone=$2 ;;
    --locale) locale=$2 ;;
    *) echo "usage: $0 [--clock WHEN] [--zone ZONE] [--locale LOCALE]" >&2 && exit 2 ;;
    esac
    shift 2
done

# Tests that cannot run on a moved clock: the kernel stamps file times with the real clock, and
# these compare such times with the process's clock (or wait on a clock that libfaketime moves).
real_clock_only=(
    manager_saveLeftovers     # a temporary's age: its file time against now
    ticker_cacheMirror        # the same, for the cache's abandoned temporaries
    ticker_newsCollection     # a server file's time against now, to trust or distrust its clock
    ticker_folderSyncShare    # the same, on a FUSE share
    tools_checkProgram        # reports a server clock far off: file times against now
    ticker_openLinkThread     # QThread::wait with a deadline, which libfaketime's timed waits break
)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"

environment=()
exclude=()
if [ -n "$clock" ]; then
    offset=$(($(date -d "$clock" +%s) - $(date +%s)))
    library=$(dpkg -L libfaketime | grep -m1 '/libfaketime\.so\.1$')
    # The monotonic clock stays real, or every timer misbehaves; man's system call filter would
    # stop the library.
    environment+=(LD_PRELOAD="$library" FAKETIME="+$offset" FAKETIME_DONT_FAKE_MONOTONIC=1
        MAN_DISABLE_SECCOMP=1)
    exclude=(-E "^($(IFS='|' && echo "${real_clock_only[*]}"))\$")
    echo "clock moved to $(date -d "@$(($(date +%s) + offset))"), without: ${real_clock_only[*]}"
fi
[ -z "$zone" ] || environment+=(TZ="$zone")
[ -z "$locale" ] || environment+=(LANG="$locale" LC_ALL="$locale" LANGUAGE="${locale%%.*}")
env "${environment[@]}" ctest --output-on-failure -j2 --timeout 600 "${exclude[@]}"
