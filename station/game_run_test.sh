#!/bin/sh
# The game played by itself for two minutes prints its summary, earns, buys and moves citizens to
# the train; a second run over the same data folder starts with the money and areas of the first.
set -eu
station="$1"
content="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$station" --headless --seconds 120 --auto-play --content "$content" --data-dir "$dir/data" >"$dir/first" 2>/dev/null
cat "$dir/first"
for line in "earned" "spent" "upgrades bought" "areas open" "citizens spawned" "tickets sold" "gates passed" \
            "citizens boarded" "trains departed" "taps used"; do
    grep -Eq "^$line: [1-9][0-9.]*$" "$dir/first" || { echo "nothing for: $line"; exit 1; }
done
grep -q "^tutorial: finished$" "$dir/first" || { echo "the tutorial did not finish"; exit 1; }
for line in "money at start" "money at end" "angry leavers" "train level" "offline earnings offered" "offline earnings paid"; do
    grep -Eq "^$line: [0-9.]+$" "$dir/first" || { echo "no line: $line"; exit 1; }
done
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/data" >"$dir/second" 2>/dev/null
value() { sed -n "s/^$2: //p" "$1"; }
[ "$(value "$dir/second" "money at start")" = "$(value "$dir/first" "money at end")" ] || { echo "the money did not carry over"; exit 1; }
[ "$(value "$dir/second" "areas open")" = "$(value "$dir/first" "areas open")" ] || { echo "the areas did not carry over"; exit 1; }
[ "$(value "$dir/second" "train level")" = "$(value "$dir/first" "train level")" ] || { echo "the train did not carry over"; exit 1; }
grep -q "^tutorial: finished$" "$dir/second" || { echo "the finished tutorial came back"; exit 1; }
# An hour away is offered on return and paid by the claim.
"$station" --headless --seconds 5 --auto-play --away 3600 --content "$content" --data-dir "$dir/data" >"$dir/third" 2>/dev/null
offered="$(value "$dir/third" "offline earnings offered")"
[ "$offered" != "0" ] && [ "$offered" = "$(value "$dir/third" "offline earnings paid")" ] || { echo "an hour away was not paid"; exit 1; }
