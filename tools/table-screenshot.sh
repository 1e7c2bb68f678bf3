#!/usr/bin/env bash
# Prints the default 1B table's HTML to PDF with headless Chromium and turns
# its first page into a PNG, to see the table as it comes off the printer.
# Usage: table-screenshot.sh DENSIMO_CLI OUTPUT_DIR
set -euo pipefail
cli=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
source "$(dirname "$0")/chromium-print.sh"
"$cli" table 1B --format html --output "$out/table-1B.html"
print_to_pdf "$out/table-1B.html" "$out/table-1B.pdf"
pdftoppm -png -r 100 -f 1 -l 2 "$out/table-1B.pdf" "$out/table-1B-page"
echo "pages: $(pdfinfo "$out/table-1B.pdf" | awk '/^Pages:/ {print $2}')"
ls "$out"/table-1B-page*.png
