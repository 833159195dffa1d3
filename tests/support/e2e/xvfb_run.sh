#!/usr/bin/env bash
# Runs one end-to-end test program under a virtual X server of its own.
#
# The server chooses a free display number itself and reports it once it accepts clients
# (-displayfd), so that the many tests ctest starts at once never race for one number, as
# picking a number before starting the server does.  Only a client holding this run's cookie
# may connect.
# Usage: xvfb_run.sh PROGRAM [ARGS...]
set -uo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/drafton-xvfb.XXXXXX") || exit 1
xpid=
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
[ ${#cookie} -eq 32 ] || exit 1
# The server loads every cookie of the file whatever its display; the client looks its own up
# by number, added below once the number is known.
xauth -q -f "$dir/auth" add :0 . "$cookie" 2>/dev/null || exit 1
mkfifo "$dir/display" || exit 1

Xvfb -displayfd 3 -auth "$dir/auth" -nolisten tcp -screen 0 1280x800x24 \
  3>"$dir/display" 2>"$dir/server.log" &
xpid=$!

number=
read -r -t 60 number <"$dir/display"
if [ -z "$number" ]; then
  echo "xvfb_run: the virtual X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
xauth -q -f "$dir/auth" add ":$number" . "$cookie" || exit 1

DISPLAY=":$number" XAUTHORITY="$dir/auth" "$@"
status=$?
exit "$status"
