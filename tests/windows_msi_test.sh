#!/usr/bin/env bash
# The installer under Wine: installs both programs, the Start-menu shortcut
# and the Apps & features entry; the installed window starts, warns and
# closes; a later version replaces it in place; uninstalling leaves no file,
# shortcut or entry behind.
# Usage: windows_msi_test.sh DENSIMO_EXE DENSIMO_CLI_EXE WINDOW_TEST_EXE VERSION SOURCE_DIR
set -euo pipefail
window=$1 cli=$2 driver=$3 version=$4 root=$5
source "$root/tools/xvfb.sh"
source "$root/tools/wine-fonts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; kill ${xvfb_pid:-} 2>/dev/null || true' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

msi=$("$root/tools/windows-msi.sh" "$window" "$cli" "$version" "$work/now" | tail -1)
later=$("$root/tools/windows-msi.sh" "$window" "$cli" 1.0.99.0 "$work/later" | tail -1)
start_xvfb
prepare_wine_desktop

drive_c=$(winepath -u 'C:\' 2>/dev/null)
folder="$drive_c/Program Files/Densimo"
# Windows puts a per-machine shortcut in the common Start menu; Wine puts it
# in the user's: either is the Start menu.
shortcuts=("$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Densimo.lnk"
           "$drive_c/users/${USER:-$(id -un)}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Densimo.lnk")
shortcut_count() { local n=0 s; for s in "${shortcuts[@]}"; do [ -f "$s" ] && n=$((n + 1)); done; echo $n; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entries() { wine reg query "$uninstall" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName.*Densimo' || true; }
display_version() {
    wine reg query "$uninstall" /s 2>/dev/null | tr -d '\r' |
        awk '/DisplayName.*Densimo/ { found = 1 } found && /DisplayVersion/ { print $NF; exit }'
}

# A clean start, whatever an earlier run left.
wine msiexec /x "$(winepath -w "$later")" /qn >/dev/null 2>&1 || true
wine msiexec /x "$(winepath -w "$msi")" /qn >/dev/null 2>&1 || true

wine msiexec /i "$(winepath -w "$msi")" /qn || fail "install"
for f in Densimo.exe densimo-cli.exe manual-ja.html LICENSE.txt; do
    [ -f "$folder/$f" ] || fail "$f not installed"
done
cmp -s "$folder/Densimo.exe" "$window" || fail "installed Densimo.exe differs"
[ "$(shortcut_count)" = 1 ] || fail "no Start-menu shortcut"
[ "$(entries)" = 1 ] || fail "Apps & features: $(entries) entries"
[ "$(display_version)" = "$version" ] || fail "Apps & features version: $(display_version)"
wine reg query "$uninstall" /s 2>/dev/null | grep -q 'Publisher.*Tavenor' || fail "no publisher"

wine "$driver" --program 'C:\Program Files\Densimo\Densimo.exe' || fail "the installed window"
[ "$(wine "$folder/densimo-cli.exe" convert 1A 0.8500 20 | tr -d '\r')" = 0.8535 ] ||
    fail "the installed densimo-cli"

wine msiexec /i "$(winepath -w "$later")" /qn || fail "upgrade"
[ "$(entries)" = 1 ] || fail "after the upgrade: $(entries) entries"
[ "$(display_version)" = 1.0.99.0 ] || fail "after the upgrade: version $(display_version)"
[ -f "$folder/Densimo.exe" ] || fail "the upgrade removed the program"

wine msiexec /x "$(winepath -w "$later")" /qn || fail "uninstall"
wineserver --wait
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head)"
[ "$(shortcut_count)" = 0 ] || fail "the shortcut is left"
[ "$(entries)" = 0 ] || fail "the Apps & features entry is left"
echo "install, start, upgrade and uninstall: passed"
