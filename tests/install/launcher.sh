#!/usr/bin/env bash
# The installed launcher and the XDG base-directory rules, with a stand-in for the game that tells
# where it was started: XDG_DATA_HOME is used when absolute, else $HOME/.local/share; without a
# usable HOME the launcher stops with a message and status 1 and creates nothing.
# Arguments: the build folder, then the launcher's and the binary's folders under the prefix.
set -u
build=$(cd "$1" && pwd)
bindir=$2 libdir=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "launcher test: $*" >&2; failures=$((failures + 1)); }

prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
cat >"$prefix/$libdir/kobla" <<'STUB'
#!/bin/sh
echo "$PWD $*" >"$KOBLA_STUB_OUT"
STUB
chmod +x "$prefix/$libdir/kobla"
launcher="$prefix/$bindir/kobla"

# Runs the launcher in a fresh folder with the given environment (NAME=VALUE, or -u NAME to unset).
# Sets status, err (standard error) and ran (the stand-in's folder and arguments, empty if not run).
run() {
  rm -rf "$tmp/case"; mkdir -p "$tmp/case/home" "$tmp/case/cwd"
  (cd "$tmp/case/cwd" && env -u HOME -u XDG_DATA_HOME KOBLA_STUB_OUT="$tmp/case/ran" "$@" "$launcher" one two) \
    2>"$tmp/case/err"
  status=$?
  err=$(cat "$tmp/case/err")
  ran=$(cat "$tmp/case/ran" 2>/dev/null)
  rm -f "$tmp/case/ran" "$tmp/case/err"
}

# The cases that start the game: the environment, then the folder the game must run in.
h="$tmp/case/home"
while IFS='|' read -r env folder; do
  run $env
  [ "$status" -eq 0 ] || { fail "$env: status $status: $err"; continue; }
  [ "$ran" = "$folder one two" ] || fail "$env: the game ran as '$ran', not in $folder"
  [ -L "$folder/lev" ] && [ -e "$folder/lev/one.lvl" ] || fail "$env: $folder has no link to the levels"
  [ -f "$folder/kobla.cfg" ] || fail "$env: $folder has no kobla.cfg"
  [ -z "$(ls -A "$tmp/case/cwd")" ] || fail "$env: files appeared in the working folder"
done <<CASES
HOME=$h|$h/.local/share/kobla
HOME=$h XDG_DATA_HOME=|$h/.local/share/kobla
HOME=$h XDG_DATA_HOME=xdg/data|$h/.local/share/kobla
HOME=$h XDG_DATA_HOME=./xdg|$h/.local/share/kobla
HOME=$h XDG_DATA_HOME=$tmp/case/xdg|$tmp/case/xdg/kobla
XDG_DATA_HOME=$tmp/case/xdg|$tmp/case/xdg/kobla
CASES

# The cases with no usable home: no HOME, an empty or relative one, one that does not exist; an
# unset or relative XDG_DATA_HOME beside it.
root_before=$(ls -A / | sort)
for env in "" "HOME=" "HOME=home" "HOME=home XDG_DATA_HOME=xdg" "HOME=$tmp/case/missing" "XDG_DATA_HOME=xdg"; do
  run $env
  [ "$status" -eq 1 ] || fail "'$env': status $status, not 1"
  [ -z "$ran" ] || fail "'$env': the game was started in $ran"
  case "$err" in kobla:*HOME*) ;; *) fail "'$env': no clear message, but '$err'" ;; esac
  [ -z "$(ls -A "$tmp/case/cwd" "$tmp/case/home" | grep -v ':$' | grep .)" ] || fail "'$env': files were created"
  [ ! -e "$tmp/case/missing" ] || fail "'$env': the missing home was created"
done
[ "$(ls -A / | sort)" = "$root_before" ] || fail "something was created at the root of the file system"

[ "$failures" -eq 0 ] || exit 1
echo "launcher test: passed"
