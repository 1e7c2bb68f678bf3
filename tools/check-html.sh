#!/usr/bin/env bash
# Checks the printable HTML tables with the W3C Nu HTML checker (npm's
# vnu-jar, run by Java): the default 1A and 1B tables, the 1B volume
# correction table, a 1D table with unconverted cells and their note, and a
# sample's report (densimo-cli report). Installs vnu-jar under build/tools
# when it is missing. Usage: check-html.sh DENSIMO_CLI
set -euo pipefail
cli=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
tools=$root/build/tools
jar=$tools/node_modules/vnu-jar/build/dist/vnu.jar
if [ ! -f "$jar" ]; then
    mkdir -p "$tools"
    npm install --prefix "$tools" --no-audit --no-fund --silent vnu-jar@26.10.12 >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=0
"$cli" table 1A --format html --output "$work/1A.html"
"$cli" table 1B --format html --output "$work/1B.html"
"$cli" table 1B --kind vcf --readings 0.6530:1.0750:0.0010 --format html --output "$work/2B.html"
"$cli" table 1D --readings 0.5000:0.6400:0.0100 --temperatures 80:100:5 --format html \
    --output "$work/1D.html"
grep -q 'class="unconverted"' "$work/1D.html" || { echo "no unconverted cell to check" >&2; exit 1; }
"$cli" table 1B --kind gravity --format html --output "$work/gravity-1B.html"
# A sample's report: a result with its conformity, two more needed, a refusal.
printf '%s\n' sample,table,reading,temperature,density15 'S-1,1B,0.8500,30,' 'S-1,1B,,,0.8607' \
    'S-2,1B,0.8500,30,' 'S-2,1B,0.8510,30,' '<S&3>,1B,0.6000,30,' '<S&3>,1B,0.8500,30,' |
    "$cli" report --format html --limit max=0.8600 >"$work/report.html" || [ $? -eq 1 ]
grep -q '<span>3 / 3</span>' "$work/report.html" || { echo "no report page to check" >&2; exit 1; }
# And one with the register's instruments: their table and each row's corrections.
mkdir -p "$work/settings"
printf '%s\n' '[register]' \
    'hydrometers=H-20, L50, 20, 0.0005, C-2025-0117, 2026-03-31, 0.8000:+0.0005 0.9000:+0.0009' \
    'thermometers=T-1, C-2025-0201, 2026-03-31, 0:+0.20 50:+0.70' >"$work/settings/settings.ini"
printf '%s\n' sample,table,reading,temperature,opaque,hydrometer,thermometer,date \
    'S-4,1B,0.8486,29.5,yes,H-20,T-1,2026-03-31' 'S-4,1B,0.8489,29.5,yes,H-20,T-1,2026-03-30' |
    DENSIMO_SETTINGS_DIR="$work/settings" "$cli" report --format html >"$work/report-instruments.html"
grep -q 'C-2025-0117' "$work/report-instruments.html" || { echo "no instruments to check" >&2; exit 1; }
rm -r "$work/settings"
cp "$root/doc/manual-ja.html" "$work/manual-ja.html"  # the user's manual too
java -jar "$jar" --errors-only "$work"/*.html
echo "HTML tables, the report and the manual valid (Nu checker)"
