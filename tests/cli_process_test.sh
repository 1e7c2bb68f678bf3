#!/usr/bin/env bash
# Drives the densimo-cli executable from outside: what it prints on which
# stream, its exit statuses, files and pipes. Usage: cli_process_test.sh CLI DATA_DIR VERSION
set -u
cli=$1
data=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect NAME STATUS STDOUT STDERR -- ARGS... : runs the CLI with stdin from $input
expect() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    "$cli" "$@" <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
    [ "$(cat "$work/out")" == "$out" ] || fail "$name: stdout [$(cat "$work/out")], expected [$out]"
    [ "$(cat "$work/err")" == "$err" ] || fail "$name: stderr [$(cat "$work/err")], expected [$err]"
}

expect "1A example" 0 "0.8535" "" -- convert 1A 0.8500 20
expect "1B transition" 0 "0.7874" "" -- convert 1B 0.7800 25
# The figure the window shows, said to be no density at 15 degC, exit 1.
expect "1D unconverted" 1 "0.2080" "densimo-cli: convert: not converted: the glass-corrected reading is outside the conversion range 0.6000 to 1.2000 g/cm3; the figure is that corrected reading, not a density at 15 degC" -- convert 1D 0.2080 25
expect "negative temperature" 0 "0.8795" "" -- convert 1D 0.9000 -19
expect "refused density" 1 "" "密度範囲は 0.6120 ～ 1.0740 です" -- convert 1A 0.611 20
expect "refused temperature" 1 "" "温度範囲は -18.00 ～ 150.00 です" -- convert 1B 0.8500 150.01
expect "comma is no decimal point" 1 "" "密度範囲は 0.6120 ～ 1.0740 です" -- convert 1A 0,85 20
expect "full-width temperature" 0 "0.8535" "" -- convert 1A 0.8500 ２０
expect "kanji temperature" 1 "" "温度範囲は -18.00 ～ 150.00 です" -- convert 1A 0.8500 二十
expect "empty temperature" 1 "" "温度範囲は -18.00 ～ 150.00 です" -- convert 1A 0.8500 ""
expect "version" 0 "densimo-cli $version" "" -- --version

# The terminal in the user's language: Japanese help and errors under a
# Japanese locale, English otherwise; figures the same.
[ "$(LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8 "$cli" --help | head -1)" == "使い方: densimo-cli コマンド [引数]" ] ||
    fail "help under LANG=ja_JP.UTF-8 is not Japanese"
[ "$(LC_ALL=C "$cli" --help | head -1)" == "Usage: densimo-cli COMMAND [ARGUMENTS]" ] ||
    fail "help under LC_ALL=C is not English"
LC_ALL=ja_JP.UTF-8 "$cli" convert 1A 0.85 20 extra 2>"$work/err" >/dev/null
grep -q "には 表 読み値 温度 が必要です" "$work/err" || fail "usage error under ja_JP: [$(cat "$work/err")]"
[ "$(LC_ALL=ja_JP.UTF-8 "$cli" convert 1A 0.8500 20)" == "0.8535" ] || fail "figures under ja_JP"

"$cli" convert 1E 0.85 20 >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && [ ! -s "$work/out" ] && grep -q "unknown table" "$work/err" ||
    fail "unknown table: expected exit 2 and a message"
"$cli" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "missing command" "$work/err" || fail "no command: expected exit 2"

# Every example row: batch gives the stated texts, and each row equals what
# convert gives for the same texts.
"$cli" batch "$data/examples.csv" >"$work/batch.csv" 2>"$work/err"
[ $? -eq 1 ] || fail "batch examples: expected exit 1 (some rows are refused)"
diff -u "$data/examples.expected.csv" "$work/batch.csv" || fail "batch examples differ"
input="$data/examples.csv" expect "batch from stdin" 1 "$(cat "$data/examples.expected.csv")" "" -- batch
input="$data/examples.csv" expect "batch from -" 1 "$(cat "$data/examples.expected.csv")" "" -- batch -

tail -n +2 "$data/examples.expected.csv" | while IFS= read -r row; do
    # Rows of the form TABLE,READING,TEMPERATURE,DENSITY,MESSAGE without quoted commas.
    case $row in *'"'*) continue ;; esac
    IFS=, read -r table reading temperature density message <<<"$row"
    # A batch cell holds the number alone; convert reads the leading number.
    case "$reading$temperature" in *[abcx]*) continue ;; esac
    if [ -n "$density" ]; then
        got=$("$cli" convert "$table" "$reading" "$temperature" 2>/dev/null)
        [ "$got" == "$density" ] || fail "convert $table $reading $temperature: $got, batch $density"
    else
        got=$("$cli" convert "$table" "$reading" "$temperature" 2>&1)
        [ "$got" == "$message" ] || fail "convert $table $reading $temperature: $got, batch $message"
    fi
done

# Input errors: a missing file, a directory.
"$cli" batch "$work/missing.csv" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "cannot open" "$work/err" || fail "missing file: expected exit 2"
"$cli" batch "$work" >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "cannot read" "$work/err" || fail "directory: expected exit 2"

# Output errors are never a silent success.
if [ -w /dev/full ]; then
    "$cli" batch "$data/examples.csv" >/dev/full 2>"$work/err"
    [ $? -eq 2 ] && grep -q "cannot write" "$work/err" || fail "/dev/full: expected exit 2"
    "$cli" convert 1A 0.8500 20 >/dev/full 2>"$work/err"
    [ $? -eq 2 ] && grep -q "cannot write" "$work/err" || fail "convert to /dev/full: expected exit 2"
fi

# A file that cannot be read (reading /proc/self/mem at offset 0 fails with EIO).
if [ -r /proc/self/mem ]; then
    "$cli" batch /proc/self/mem >"$work/out" 2>"$work/err"
    [ $? -eq 2 ] && grep -q "cannot read" "$work/err" || fail "unreadable file: expected exit 2"
fi

# A reader that goes away early: the command ends quietly, whether SIGPIPE
# kills it or is ignored and the write fails with EPIPE.
{
    echo "table,reading,temperature"
    for _ in $(seq 20000); do echo "1B,0.7800,25"; done
} >"$work/many.csv"
"$cli" batch "$work/many.csv" 2>"$work/err" | head -1 >/dev/null
[ ! -s "$work/err" ] || fail "closed pipe: unexpected message $(cat "$work/err")"
(trap '' PIPE; "$cli" batch "$work/many.csv" 2>"$work/err" | head -1 >/dev/null)
[ ! -s "$work/err" ] || fail "closed pipe, SIGPIPE ignored: unexpected message $(cat "$work/err")"
(trap '' PIPE; "$cli" table 1D 2>"$work/err" | head -1 >/dev/null)
[ ! -s "$work/err" ] || fail "table to a closed pipe: unexpected message $(cat "$work/err")"

# Bytes that are not text in a file said to be UTF-8: the row is reported,
# the output stays UTF-8 without NUL. (Without --encoding the 0xFF byte would
# make the file CP932, where it is no text either.)
printf 'table,reading,temperature\n1A,0.85\377,20\n1A,0.8500\000,20\n1A,0.8500,20\n' >"$work/bytes.csv"
"$cli" batch --encoding utf-8 "$work/bytes.csv" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "invalid bytes: expected exit 1"
[ "$(wc -l <"$work/out")" -eq 4 ] || fail "invalid bytes: expected 4 output lines"
iconv -f UTF-8 -t UTF-8 "$work/out" >/dev/null 2>&1 || fail "invalid bytes: output is not UTF-8"
[ "$(tr -d '\000' <"$work/out" | wc -c)" -eq "$(wc -c <"$work/out")" ] || fail "NUL in the output"
[ "$(grep -c 'not UTF-8 text' "$work/out")" -eq 2 ] || fail "invalid bytes: rows not reported"
tail -1 "$work/out" | grep -q '^1A,0.8500,20,0.8535,$' || fail "invalid bytes: the row after them"

# A 10 MB line is one malformed row, and the rows after it still come.
{
    echo "table,reading,temperature"
    printf '1A,0.85'
    head -c 10000000 /dev/zero | tr '\0' '0'
    printf ',20\n1B,0.7800,25\n'
} >"$work/long.csv"
"$cli" batch "$work/long.csv" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "10 MB line: expected exit 1"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "10 MB line: expected 3 output lines"
tail -1 "$work/out" | grep -q '^1B,0.7800,25,0.7874,$' || fail "10 MB line: the row after it"
[ "$(sed -n 2p "$work/out")" == ",,,,malformed row: line longer than 1 MiB" ] ||
    fail "10 MB line: its own message"

# Help and version that cannot be written (a full disk) are no success.
for args in "--help" "--version" "table --help" "batch --help"; do
    # shellcheck disable=SC2086
    "$cli" $args >/dev/full 2>"$work/err"
    [ $? -eq 2 ] && grep -q "cannot write" "$work/err" || fail "$args to a full disk: not exit 2"
done

# batch f.csv >> f.csv would read its own output without end: refused first.
cp "$data/examples.csv" "$work/self.csv"
before=$(cat "$work/self.csv")
"$cli" batch "$work/self.csv" >>"$work/self.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q "input file is output file" "$work/err" || fail "self-append: not refused"
[ "$(cat "$work/self.csv")" == "$before" ] || fail "self-append: the file changed"

# Standard input that never ends a line: exit 2 after a bounded read.
timeout 30 "$cli" batch </dev/zero >"$work/out" 2>"$work/err"
[ $? -eq 2 ] && grep -q "longer than 1 MiB" "$work/err" || fail "/dev/zero: expected exit 2"

# From a live pipe each row comes out as soon as it is converted.
fifo_in=$work/live-in
mkfifo "$fifo_in"
"$cli" batch <"$fifo_in" >"$work/live.csv" 2>&1 &
live=$!
exec 7>"$fifo_in"
printf 'table,reading,temperature\n1B,0.7800,25\n' >&7
for _ in $(seq 100); do
    grep -q '0.7874' "$work/live.csv" 2>/dev/null && break
    sleep 0.05
done
grep -q '^1B,0.7800,25,0.7874,$' "$work/live.csv" || fail "live pipe: the row did not come out at once"
exec 7>&-
wait "$live"

# --output never destroys anything it was not asked to replace.
out_dir=$work/output
mkdir "$out_dir"
small=(table 1A --readings 0.8500:0.8510:0.001 --temperatures 20:21:1)
table_text=$("$cli" "${small[@]}")
leftovers() { ls -A "$out_dir" | grep -q '^densimo-unfinished-'; }

mkfifo "$out_dir/fifo"                                  # a FIFO is written into
cat "$out_dir/fifo" >"$work/from-fifo" &
reader=$!
"$cli" "${small[@]}" --output "$out_dir/fifo" || fail "--output FIFO: exit status"
wait "$reader"
[ -p "$out_dir/fifo" ] || fail "--output FIFO: replaced by a regular file"
[ "$(cat "$work/from-fifo")" == "$table_text" ] || fail "--output FIFO: wrong contents"

if mknod "$out_dir/null" c 1 3 2>/dev/null; then         # a device node (as root)
    "$cli" "${small[@]}" --output "$out_dir/null" || fail "--output device: exit status"
    [ -c "$out_dir/null" ] || fail "--output device: replaced by a regular file"
fi

[ "$("$cli" "${small[@]}" --output /dev/stdout)" == "$table_text" ] ||
    fail "--output /dev/stdout: not written through"
# Standard output as a file: written where it stands, never replaced through
# its name, so what is around it stays.
echo HEAD >"$work/log.txt"
"$cli" "${small[@]}" --output /dev/stdout >>"$work/log.txt" || fail "/dev/stdout >>: exit status"
[ "$(cat "$work/log.txt")" == "$(printf 'HEAD\n%s' "$table_text")" ] ||
    fail "--output /dev/stdout >> log: the log lost its head"
{ echo HEAD; "$cli" "${small[@]}" --output /dev/stdout; echo TAIL; } >"$work/report.txt"
[ "$(cat "$work/report.txt")" == "$(printf 'HEAD\n%s\nTAIL' "$table_text")" ] ||
    fail "--output /dev/stdout in a group: HEAD or TAIL lost"
for name in /dev/fd/1 /proc/self/fd/1 "$work/same.txt"; do
    echo HEAD >"$work/same.txt"
    "$cli" "${small[@]}" --output "$name" >>"$work/same.txt" || fail "$name: exit status"
    [ "$(head -1 "$work/same.txt")" == HEAD ] || fail "--output $name: standard output's file replaced"
done
{ echo HEAD >&3; "$cli" "${small[@]}" --output /dev/fd/3; echo TAIL >&3; } 3>"$work/fd3.txt"
[ "$(cat "$work/fd3.txt")" == "$(printf 'HEAD\n%s\nTAIL' "$table_text")" ] ||
    fail "--output /dev/fd/3: not written where the descriptor stands"

# Standard input's file by any name is never replaced through its name.
echo keep >"$work/in.txt"
"$cli" "${small[@]}" --output /dev/stdin <"$work/in.txt" 2>/dev/null
[ "$(cat "$work/in.txt")" == keep ] || fail "--output /dev/stdin: standard input's file replaced"
"$cli" "${small[@]}" --output "$work/in.txt" <"$work/in.txt" 2>/dev/null
[ "$(cat "$work/in.txt")" == keep ] || fail "--output onto standard input's file: replaced"

# A loop of symbolic links is refused with its own message; nothing is made.
ln -s loop-b "$out_dir/loop-a"
ln -s loop-a "$out_dir/loop-b"
"$cli" "${small[@]}" --output "$out_dir/loop-a" 2>"$work/err"
[ $? -eq 2 ] && grep -q "loop-a: Too many levels of symbolic links" "$work/err" &&
    [ -L "$out_dir/loop-a" ] || fail "--output onto a link loop: not refused or link replaced"
rm "$out_dir/loop-a" "$out_dir/loop-b"

# A file another user owns in a sticky folder could be written but not
# replaced: refused before the work, saying why (needs root to set up).
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
    sticky=$(mktemp -d /tmp/densimo-sticky.XXXXXX)
    chmod 1777 "$sticky"
    echo keep >"$sticky/theirs.csv"
    chmod 666 "$sticky/theirs.csv"
    runuser -u nobody -- "$cli" "${small[@]}" --output "$sticky/theirs.csv" 2>"$work/err"
    [ $? -eq 2 ] && grep -q "theirs.csv: belongs to another user" "$work/err" &&
        [ "$(cat "$sticky/theirs.csv")" == keep ] || fail "--output sticky folder: $(cat "$work/err")"
    rm -rf "$sticky"
fi
(cd "$out_dir" && "$cli" "${small[@]}" --output - >"$work/dash.csv")
[ ! -e "$out_dir/-" ] && [ "$(cat "$work/dash.csv")" == "$table_text" ] ||
    fail "--output -: not standard output"

echo old >"$out_dir/target.csv"                         # a symlink is followed
ln -s target.csv "$out_dir/link.csv"
ln -s made.csv "$out_dir/dangling.csv"
"$cli" "${small[@]}" --output "$out_dir/link.csv" || fail "--output symlink: exit status"
"$cli" "${small[@]}" --output "$out_dir/dangling.csv" || fail "--output dangling: exit status"
[ -L "$out_dir/link.csv" ] && [ "$(cat "$out_dir/target.csv")" == "$table_text" ] ||
    fail "--output symlink: link replaced or target not written"
[ -L "$out_dir/dangling.csv" ] && [ "$(cat "$out_dir/made.csv")" == "$table_text" ] ||
    fail "--output dangling symlink: its target not made"

echo old >"$out_dir/private.csv"                        # the mode is kept
chmod 600 "$out_dir/private.csv"
"$cli" "${small[@]}" --output "$out_dir/private.csv"
[ "$(stat -c %a "$out_dir/private.csv")" == 600 ] || fail "--output: mode 600 not kept"
(umask 027 && "$cli" "${small[@]}" --output "$out_dir/new.csv")
[ "$(stat -c %a "$out_dir/new.csv")" == 640 ] || fail "--output: a new file ignores the umask"

echo keep >"$out_dir/protected.csv"                     # write-protected: refused
chmod 444 "$out_dir/protected.csv"
"$cli" "${small[@]}" --output "$out_dir/protected.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q "protected.csv: is write-protected" "$work/err" &&
    [ "$(cat "$out_dir/protected.csv")" == keep ] || fail "--output: write-protected file replaced"

"$cli" "${small[@]}" --output "$out_dir" 2>"$work/err"  # messages about the right thing
[ $? -eq 2 ] && grep -q "is a directory" "$work/err" || fail "--output DIR: message"
"$cli" "${small[@]}" --output "$out_dir/d/" 2>"$work/err"
[ $? -eq 2 ] && grep -q "names a directory" "$work/err" || fail "--output d/: message"
"$cli" "${small[@]}" --output "$out_dir/missing/t.csv" 2>"$work/err"
[ $? -eq 2 ] && grep -q "missing/t.csv: cannot create" "$work/err" || fail "--output missing dir"
long_name=$(head -c 250 /dev/zero | tr '\0' 'n')
"$cli" "${small[@]}" --output "$out_dir/$long_name" 2>"$work/err" ||
    fail "--output: a 250-byte name refused: $(cat "$work/err")"
leftovers && fail "--output: a temporary file was left behind"

# A signal while writing leaves no temporary file and the target untouched;
# so does SIGKILL, which no handler sees (the file has no name until the
# table is complete).
big=(table 1D --readings 0.2080:1.1640:0.0001 --temperatures -20:150:0.5)
for sig in INT TERM HUP KILL; do
    echo old >"$out_dir/big.csv"
    # Background jobs of a script ignore SIGINT; perl gives it back its default.
    perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' "$cli" "${big[@]}" --output "$out_dir/big.csv" &
    pid=$!
    sleep 0.2
    if kill -"$sig" "$pid" 2>/dev/null; then
        wait "$pid"
        leftovers && fail "SIG$sig: the temporary file was left behind"
        [ "$(cat "$out_dir/big.csv")" == old ] || fail "SIG$sig: the target was touched"
    else
        wait "$pid"
        echo "note: the table was written before SIG$sig could be sent" >&2
    fi
done

# A file-size limit: the write fails (EFBIG) and is said; the program is not
# killed by SIGXFSZ, and the target keeps what it held.
echo old >"$out_dir/limited.csv"
status=0
(ulimit -f 1; "$cli" "${big[@]}" --output "$out_dir/limited.csv") 2>"$work/err" || status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] ||
    fail "ulimit -f: exit status $status (killed by a signal, or success)"
[ -s "$work/err" ] || fail "ulimit -f: nothing said"
[ "$(cat "$out_dir/limited.csv")" == old ] || fail "ulimit -f: the target was touched"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all command-line checks passed"
