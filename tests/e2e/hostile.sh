#!/usr/bin/env bash
# The real game under a virtual X display with hostile files and signals: a first level, or the
# level of a loaded save slot, that is a directory, a FIFO or /dev/zero ends the chain at once with
# status 255 and the file named; a settings file that is a directory is told and never replaced;
# a second interrupt ends the game as a signal death, a first one as Quit does.
# Usage: on-xvfb.sh hostile.sh GAME_DIR. Exit 0 passed, 1 failed.
set -uo pipefail

GAME_DIR=${1:?game folder}
fail() { echo "FAILED: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this through on-xvfb.sh"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/deps installs it)"
[ -x "$GAME_DIR/kobla" ] || fail "no game binary at $GAME_DIR/kobla"

WORK=$(mktemp -d)
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# start NAME: a fresh copy of the game folder in $GAME, to be changed before launch.
start() {
    GAME="$WORK/$1"
    cp -r "$GAME_DIR" "$GAME"
    printf '0\n2\n0\n0\n0\n\n\n\n\n\n\n' > "$GAME/kobla.cfg"
}
launch() {
    (cd "$GAME" && SDL_AUDIODRIVER=dummy exec ./kobla > "$GAME/out" 2> "$GAME/err") &
    GAME_PID=$!
    WINDOW=$(timeout 15 xdotool search --sync --pid "$GAME_PID" --name 'Kobla' 2>/dev/null | head -n 1)
    [ -n "$WINDOW" ] || fail "$CASE: no game window; stderr: $(cat "$GAME/err")"
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
    sleep 1.0
}
press() {
    for key in "$@"; do
        kill -0 "$GAME_PID" 2>/dev/null || return 0
        xdotool keydown "$key"; sleep 0.05; xdotool keyup "$key"; sleep 0.3
    done
}
# ends WITHIN STATUS: the game must end within WITHIN seconds with STATUS.
ends() {
    local status=""
    for _ in $(seq $(($1 * 10))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then wait "$GAME_PID"; status=$?; GAME_PID=""; break; fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "$CASE: the game did not end within $1 s; stderr: $(cat "$GAME/err")"
    [ "$status" -eq "$2" ] || fail "$CASE: the game ended with status $status, not $2; stderr: $(cat "$GAME/err")"
}
told() { grep -qF -- "$1" "$GAME/err" || fail "$CASE: standard error does not say '$1': $(cat "$GAME/err")"; }

for kind in directory fifo zero; do
    CASE="first level a $kind"
    start "first-$kind"
    rm "$GAME/lev/one.lvl"
    case $kind in
        directory) mkdir "$GAME/lev/one.lvl" ;;
        fifo) mkfifo "$GAME/lev/one.lvl" ;;
        zero) ln -s /dev/zero "$GAME/lev/one.lvl" ;;
    esac
    launch
    press Return
    ends 5 255
    told "kobla: lev/one.lvl: not a regular file"
    told "kobla: cannot load level lev/one.lvl"
    echo "passed: $CASE"
done

CASE="save slot naming a directory"
start slot
printf '0\n2\n0\n0\n0\nTrap\nlev\n\n\n\n\n' > "$GAME/kobla.cfg"
launch
press Return
sleep 3.0
press Escape
sleep 0.5
press Down Return   # the load dialog
sleep 0.5
press Return        # slot 1
ends 5 255
told "kobla: lev: not a regular file"
told "kobla: cannot load level lev"
echo "passed: $CASE"

CASE="settings file a directory"
start settings
rm "$GAME/kobla.cfg"
mkdir "$GAME/kobla.cfg"
launch
press Down Down Return   # the settings screen
sleep 1.0
press Escape             # leaves it, which saves
sleep 3.0                # the fade, and the message on the screen
press Escape             # quits from the title
ends 10 0
told "kobla: kobla.cfg is left as it is while it cannot be read"
told "kobla: could not save kobla.cfg: kobla.cfg cannot be read (not a regular file)"
[ -d "$GAME/kobla.cfg" ] || fail "$CASE: kobla.cfg was replaced"
echo "passed: $CASE"

CASE="one interrupt"
start one-signal
launch
kill -INT "$GAME_PID"
ends 5 0
echo "passed: $CASE"

CASE="second interrupt of a game that does not answer"
start two-signals
launch
kill -STOP "$GAME_PID"
kill -INT "$GAME_PID"
kill -TERM "$GAME_PID"
kill -CONT "$GAME_PID"
status=""
for _ in $(seq 50); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then wait "$GAME_PID"; status=$?; GAME_PID=""; break; fi
    sleep 0.1
done
[ "$status" = 130 ] || [ "$status" = 143 ] || fail "$CASE: status '$status', not a death by SIGINT (130) or SIGTERM (143)"
echo "passed: $CASE (status $status)"
echo "hostile e2e passed"
