#!/usr/bin/env bash
# Runs a command with DISPLAY set to a virtual X display of 1600x1200 without a window manager.
# Usage: on-xvfb.sh COMMAND [ARGUMENT...]. Exit status: the command's, or 77 (skipped) without Xvfb.
set -uo pipefail

command -v Xvfb >/dev/null || { echo "SKIPPED: Xvfb is not installed (Debian package xvfb)"; exit 77; }
WORK=$(mktemp -d)
exec 3> "$WORK/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
trap 'kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
[ -s "$WORK/display" ] || { echo "SKIPPED: Xvfb could not be started: $(tail -n 3 "$WORK/xvfb.log")"; exit 77; }
DISPLAY=":$(head -n 1 "$WORK/display")" "$@"
