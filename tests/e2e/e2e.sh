#!/usr/bin/env bash
# End-to-end run of the real game under a virtual X display: title, first level, in-game menu,
# save to slot 1, a look at the load dialog, quit to the title, quit; screenshots of every step
# are kept as artefacts.
# Usage: e2e.sh GAME_DIR ARTEFACT_DIR. Exit 0 passed, 1 failed, 77 skipped (no virtual display).
set -uo pipefail

GAME_DIR=${1:?game folder}
SHOTS=${2:?artefact folder}
KEY_HOLD=0.05  # a few passes of the game: seen by its polling, shorter than a key-repeat countdown (8 passes)

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
for tool in xdotool xwd xwdtopnm pnmtopng pngtopnm ppmhist; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done
[ -x "$GAME_DIR/kobla" ] || fail "no game binary at $GAME_DIR/kobla"

WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# The game folder is copied, so the run writes its settings file there and nowhere else.
cp -r "$GAME_DIR" "$WORK/game"
printf '0\n2\n0\n0\n0\n\n\n\n\n\n\n' > "$WORK/game/kobla.cfg"   # window, full detail, silent, empty slots
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

# A virtual display on a free number, the size of the game's window.
exec 3> "$WORK/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
[ -s "$WORK/display" ] || skip "Xvfb could not be started: $(tail -n 3 "$WORK/xvfb.log")"
export DISPLAY=":$(head -n 1 "$WORK/display")"
echo "virtual display $DISPLAY"

(cd "$WORK/game" && SDL_AUDIODRIVER=dummy exec ./kobla > "$WORK/game.out" 2> "$WORK/game.err") &
GAME_PID=$!

alive() { kill -0 "$GAME_PID" 2>/dev/null; }
press() {  # press KEY [COUNT]: each press held KEY_HOLD, then a pause longer than a key-repeat countdown
    for _ in $(seq "${2:-1}"); do
        alive || fail "the game ended early (before pressing $1); stderr: $(cat "$WORK/game.err")"
        xdotool keydown "$1"; sleep "$KEY_HOLD"; xdotool keyup "$1"; sleep 0.3
    done
}
SHOT_COUNT=0
LAST_SHOT=""
shot() {  # shot NAME WHAT: a screenshot that must show a picture and differ from the one before
    alive || fail "the game ended early (before $2); stderr: $(cat "$WORK/game.err")"
    SHOT_COUNT=$((SHOT_COUNT + 1))
    local file
    file="$SHOTS/$(printf '%02d' "$SHOT_COUNT")-$1.png"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$file" 2>/dev/null || fail "no screenshot of $2"
    local colours
    colours=$(pngtopnm "$file" | ppmhist -noheader | wc -l)
    [ "$colours" -gt 8 ] || fail "$2 shows a nearly blank screen ($colours colours, $file)"
    [ -n "$LAST_SHOT" ] && cmp -s "$file" "$LAST_SHOT" && fail "$2 looks the same as $LAST_SHOT"
    LAST_SHOT=$file
    echo "screenshot: $file ($2, $colours colours)"
}

WINDOW=$(timeout 15 xdotool search --sync --name 'Kobla' 2>/dev/null | head -n 1)
[ -n "$WINDOW" ] || fail "no game window appeared; stderr: $(cat "$WORK/game.err")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
xdotool mousemove 320 240

sleep 2.0; shot title "the title menu"
press Return                            # Play
sleep 3.0; shot level "the first level"
press Escape                            # the in-game menu
sleep 0.5; shot menu "the in-game menu"
press Return                            # item 1: the save dialog
sleep 0.5; shot save-dialog "the save dialog"
press Return                            # slot 1
sleep 0.5
press Escape                            # the menu again
sleep 0.3
press Down                              # item 2: the load dialog, showing the game just saved
press Return
sleep 0.5; shot load-dialog "the load dialog"
press Up                                # from slot 1 to the fourth item, which loads nothing
press Return
sleep 0.5
press Escape
sleep 0.3
press Down 4                            # item 5: quit to the title
shot menu-quit "the in-game menu on its quit item"
press Return
sleep 3.0; shot title-again "the title menu after quitting the level"
press Escape                            # quit the game

STATUS=""
for _ in $(seq 100); do
    if ! alive; then wait "$GAME_PID"; STATUS=$?; GAME_PID=""; break; fi
    sleep 0.1
done
[ -n "$STATUS" ] || fail "the game did not quit within 10 s of Esc on the title"  # the clean-up ends it
[ "$STATUS" -eq 0 ] || fail "the game ended with status $STATUS; stderr: $(cat "$WORK/game.err")"

SLOT_NAME=$(sed -n 6p "$WORK/game/kobla.cfg")
SLOT_FILE=$(sed -n 7p "$WORK/game/kobla.cfg")
cp "$WORK/game/kobla.cfg" "$SHOTS/kobla.cfg"
[ "$SLOT_FILE" = "lev/one.lvl" ] || fail "slot 1 holds level file '$SLOT_FILE', not lev/one.lvl (kobla.cfg kept in $SHOTS)"
[ -n "$SLOT_NAME" ] || fail "slot 1 has no level name (kobla.cfg kept in $SHOTS)"
echo "slot 1: '$SLOT_NAME' ($SLOT_FILE); game output: $(cat "$WORK/game.out")"
echo "e2e passed"
