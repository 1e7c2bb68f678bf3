#!/usr/bin/env bash
# densimo-cli.exe under Wine: what Windows does differently. Binary streams
# (line ends as the input's, Ctrl-Z is data), UTF-8 arguments and file
# names, Japanese messages as UTF-8 bytes into a pipe, replacing an existing
# file, a German locale, and the same bytes as the Linux build for the same
# 20,000 mixed rows, in UTF-8 and in CP932.
# Usage: windows_process_test.sh CLI.exe DATA_DIR [LINUX_CLI]
set -u
cli=$1
data=$2
linux_cli=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
run() { wine "$cli" "$@"; }

# Line ends are the input's: LF stays LF, CR LF stays CR LF.
printf 'table,reading,temperature\n1A,0.8500,20\n' | run batch >"$work/lf.csv"
[ "$(od -An -c "$work/lf.csv" | grep -c '\\r')" -eq 0 ] || fail "LF input gave CR LF output"
printf 'table,reading,temperature\r\n1A,0.8500,20\r\n' | run batch >"$work/crlf.csv"
[ "$(tr -cd '\r' <"$work/crlf.csv" | wc -c)" -eq 2 ] || fail "CR LF input: not mirrored"

# A Ctrl-Z byte is data, not the end of the input.
printf 'table,reading,temperature\n1A,0.85\0320,20\n1B,0.7800,25\n' | run batch >"$work/ctrlz.csv"
[ "$(wc -l <"$work/ctrlz.csv")" -eq 3 ] && tail -1 "$work/ctrlz.csv" | grep -q '^1B,0.7800,25,0.7874,$' ||
    fail "Ctrl-Z ended the input"

# Japanese arguments and messages: UTF-8 bytes into a pipe.
message=$(run convert 1A 0.8500 二十 2>&1 >/dev/null)
[ "$message" == "温度範囲は -18.00 ～ 150.00 です" ] || fail "Japanese argument or message: [$message]"
[ "$(run convert 1A 0.8500 20)" == "0.8535" ] || fail "convert"
[ "$(run convert 1A ０．８５００ ２０)" == "0.8535" ] || fail "full-width figures as arguments"

# Japanese file names, in and out.
cp "$data/examples.csv" "$work/試料データ.csv"
run batch "$work/試料データ.csv" >"$work/examples.out" 2>"$work/err"
cmp -s "$work/examples.out" "$data/examples.expected.csv" || fail "batch of a Japanese file name"
run table 1B --readings 0.78:0.79:0.01 --temperatures 25:25:1 --output "$work/表1B.csv" ||
    fail "table --output to a Japanese file name"
[ "$(tail -1 "$work/表1B.csv")" == "25,0.7874,0.7973" ] || fail "table --output: contents"

# --output replaces an existing file, and never a write-protected one.
echo old >"$work/old.csv"
run table 1B --readings 0.78:0.79:0.01 --temperatures 25:25:1 --output "$work/old.csv" ||
    fail "table --output over an existing file"
cmp -s "$work/old.csv" "$work/表1B.csv" || fail "table --output: existing file not replaced"
echo keep >"$work/protected.csv"
chmod 444 "$work/protected.csv"
run table 1B --output "$work/protected.csv" 2>"$work/err"
[ $? -eq 2 ] && [ "$(cat "$work/protected.csv")" == keep ] || fail "write-protected file replaced"
ls -A "$work" | grep -q '^densimo-unfinished-' && fail "temporary file left behind"

# The same figures under a German locale.
[ "$(LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 run convert 1B 0.7800 25)" == "0.7874" ] ||
    fail "German locale"

# Byte for byte the Linux build's output for 20,000 mixed rows.
awk 'BEGIN {
    srand(20261212);
    split("1A 1B 1D 1C", tables, " ");
    split("20 -19 150.01 25 ２０ abc 5 -5+X(1) 0", temps, " ");
    printf "id,table,reading,temperature\r\n";
    for (i = 1; i <= 20000; ++i) {
        t = tables[int(rand() * 4) + 1];
        r = sprintf("%.4f", 0.2 + rand() * 1.0);
        if (rand() < 0.05) r = r "x";
        printf "%d,%s,%s,%s\r\n", i, t, r, temps[int(rand() * 9) + 1];
    }
}' >"$work/mixed.csv"
iconv -f UTF-8 -t CP932 "$work/mixed.csv" >"$work/mixed-cp932.csv"
for input in mixed.csv mixed-cp932.csv; do
    run batch "$work/$input" >"$work/$input.windows" 2>/dev/null
    if [ -n "$linux_cli" ]; then
        "$linux_cli" batch "$work/$input" >"$work/$input.linux" 2>/dev/null
        cmp -s "$work/$input.windows" "$work/$input.linux" || fail "$input: not the Linux output"
    fi
    [ "$(wc -l <"$work/$input.windows")" -eq 20001 ] || fail "$input: not one row per row"
done
# Malformed CP932 the same way too: a lone lead byte costs only itself before
# a line end, a comma or a quote, and at the very end of the file.
printf '\x96\xFB\x8E\xED,reading,temperature\n1A,0.85\x81\n1B,0.7800,25\n' >"$work/lead-lf.csv"
printf '\x96\xFB\x8E\xED,reading,temperature\r\n1A,0.85\x81\r\n1B,0.7800,25\r\n' >"$work/lead-cr.csv"
printf '\x96\xFB\x8E\xED,reading,temperature\n1A,0.85\x81,20\n1B,0.7800,25\n' >"$work/lead-comma.csv"
printf '\x96\xFB\x8E\xED,reading,temperature\n1A,"0.85\x81",20\n1B,0.7800,25\n' >"$work/lead-quote.csv"
printf '\x96\xFB\x8E\xED,reading,temperature\n1B,0.7800,25\n1A,0.85,2\x81' >"$work/lead-end.csv"
for input in lead-lf.csv lead-cr.csv lead-comma.csv lead-quote.csv lead-end.csv; do
    run batch "$work/$input" >"$work/$input.windows" 2>/dev/null
    grep -a -q '^1B,0.7800,25,0.7874,' "$work/$input.windows" || fail "$input: the good row was lost"
    if [ -n "$linux_cli" ]; then
        "$linux_cli" batch "$work/$input" >"$work/$input.linux" 2>/dev/null
        cmp -s "$work/$input.windows" "$work/$input.linux" || fail "$input: not the Linux output"
    fi
done
# A few hundred hostile files, the same bytes from both builds: random bytes,
# CP932 with the bytes Shift_JIS leaves out (0x80, 0xA0, 0xFD-0xFF) and lead
# bytes without their trail, malformed rows, UTF-16 without a mark. Seeded,
# so that a difference is found again.
mkdir -p "$work/hostile"
awk 'BEGIN {
    srand(20260415);
    for (f = 0; f < 300; ++f) {
        kind = f % 4;
        printf "" >(file = sprintf("'"$work"'/hostile/%03d.csv", f));
        if (kind == 0) {
            n = int(rand() * 400);
            for (i = 0; i < n; ++i) printf "%c", int(rand() * 256) >file;
        } else {
            printf "%s", (kind == 3 ? "table,reading,temperature,note\n" : "\x96\xFB\x8E\xED,\x93\xC7\x82\xDD\x92\x6C,\x89\xB7\x93\x78,\x94\xF5\x8D\x6C\n") >file;
            rows = 1 + int(rand() * 12);
            for (r = 0; r < rows; ++r) {
                printf "1%c,0.%04d,%d", substr("ABDC", int(rand() * 4) + 1, 1), int(rand() * 10000), int(rand() * 60) - 20 >file;
                fields = int(rand() * 3);
                for (k = 0; k < fields; ++k) {
                    printf ",x" >file;
                    m = int(rand() * 6);
                    for (i = 0; i < m; ++i) {
                        pick = int(rand() * 10);
                        if (pick < 4) printf "%c", 128 + int(rand() * 128) >file;
                        else if (pick < 5) printf "\x80" >file;
                        else if (pick < 6) printf "\xA0" >file;
                        else if (pick < 7) printf "\xFD" >file;
                        else if (pick < 8) printf "\"" >file;
                        else printf "\x82\xA0" >file;
                    }
                }
                printf "%s", (rand() < 0.3 ? "\r\n" : "\n") >file;
            }
        }
        close(file);
    }
}'
if [ -n "$linux_cli" ]; then
    for input in "$work"/hostile/*.csv; do
        run batch "$input" >"$input.windows" 2>/dev/null
        windows_status=$?
        "$linux_cli" batch "$input" >"$input.linux" 2>/dev/null
        linux_status=$?
        cmp -s "$input.windows" "$input.linux" || fail "$(basename "$input"): not the Linux output"
        [ "$windows_status" -eq "$linux_status" ] ||
            fail "$(basename "$input"): exit status $windows_status, on Linux $linux_status"
    done
    # UTF-16 of a Japanese sheet without a mark, each byte order.
    printf '油種,読み値,温度,試料名\r\n1A,0.8500,20,第一タンク\r\n' >"$work/ja.csv"
    for order in UTF-16LE UTF-16BE; do
        iconv -f UTF-8 -t "$order" "$work/ja.csv" >"$work/ja-$order.csv"
        run batch "$work/ja-$order.csv" >"$work/ja-$order.windows" 2>/dev/null ||
            fail "$order without a mark: refused"
        "$linux_cli" batch "$work/ja-$order.csv" >"$work/ja-$order.linux" 2>/dev/null
        cmp -s "$work/ja-$order.windows" "$work/ja-$order.linux" || fail "$order: not the Linux output"
    done
fi
[ -n "$linux_cli" ] || echo "note: no Linux densimo-cli given; outputs not compared" >&2

# NUL and the other device names are written into, never replaced by a file.
(cd "$work" && run table 1B --readings 0.78:0.79:0.01 --temperatures 25:25:1 --output NUL) ||
    fail "--output NUL: exit status"
(cd "$work" && run table 1B --readings 0.78:0.79:0.01 --temperatures 25:25:1 --output nul.csv) ||
    fail "--output nul.csv: exit status"
ls -A "$work" | grep -qi '^nul' && fail "--output NUL made a file"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all Windows checks passed"
