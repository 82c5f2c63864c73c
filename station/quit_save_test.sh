#!/bin/sh
# When the save at quit fails (here: a data folder that cannot be written), station says so
# in one line of its own and exits non-zero; the progress already stored is still read. A
# store that cannot be opened fails the same way; a folder in use by another station is refused.
set -eu
station="$1"
content="$2"
dir="$(mktemp -d)"
first=""
trap '[ -z "$first" ] || kill "$first" 2>/dev/null || true; chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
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

# A data folder belongs to one station at a time: a second one says so and exits 1.
"$station" --headless --content "$content" --data-dir "$dir/shared" >"$dir/first" 2>/dev/null &
first=$!
for _ in $(seq 400); do [ -f "$dir/shared/prefs.lock" ] && ! flock -n "$dir/shared/prefs.lock" true && break; sleep 0.05; done
status=0
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/shared" >"$dir/out" 2>"$dir/err" || status=$?
kill -TERM "$first"
first_status=0
wait "$first" || first_status=$?
first=""
cat "$dir/err"
[ "$status" -eq 1 ] || { echo "a second station on the folder: exit status $status, expected 1"; exit 1; }
grep -q "^station: the data folder $dir/shared is in use by another station; close that one first (nothing was read or changed)$" "$dir/err"
[ "$(grep -c '^station: ' "$dir/err")" -eq 1 ] || { echo "expected one line from station"; exit 1; }
[ ! -s "$dir/out" ] || { echo "the second station played"; exit 1; }
[ "$first_status" -eq 0 ] || { echo "the first station: exit status $first_status"; exit 1; }

# A store that cannot be opened (here the database is a dangling symlink) is said at start and
# the run ends with the failed save.
mkdir "$dir/dangling"
ln -s "$dir/nowhere/prefs.sqlite" "$dir/dangling/prefs.sqlite"
status=0
"$station" --headless --seconds 1 --content "$content" --data-dir "$dir/dangling" >/dev/null 2>"$dir/err" || status=$?
cat "$dir/err"
[ "$status" -eq 1 ] || { echo "a store that cannot be opened: exit status $status, expected 1"; exit 1; }
grep -q "$dir/dangling/prefs.sqlite cannot be opened (.*); this run's progress will not be saved" "$dir/err"
grep -q '^station: the progress could not be saved$' "$dir/err"

# A folder whose name reads like an SQLite URI is a folder like any other.
(cd "$dir" && "$station" --headless --seconds 1 --content "$content" --data-dir "file:saves" >/dev/null)
(cd "$dir" && "$station" --headless --seconds 1 --content "$content" --data-dir "file:saves" >"$dir/out")
[ -f "$dir/file:saves/prefs.sqlite" ] || { echo "no store in the folder file:saves"; exit 1; }
grep -q '^user id: kept from an earlier run$' "$dir/out" || { echo "file:saves did not keep the progress"; exit 1; }
