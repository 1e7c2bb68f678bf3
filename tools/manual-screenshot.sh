#!/usr/bin/env bash
# Prints the Japanese user's manual to PDF with headless Chromium and turns
# its first page into a PNG, to see it as it comes off the printer.
# Usage: manual-screenshot.sh MANUAL_HTML OUTPUT_DIR
set -euo pipefail
out=$(realpath -m "$2")
mkdir -p "$out"
source "$(dirname "$0")/chromium-print.sh"
print_to_pdf "$1" "$out/manual-ja.pdf"
pdftoppm -png -r 80 -f 1 -l 1 "$out/manual-ja.pdf" "$out/manual-ja-page"
echo "pages: $(pdfinfo "$out/manual-ja.pdf" | awk '/^Pages:/ {print $2}')"
ls "$out"/manual-ja-page*.png
