#!/bin/sh
# Replays campaign demos headless and fails unless each one wins its level with every vial taken.
# usage: replay-demos.sh GAME_DIR DEMO...   (the level of NAME.demo is GAME_DIR/lev/NAME.lvl)
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 GAME_DIR DEMO..." >&2
    exit 2
fi
game=$1
shift
failed=0
for demo in "$@"; do
    name=$(basename "$demo" .demo)
    demo=$(cd "$(dirname "$demo")" && pwd)/$name.demo
    summary=$(cd "$game" && ./kobla-replay --seed 1 "lev/$name.lvl" "$demo" 2>&1)
    status=$?
    # result: R frames: F health: H vials: T/N x: X y: Y
    set -- $summary
    if [ $status -eq 0 ] && [ "${1:-}" = "result:" ] && [ "${2:-}" = "1" ] && [ "${7:-}" = "vials:" ] &&
        [ "${8%/*}" = "${8#*/}" ]; then
        echo "$name: won ($summary)"
    else
        echo "$name: FAILED (exit $status): $summary"
        failed=1
    fi
done
exit $failed
