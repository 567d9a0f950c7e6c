#!/usr/bin/env bash
# The real game's window under a virtual X display without a window manager, through one present
# path: full screen on and off gives back the same picture; Esc held 60, 150 and 300 ms in the
# in-game menu closes it for good; taking the focus away in play opens the menu. Screenshots are
# kept as artefacts.
# Usage: on-xvfb.sh window.sh GAME_DIR ARTEFACT_DIR texture|surface. Exit 0 passed, 1 failed.
set -uo pipefail

GAME_DIR=${1:?game folder}
SHOTS=${2:?artefact folder}
PRESENT=${3:?present path}

fail() { echo "FAILED ($PRESENT): $*"; exit 1; }

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run this through on-xvfb.sh"
for tool in xdotool xwd xwdtopnm pnmtopng pngtopnm pamcut pamarith pamsumm; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps installs it)"
done
[ -x "$GAME_DIR/kobla" ] || fail "no game binary at $GAME_DIR/kobla"

WORK=$(mktemp -d)
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

cp -r "$GAME_DIR" "$WORK/game"
printf '0\n2\n0\n0\n0\n\n\n\n\n\n\n' > "$WORK/game/kobla.cfg"   # window, full detail, silent, empty slots
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

# The display (1600x1200, no window manager) takes the game's window at 2x.
(cd "$WORK/game" && KOBLA_PRESENT=$PRESENT SDL_AUDIODRIVER=dummy exec ./kobla > "$WORK/game.out" 2> "$WORK/game.err") &
GAME_PID=$!

alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early ($1); stderr: $(cat "$WORK/game.err")"; }
hold() {  # hold KEY SECONDS, then a pause longer than a key-repeat countdown
    alive "before $1"
    xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3
}
press() { for _ in $(seq "${2:-1}"); do hold "$1" 0.05; done; }
shot() {  # shot NAME: the whole screen as NAME.pnm (and .png among the artefacts)
    alive "before the screenshot $1"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$SHOTS/$1.png" 2>/dev/null || fail "no screenshot $1"
    pngtopnm "$SHOTS/$1.png" > "$WORK/$1.pnm"  # 8 bits a sample, as the comparisons want
}
difference() {  # difference A B: the mean difference of the two screenshots' samples, 0..255
    pamarith -difference "$WORK/$1.pnm" "$WORK/$2.pnm" | pamsumm -mean -brief
}
geometry() { xdotool getwindowgeometry "$WINDOW" | tail -n +2 | tr -s ' \n' ' '; }

WINDOW=$(timeout 15 xdotool search --sync --name 'Kobla' 2>/dev/null | head -n 1)
[ -n "$WINDOW" ] || fail "no game window appeared; stderr: $(cat "$WORK/game.err")"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
sleep 2.0

# Full screen on and off from the settings screen (title item 3, its item 1).
press Down 2
press Return
sleep 1.5; shot 01-settings
BEFORE=$(geometry)
press Return
sleep 1.5; shot 02-full-screen
press Return
sleep 1.5; shot 03-window-again
AFTER=$(geometry)
[ "$AFTER" = "$BEFORE" ] || fail "full screen off left the window at '$AFTER', not '$BEFORE'"
DIFF=$(difference 01-settings 03-window-again)
awk "BEGIN { exit !($DIFF < 1.0) }" || fail "full screen off shows another picture (mean difference $DIFF)"
echo "full screen off: window $AFTER as before, mean difference $DIFF"

# The menu's panel, from its top-left corner (160, 120) on the page, inset by 8 pixels, in the
# screenshot: the page fills the window (at its top-left) at a whole scale.
read -r X Y W < <(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} END{print x, y, w}')
SCALE=$((W / 640))
menu_panel() { pamcut -left $((X + 168 * SCALE)) -top $((Y + 128 * SCALE)) -width $((304 * SCALE)) -height $((224 * SCALE)) "$WORK/$1.pnm" > "$WORK/$1-panel.pnm"; }
menu_shown() {  # menu_shown NAME: whether the screenshot shows the panel as the first menu shot did
    menu_panel "$1"
    [ "$(pamarith -difference "$WORK/$1-panel.pnm" "$WORK/04-menu-panel.pnm" | pamsumm -mean -brief)" = "0.000000" ]
}

press Escape                           # leave the settings; the title must not take the Esc for Quit
sleep 1.5
press Return                           # Play
sleep 3.0
press Escape                           # the in-game menu
sleep 0.5; shot 04-menu
menu_panel 04-menu
for ms in 60 150 300; do
    hold Escape "0.$(printf '%03d' "$ms")"
    sleep 0.5; shot "05-held-${ms}ms"
    menu_shown "05-held-${ms}ms" && fail "Esc held $ms ms: the menu is open again (or never closed)"
    echo "Esc held $ms ms in the menu: the game runs"
    press Escape
    sleep 0.5; shot "06-menu-again-${ms}ms"
    menu_shown "06-menu-again-${ms}ms" || fail "a new Esc press after holding $ms ms did not open the menu"
done
press Escape
sleep 0.5; shot 07-playing
menu_shown 07-playing && fail "the menu did not close before the focus test"

# The focus goes to the root window: the menu opens as if Esc had been pressed.
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n 1)"
sleep 0.5; shot 08-focus-lost
menu_shown 08-focus-lost || fail "losing the focus in play did not open the in-game menu"
echo "focus lost in play: the in-game menu is open"
xdotool windowfocus "$WINDOW"
press Escape
sleep 0.5; shot 09-focus-back
menu_shown 09-focus-back && fail "the menu opened on focus loss did not close on Esc"

echo "window test passed ($PRESENT)"
