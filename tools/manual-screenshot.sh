#!/usr/bin/env bash
# Prints the Japanese user's manual to PDF with headless Chromium and turns
# its first page into a PNG, to see it as it comes off the printer.
# Usage: manual-screenshot.sh MANUAL_HTML OUTPUT_DIR
set -euo pipefail
manual=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --no-pdf-header-footer \
    --print-to-pdf="$out/manual-ja.pdf" "file://$manual" 2>/dev/null
pdftoppm -png -r 80 -f 1 -l 1 "$out/manual-ja.pdf" "$out/manual-ja-page"
echo "pages: $(pdfinfo "$out/manual-ja.pdf" | awk '/^Pages:/ {print $2}')"
ls "$out"/manual-ja-page*.png
