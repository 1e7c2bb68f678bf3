#!/usr/bin/env bash
# The installers under Wine. The per-user one (the usual download): Japanese
# (language 1041), asks for no administrator's rights and writes nothing
# machine-wide; installs both programs under %LOCALAPPDATA%\Programs\Densimo,
# the Start-menu shortcuts (the window, and a command prompt in the program's
# folder where densimo-cli answers in Japanese) and the Apps & features entry;
# the installed window starts, warns and closes; a later version replaces it
# in place; uninstalling leaves no file, shortcut, registry value or entry
# behind. The per-machine one: under Program Files, and removed as wholly.
# Usage: windows_msi_test.sh DENSIMO_EXE DENSIMO_CLI_EXE WINDOW_TEST_EXE VERSION SOURCE_DIR
set -euo pipefail
window=$1 cli=$2 driver=$3 version=$4 root=$5
source "$root/tools/xvfb.sh"
source "$root/tools/wine-fonts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; kill ${xvfb_pid:-} 2>/dev/null || true' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

build() { "$root/tools/windows-msi.sh" "$window" "$cli" "$1" "$work/$1-$2" "$2" | tail -1; }
msi=$(build "$version" perUser)
later=$(build 1.0.99.0 perUser)
machine=$(build "$version" perMachine)

# What Windows reads before it installs: the language, and whether the
# package asks to be elevated (word count bit 3 set: it does not).
summary() { msiinfo suminfo "$1" | sed -n "s/^$2: //p"; }
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v p="$2" '$1 == p { print $2 }'; }
for m in "$msi" "$machine"; do
    [ "$(summary "$m" Template)" = "x64;1041" ] || fail "$m: template $(summary "$m" Template)"
    [ "$(property "$m" ProductLanguage)" = 1041 ] || fail "$m: product language"
done
msiinfo export "$msi" LaunchCondition | grep -q '新しいバージョンの Densimo' ||
    fail "the downgrade message is not Japanese"
[ -z "$(property "$msi" ARPHELPLINK)" ] || fail "a help link"
[ -z "$(property "$msi" ALLUSERS)" ] || fail "the per-user installer sets ALLUSERS"
(($(summary "$msi" Source | cut -d' ' -f1) & 8)) || fail "the per-user installer asks for elevation"
[ "$(property "$machine" ALLUSERS)" = 1 ] || fail "the per-machine installer is not per machine"

start_xvfb
prepare_wine_desktop
user=${USER:-$(id -un)}
drive_c=$(winepath -u 'C:\' 2>/dev/null)
profile="$drive_c/users/$user"
folder="$profile/AppData/Local/Programs/Densimo"
machine_folder="$drive_c/Program Files/Densimo"
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
common_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
console_name='Densimo コマンドプロンプト'
shortcut_count() {
    local n=0 s
    for s in "$menu/Densimo.lnk" "$menu/$console_name.lnk" \
             "$common_menu/Densimo.lnk" "$common_menu/$console_name.lnk"; do
        [ -f "$s" ] && n=$((n + 1))
    done
    echo $n
}
uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall'
query() { wine reg query "$1" /s 2>/dev/null | tr -d '\r' || true; }
entries() { { query "HKLM\\$uninstall"; query "HKCU\\$uninstall"; } | grep -c 'DisplayName.*Densimo' || true; }
display_version() {
    { query "HKLM\\$uninstall"; query "HKCU\\$uninstall"; } |
        awk '/DisplayName.*Densimo/ { found = 1 } found && /DisplayVersion/ { print $NF; exit }'
}
ours() { wine reg query "$1\\Software\\Tavenor" /s >/dev/null 2>&1 && query "$1\\Software\\Tavenor" || true; }

# A clean start, whatever an earlier run left.
for m in "$later" "$msi" "$machine"; do
    wine msiexec /x "$(winepath -w "$m")" /qn >/dev/null 2>&1 || true
done

wine msiexec /i "$(winepath -w "$msi")" /qn || fail "install"
for f in Densimo.exe densimo-cli.exe manual-ja.html LICENSE.txt; do
    [ -f "$folder/$f" ] || fail "$f not installed"
done
cmp -s "$folder/Densimo.exe" "$window" || fail "installed Densimo.exe differs"
[ ! -e "$machine_folder" ] || fail "the per-user install wrote to Program Files"
[ -z "$(ours HKLM)" ] || fail "the per-user install wrote to HKLM: $(ours HKLM)"
[ -n "$(ours HKCU)" ] || fail "no HKCU values"
[ -f "$menu/Densimo.lnk" ] && [ -f "$menu/$console_name.lnk" ] ||
    fail "not in the user's Start menu: $(ls "$menu" 2>&1)"
[ "$(entries)" = 1 ] || fail "Apps & features: $(entries) entries"
[ "$(display_version)" = "$version" ] || fail "Apps & features version: $(display_version)"
{ query "HKLM\\$uninstall"; query "HKCU\\$uninstall"; } | grep -q 'Publisher.*Tavenor' ||
    fail "no publisher"

# The command prompt's shortcut: the console, /k densimo-cli --help, started
# in the program's folder. Its command, run there, answers in Japanese.
link=$(strings -e l "$menu/$console_name.lnk")
grep -qi 'cmd.exe' <<<"$link" || fail "the console shortcut does not start cmd.exe: $link"
grep -qx '/k densimo-cli --help' <<<"$link" || fail "the console shortcut's arguments: $link"
grep -qi 'AppData\\Local\\Programs\\Densimo' <<<"$link" || fail "the console's folder: $link"
help=$(cd "$folder" && LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine cmd /c densimo-cli --help | tr -d '\r')
grep -q '^使い方: densimo-cli' <<<"$help" || fail "densimo-cli --help in the console: $help"

wine "$driver" --program "$(winepath -w "$folder/Densimo.exe")" || fail "the installed window"
[ "$(wine "$folder/densimo-cli.exe" convert 1A 0.8500 20 | tr -d '\r')" = 0.8535 ] ||
    fail "the installed densimo-cli"

wine msiexec /i "$(winepath -w "$later")" /qn || fail "upgrade"
[ "$(entries)" = 1 ] || fail "after the upgrade: $(entries) entries"
[ "$(display_version)" = 1.0.99.0 ] || fail "after the upgrade: version $(display_version)"
[ -f "$folder/Densimo.exe" ] || fail "the upgrade removed the program"

wine msiexec /x "$(winepath -w "$later")" /qn || fail "uninstall"
wineserver --wait
[ ! -e "$folder" ] || fail "left behind: $(find "$folder" | head)"
[ "$(shortcut_count)" = 0 ] || fail "a shortcut is left"
[ "$(entries)" = 0 ] || fail "the Apps & features entry is left"
[ -z "$(ours HKCU)" ] || fail "registry values left: $(ours HKCU)"
echo "per user: install, console, start, upgrade and uninstall passed"

wine msiexec /i "$(winepath -w "$machine")" /qn || fail "per-machine install"
[ -f "$machine_folder/densimo-cli.exe" ] || fail "per machine: not under Program Files"
[ "$(shortcut_count)" = 2 ] || fail "per machine: $(shortcut_count) shortcuts"
[ "$(entries)" = 1 ] || fail "per machine: $(entries) entries"
wine msiexec /x "$(winepath -w "$machine")" /qn || fail "per-machine uninstall"
wineserver --wait
[ ! -e "$machine_folder" ] || fail "per machine, left behind: $(find "$machine_folder" | head)"
[ "$(shortcut_count)" = 0 ] || fail "per machine: a shortcut is left"
[ "$(entries)" = 0 ] || fail "per machine: the entry is left"
[ -z "$(ours HKLM)" ] || fail "per machine: registry values left: $(ours HKLM)"
echo "per machine: install and uninstall passed"
