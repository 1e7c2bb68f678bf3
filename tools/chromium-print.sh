# Sourced by the scripts that print a page: headless Chromium with no network
# and a throw-away profile, printing an HTML file to PDF without its own
# header and footer. Usage: print_to_pdf HTML_FILE PDF_FILE
print_to_pdf() {
    local profile
    profile=$(mktemp -d)
    chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" --no-pdf-header-footer \
        --print-to-pdf="$2" "file://$(realpath "$1")" 2>/dev/null
    rm -rf "$profile"
}
