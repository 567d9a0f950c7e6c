#!/usr/bin/env bash
# End-to-end run of the real level editor under a virtual X display, driven with mouse and keys:
# from an empty level it places ground, the player's start, three vials and an exit, sets a field
# and the level's name in the property panel, saves,
# play-tests with F5 and comes back, undoes and redoes a move, then wins a play-test and keeps its
# demo, which kobla-replay plays on the saved level to "result: 1" with every vial taken. Then the
# game records an attempt with `kobla --record-demo`, and kobla-replay plays that demo to the same
# result line and final position. Screenshots are kept as artefacts.
# Usage: editor.sh GAME_DIR ARTEFACT_DIR. Exit 0 passed, 1 failed, 77 skipped (no virtual display).
set -uo pipefail

GAME_DIR=${1:?game folder}
SHOTS=${2:?artefact folder}

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
for tool in xdotool xwd xwdtopnm pnmtopng; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done
[ -x "$GAME_DIR/kobla-edit" ] || fail "no editor binary at $GAME_DIR/kobla-edit"

WORK=$(mktemp -d)
XVFB_PID=""
EDIT_PID=""
cleanup() {
    [ -n "$EDIT_PID" ] && kill "$EDIT_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

cp -r "$GAME_DIR" "$WORK/game"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

# A virtual display the size of the editor's window, so that window and page pixels are the same.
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

LEVEL=lev/made.lvl
(cd "$WORK/game" && SDL_AUDIODRIVER=dummy exec ./kobla-edit "$LEVEL" > "$WORK/edit.out" 2> "$WORK/edit.err") &
EDIT_PID=$!

alive() { kill -0 "$EDIT_PID" 2>/dev/null; }
check() { alive || fail "the editor ended early ($1); stderr: $(cat "$WORK/edit.err")"; }
key() { check "before $*"; xdotool key --delay 60 "$@"; sleep 0.25; }
at() { xdotool mousemove --window "$WINDOW" "$1" "$2"; sleep 0.1; }
click() { check "before a click at $1,$2"; at "$1" "$2"; xdotool click "${3:-1}"; sleep 0.25; }
drag() {  # drag X1 Y1 X2 Y2: the left button held from one point to the other
    check "before a drag"
    at "$1" "$2"; xdotool mousedown 1; sleep 0.15
    at $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )); at "$3" "$4"
    xdotool mouseup 1; sleep 0.3
}
SHOT_COUNT=0
shot() {
    check "before the screenshot $1"
    SHOT_COUNT=$((SHOT_COUNT + 1))
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$SHOTS/$(printf '%02d' "$SHOT_COUNT")-$1.png" 2>/dev/null
}
saved() { key ctrl+s; sleep 0.3; cat "$WORK/game/$LEVEL"; }
title() { xdotool getwindowname "$WINDOW"; }

WINDOW=$(timeout 15 xdotool search --sync --name 'Kobla level editor' 2>/dev/null | head -n 1)
[ -n "$WINDOW" ] || fail "no editor window appeared; stderr: $(cat "$WORK/edit.err")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
sleep 1.0; shot help "the first-time help"
key Escape                                  # the help closes
key ctrl+a Delete                           # the template's floor and exit go: an empty level
grep -q . "$WORK/game/$LEVEL" 2>/dev/null && fail "the level was written before Ctrl+S"

# The grid is 32 pixels and the view shows the level from its top-left corner at 1x.
key Tab                                     # the block kinds
click 500 27                                # kind 0, plain
click 10 330 3                              # right click: a 32x32 ground block at 0,320
drag 32 352 448 352                         # its handle: 448 wide
at 40 300; key p                            # the player's start at 32,288
click 500 47                                # kind 2, pickup: a red vial
for x in 130 194 258; do click "$x" 300 3; done
click 500 137                               # kind 11, exit
click 386 300 3
drag 384 288 352 256                        # its top-left handle: 64x64 at 352,256
# The second vial turns green in the property panel; a value out of range is refused.
key Tab Tab Tab                             # the properties
click 194 300                               # the second vial
click 560 97                                # its PARAMETER(1), the item
xdotool type --delay 80 99; key Return      # refused: the entry stays open
key BackSpace BackSpace
xdotool type --delay 80 2; key Return
key Escape                                  # nothing selected: the level's header
click 560 27                                # the level name
xdotool key --delay 40 --repeat 9 BackSpace; xdotool type --delay 60 'Made here'; key Return
shot placed "ground, start, three vials and an exit"
FIRST=$(saved)
echo "$FIRST" | head -n 5 | grep -qx ' 5' || fail "the saved level does not hold 5 blocks: $(echo "$FIRST" | head -n 5)"
[ "$(echo "$FIRST" | sed -n 2p)" = "Made here" ] || fail "the level name is '$(echo "$FIRST" | sed -n 2p)', not 'Made here'"
EXIT_BOX=$(echo "$FIRST" | grep -A4 -x 'BLOCK: 5' | tail -n 4 | tr -d '\n')
[ "$EXIT_BOX" = " 352 256 64 64" ] || fail "the exit's box is '$EXIT_BOX' after dragging its top-left handle"
ITEM=$(echo "$FIRST" | grep -A8 -x 'BLOCK: 3' | tail -n 1)
[ "$ITEM" = " 2" ] || fail "the second vial holds item '$ITEM', not 2 (green); 99 must have been refused"
[ -e "$WORK/game/$LEVEL~" ] && fail "a backup was made of a file that did not exist"

# Play-test from the start, walk a little, come back with Esc: the level is as it was.
key F5
sleep 1.0
[[ $(title) == *play-testing* ]] || fail "F5 did not start a play-test (title: $(title))"
xdotool keydown Right; sleep 0.6; xdotool keyup Right
shot playing "the play-test"
key Escape
sleep 0.5
[[ $(title) == *play-testing* ]] && fail "Esc did not end the play-test"
[ "$(saved)" = "$FIRST" ] || fail "the play-test changed the level"
[ -e "$WORK/game/$LEVEL~" ] || fail "saving again kept no backup"

# Move the third vial one grid step right, undo, redo.
key Escape                                  # nothing selected
drag 270 300 302 300
MOVED=$(saved)
[ "$MOVED" != "$FIRST" ] || fail "the drag moved nothing"
VIAL_X=$(echo "$MOVED" | grep -A1 -x 'BLOCK: 4' | tail -n 1)
[ "$VIAL_X" = " 288" ] || fail "the third vial is at x '$VIAL_X', not 288, after the move"
key ctrl+z
[ "$(saved)" = "$FIRST" ] || fail "Ctrl+Z did not undo the move"
key ctrl+y
[ "$(saved)" = "$MOVED" ] || fail "Ctrl+Y did not redo the move"
shot moved "after undo and redo"

# A rectangle around the three vials, duplicated, then undone.
key Escape
drag 120 280 300 318
key ctrl+d
[ "$(saved | sed -n 5p)" = " 8" ] || fail "duplicating the three vials in the rectangle did not make 8 blocks"
key ctrl+z
[ "$(saved)" = "$MOVED" ] || fail "Ctrl+Z did not take the duplicates away"

# A play-test from the mouse, and back.
at 200 250; key shift+F5
sleep 1.0
[[ $(title) == *play-testing* ]] || fail "Shift+F5 did not start a play-test"
key Escape
sleep 0.5
[[ $(title) == *play-testing* ]] && fail "Esc did not end the play-test from the mouse"

# A play-test won by walking right; its demo is kept beside the level.
key F5
xdotool keydown Right; sleep 4.0; xdotool keyup Right
for _ in $(seq 50); do [[ $(title) == *play-testing* ]] || break; sleep 0.1; done
[[ $(title) == *play-testing* ]] && fail "winning the play-test did not bring the editor back"
key ctrl+k
DEMO="$WORK/game/lev/made.demo"
[ -s "$DEMO" ] || fail "Ctrl+K kept no demo"
cp "$DEMO" "$SHOTS/made.demo"
KEPT_END=$(sed -n 's/^# end: //p' "$DEMO")
[[ $KEPT_END == "result: 1 "*" vials: 3/3 "* ]] || fail "the kept play-test did not end won with 3/3 vials: '$KEPT_END'"

# Closing with unsaved changes asks first.
click 140 300                               # the first vial
key Delete
key ctrl+q
sleep 0.5
alive || fail "the editor closed with unsaved changes without asking"
shot asked "the question before closing"
key Escape
key ctrl+z                                  # the vial is back: nothing unsaved
key ctrl+q
for _ in $(seq 50); do alive || break; sleep 0.1; done
alive && fail "Ctrl+Q did not close the editor with everything saved"
wait "$EDIT_PID"; STATUS=$?; EDIT_PID=""
[ "$STATUS" -eq 0 ] || fail "the editor ended with status $STATUS; stderr: $(cat "$WORK/edit.err")"

# The game plays the saved level with the kept demo exactly as the play-test went.
RESULT=$(cd "$WORK/game" && ./kobla-replay "$LEVEL" lev/made.demo)
echo "kobla-replay: $RESULT"
cp "$WORK/game/$LEVEL" "$SHOTS/made.lvl"
[ "$RESULT" = "$KEPT_END" ] || fail "the kept demo replays to '$RESULT', the play-test ended '$KEPT_END'"

# The game records an attempt at its first level played with keys in the window.
printf '0\n2\n0\n0\n0\n\n\n\n\n\n\n' > "$WORK/game/kobla.cfg"   # window, full detail, silent
(cd "$WORK/game" && SDL_AUDIODRIVER=dummy exec ./kobla --record-demo "$WORK/game.demo" > "$WORK/game.out" 2> "$WORK/game.err") &
EDIT_PID=$!
WINDOW=$(timeout 15 xdotool search --sync --name '~ Kobla ~' 2>/dev/null | head -n 1)
[ -n "$WINDOW" ] || fail "no game window appeared; stderr: $(cat "$WORK/game.err")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
hold() { check "before holding $1"; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }
sleep 2.0
hold Return 0.05                            # Play
sleep 2.5
hold Right 1.2
xdotool keydown Right; hold Control_L 0.3; xdotool keyup Right
hold Left 0.4
shot game "the recorded game"
hold Escape 0.05                            # the in-game menu
for _ in 1 2 3 4; do hold Down 0.05; done   # its last item, quit to the title
hold Return 0.05
sleep 2.0
hold Escape 0.05                            # quit the game
for _ in $(seq 100); do alive || break; sleep 0.1; done
alive && fail "the game did not quit"
wait "$EDIT_PID"; EDIT_PID=""
RECORDED="$WORK/game-1.demo"
[ -s "$RECORDED" ] || fail "kobla --record-demo wrote no $RECORDED; stderr: $(cat "$WORK/game.err")"
cp "$RECORDED" "$SHOTS/game-1.demo"
GAME_END=$(sed -n 's/^# end: //p' "$RECORDED")
[[ $GAME_END == "result: -2 "* ]] || fail "the recorded attempt did not end by quitting to the title: '$GAME_END'"
REPLAYED=$(cd "$WORK/game" && ./kobla-replay lev/one.lvl "$RECORDED")
echo "the game: $GAME_END; kobla-replay: $REPLAYED"
[ "$REPLAYED" = "$GAME_END" ] || fail "the recorded game replays to '$REPLAYED', not '$GAME_END'"
echo "editor e2e passed"
