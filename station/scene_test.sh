#!/bin/sh
# --scene starts in a scene of the build list: the actor demonstration, played a minute, reports
# that its squads walked, took targets, shot and fell; a scene outside the list exits 1 in one line.
# A first or game scene that cannot be read, or tuning data out of range, stops the game: one
# line, exit 1, and the stored progress is kept.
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

# Content spoiled one way at a time, over a data folder with progress in it.
"$station" --headless --seconds 30 --auto-play --content "$content" --data-dir "$dir/progress" >"$dir/before" 2>/dev/null
broken="$dir/content"
value() { sed -n "s/^$2: //p" "$1"; }
for case in truncated-boot scribbled-game non-utf8-game fifo-game negative-cost; do
    rm -rf "$broken"
    cp -r "$content" "$broken"
    case "$case" in
        truncated-boot) head -c 200 "$content/scenes/Boot.json" >"$broken/scenes/Boot.json"; scene=Boot ;;
        scribbled-game) printf '{"objects": [ {"name": 7, "components": "x"} ]}' >"$broken/scenes/Game.json"; scene=Game ;;
        non-utf8-game) printf '\377\376{\000"\000o\000"\000:\000[\000]\000}\000' >"$broken/scenes/Game.json"; scene=Game ;;
        fifo-game) rm "$broken/scenes/Game.json"; mkfifo "$broken/scenes/Game.json"; scene=Game ;;
        negative-cost) sed '0,/"_cost": 10,/s//"_cost": -10,/' "$content/resources/GameData.json" >"$broken/resources/GameData.json"; scene="" ;;
    esac
    status=0
    "$station" --headless --seconds 5 --content "$broken" --data-dir "$dir/progress" >"$dir/out" 2>"$dir/err" || status=$?
    [ "$status" -eq 1 ] || { cat "$dir/err"; echo "$case: exit status $status, expected 1"; exit 1; }
    [ "$(grep -c '^station: ' "$dir/err")" -eq 1 ] || { cat "$dir/err"; echo "$case: expected one line from station"; exit 1; }
    if [ -n "$scene" ]; then
        line="station: the scene '$scene' ($broken/scenes/$scene.json) could not be loaded; the game cannot start (the stored progress is kept)"
    else
        line="station: the tuning data cannot be played on: resources/GameData.json: table _ticketWindowUpgrades[0]._upgrades, row 0, field _cost is -10; it must be 0 or more; the game cannot start (the stored progress is kept)"
    fi
    grep -qxF "$line" "$dir/err" || { cat "$dir/err"; echo "$case: no line: $line"; exit 1; }
    [ ! -s "$dir/out" ] || { echo "$case: a summary was printed"; exit 1; }
done
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/progress" >"$dir/after" 2>/dev/null
[ "$(value "$dir/after" "money at start")" = "$(value "$dir/before" "money at end")" ] || { echo "the progress was not kept"; exit 1; }
