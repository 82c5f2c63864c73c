#!/bin/sh
# When the save at quit fails (here: a data folder that cannot be written), station says so
# in one line of its own and exits non-zero; the progress already stored is still read.
set -eu
station="$1"
content="$2"
dir="$(mktemp -d)"
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
chmod 755 "$dir"
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/data" >/dev/null
chmod 555 "$dir/data"
chmod 444 "$dir/data/prefs.sqlite"
# Root may write anywhere: run as nobody then.
as=""
[ "$(id -u)" -eq 0 ] && as="setpriv --reuid=65534 --regid=65534 --clear-groups"
status=0
$as "$station" --headless --seconds 1 --content "$content" --data-dir "$dir/data" >"$dir/out" 2>"$dir/err" || status=$?
cat "$dir/err"
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
[ "$(grep -c '^station: ' "$dir/err")" -eq 1 ] || { echo "expected one line from station"; exit 1; }
grep -q '^station: the progress could not be saved$' "$dir/err"
grep -q 'the saved progress is loaded, but saving is impossible' "$dir/err"
