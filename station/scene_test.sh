#!/bin/sh
# --scene starts in a scene of the build list: the actor demonstration, played a minute, reports
# that its squads walked, took targets, shot and fell; a scene outside the list exits 1 in one line.
set -eu
station="$1"
content="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$station" --headless --seconds 60 --scene ActorDemo --content "$content" --data-dir "$dir/data" >"$dir/out" 2>/dev/null
cat "$dir/out"
for line in "nodes reached" "targets taken" "attacks" "deaths"; do
    grep -Eq "^$line: [1-9][0-9]*$" "$dir/out" || { echo "nothing for: $line"; exit 1; }
done
grep -Eq '^actors alive \(blue\): [0-9]+$' "$dir/out"
grep -Eq '^actors alive \(red\): [0-9]+$' "$dir/out"
status=0
"$station" --headless --seconds 1 --scene Nowhere --content "$content" --data-dir "$dir/data" >/dev/null 2>"$dir/err" || status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
[ "$(grep -c '^station: ' "$dir/err")" -eq 1 ] || { echo "expected one line from station"; exit 1; }
grep -q "^station: the scene 'Nowhere' could not be loaded$" "$dir/err"
