#!/usr/bin/env bash
# Installs Kobla into a temporary prefix, validates its desktop files, then starts the installed
# launcher under Xvfb with a fresh home: the title menu must appear, the settings screen must write
# kobla.cfg into the player's folder, and Quit must end the game with status 0.
# Usage: install.sh BUILD, or install.sh --installed PREFIX ARTEFACTS for a game installed already
# (the Debian packages unpacked, for instance); screenshots and logs go to ARTEFACTS.
set -u
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

if [ "$1" = --installed ]; then
  prefix=$(cd "$2" && pwd) artefacts=$3
  rm -rf "$artefacts"; mkdir -p "$artefacts"
else
  build=$(cd "$1" && pwd) prefix="$tmp/prefix" artefacts="$build/install-test"
  rm -rf "$artefacts"; mkdir -p "$artefacts"
  cmake --install "$build" --prefix "$prefix" >"$artefacts/install.log" 2>&1 || fail "cmake --install failed (see $artefacts/install.log)"
fi
for f in games/kobla lib/games/kobla/kobla share/games/kobla/lev/one.lvl \
         share/games/kobla/pic/sprites.bmp share/applications/kobla.desktop \
         share/metainfo/io.github.kobla.Kobla.metainfo.xml share/man/man6/kobla.6 \
         share/icons/hicolor/64x64/apps/kobla.png share/icons/hicolor/256x256/apps/kobla.png; do
  [ -e "$prefix/$f" ] || [ -e "$prefix/$f.gz" ] || fail "missing after install: $f"
done
[ "$(ls "$prefix/games")" = kobla ] || fail "more than the launcher on the PATH: $(ls "$prefix/games" | tr '\n' ' ')"
desktop-file-validate "$prefix/share/applications/kobla.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.kobla.Kobla.metainfo.xml" \
  >"$artefacts/appstream.log" 2>&1 || { cat "$artefacts/appstream.log"; fail "appstreamcli validate failed"; }

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "install test: skipped: Xvfb or xdotool is not installed"; exit 77
fi
display=""
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  if kill -0 "$xvfb_pid" 2>/dev/null; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "install test: skipped: Xvfb cannot start"; exit 77; }

export DISPLAY="$display" HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" SDL_AUDIODRIVER=dummy
mkdir -p "$HOME"
"$prefix/games/kobla" >"$artefacts/game.out" 2>"$artefacts/game.err" &
game=$!
window=$(timeout 20 xdotool search --sync --name "Kobla" | head -n 1) || fail "no game window appeared"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
xdotool mousemove --window "$window" 10 10
sleep 2
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$artefacts/$1.png" 2>/dev/null; }
press() { xdotool keydown "$1"; sleep 0.05; xdotool keyup "$1"; sleep 0.4; }
shot title
[ -f "$XDG_DATA_HOME/kobla/kobla.cfg" ] || fail "the launcher gave the player no starting settings"
before=$(stat -c %i "$XDG_DATA_HOME/kobla/kobla.cfg")
press Down; press Down; press Return   # the title's third item: settings
sleep 1.5; shot settings
press Escape                           # leaving the settings screen writes kobla.cfg
sleep 2
press Escape                           # Esc on the title quits
for _ in $(seq 1 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$game" 2>/dev/null; then kill "$game"; fail "the game did not quit"; fi
wait "$game"; status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
[ -f "$XDG_DATA_HOME/kobla/kobla.cfg" ] || fail "no kobla.cfg in $XDG_DATA_HOME/kobla"
[ "$(stat -c %i "$XDG_DATA_HOME/kobla/kobla.cfg")" != "$before" ] || fail "the settings screen did not write kobla.cfg"
[ "$(wc -l <"$XDG_DATA_HOME/kobla/kobla.cfg")" -eq 11 ] || fail "kobla.cfg is not eleven lines"
[ -L "$XDG_DATA_HOME/kobla/lev" ] || fail "the player's folder has no link to the levels"
echo "install test: passed"
