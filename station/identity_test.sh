#!/bin/sh
# A headless run reports the user id, the tracking consent and whether the social SDK started;
# a second run over the same data folder keeps the id the first one chose.
set -eu
station="$1"
content="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/data" >"$dir/first"
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/data" >"$dir/second"
cat "$dir/first" "$dir/second"
grep -q '^user id: new$' "$dir/first"
grep -q '^user id: kept from an earlier run$' "$dir/second"
[ "$(grep '^user id type: ' "$dir/first")" = "$(grep '^user id type: ' "$dir/second")" ]
for run in first second; do
  grep -q '^tracking consent: NOT_DETERMINED$' "$dir/$run"
  grep -q '^social SDK started: yes$' "$dir/$run"
done
