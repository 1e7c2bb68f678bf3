# shellcheck shell=bash
# Sourced by the scripts that run the Win32 window under Wine.
# prepare_wine_desktop: every window inside one virtual desktop of Wine's own
# (no X window manager to wait for, frames drawn as Windows draws them), and
# the dialog face found: a Wine prefix has no "ＭＳ Ｐゴシック", so, as on a
# Japanese Windows, the face the program asks for is found, here as
# IPAPGothic (fonts-ipafont-gothic). The program keeps asking for its face.
# $1: the desktop's size (default 1024x768).
prepare_wine_desktop() {
    map_wine_dialog_face
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ \
        /d "${1:-1024x768}" /f >/dev/null 2>&1
    wineserver --wait
}

# map_wine_dialog_face: the dialog face (and the faces Wine's own dialogs ask
# for) found as IPAPGothic, as on a Japanese Windows; no desktop of its own.
map_wine_dialog_face() {
    local fonts='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for face in 'ＭＳ Ｐゴシック' 'MS PGothic' 'MS UI Gothic'; do
        wine reg add "$fonts" /v "$face" /t REG_SZ /d IPAPGothic /f >/dev/null 2>&1
    done
}

# set_wine_dpi DPI: the prefix's screen resolution (96 at 100 %, 144 at 150 %).
set_wine_dpi() {
    local value
    value=$(printf '0x%x' "$1")
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$value" /f >/dev/null 2>&1
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
        /v LogPixels /t REG_DWORD /d "$value" /f >/dev/null 2>&1
    wineserver --wait
}

# set_wine_colours light|dark: the prefix's system colours, as Windows keeps
# them (HKCU\Control Panel\Colors, "R G B"). Dark is a dark scheme's, so a
# window that paints with colours of its own instead of the system's shows
# up as a light patch; and, as under a Windows contrast theme, no visual
# styles (Wine's light theme would draw buttons and headers light under the
# dark scheme's white text). The prefix's own colours and theme are kept
# aside first, and light puts them back as they were.
set_wine_colours() {
    local colours='HKCU\Control Panel\Colors' i key
    local theme='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
    local kept="${WINEPREFIX:?}/densimo-kept"
    local -a dark=(
        Background '0 0 0' Window '32 32 32' WindowText '255 255 255'
        ButtonFace '45 45 48' ButtonText '255 255 255' ButtonHilight '80 80 84'
        ButtonLight '70 70 74' ButtonShadow '20 20 20' ButtonDkShadow '0 0 0'
        Menu '43 43 43' MenuText '255 255 255' MenuBar '43 43 43'
        GrayText '150 150 150' Hilight '0 120 215' HilightText '255 255 255'
        InfoWindow '43 43 43' InfoText '255 255 255'
        ActiveTitle '32 32 32' TitleText '255 255 255'
        InactiveTitle '45 45 48' InactiveTitleText '170 170 170'
        AppWorkSpace '32 32 32' WindowFrame '80 80 84'
        GradientActiveTitle '32 32 32' GradientInactiveTitle '45 45 48'
        Scrollbar '45 45 48' ActiveBorder '45 45 48' InactiveBorder '45 45 48'
        ButtonAlternateFace '45 45 48' MenuHilight '0 120 215' HotTrackingColor '0 120 215')
    if [ "$1" = dark ]; then
        if [ ! -e "$kept-colours.reg" ]; then
            wine reg export "$colours" "$(winepath -w "$kept-colours.reg")" /y >/dev/null 2>&1
            wine reg export "$theme" "$(winepath -w "$kept-theme.reg")" /y >/dev/null 2>&1
        fi
        for ((i = 0; i < ${#dark[@]}; i += 2)); do
            wine reg add "$colours" /v "${dark[i]}" /t REG_SZ /d "${dark[i + 1]}" /f >/dev/null 2>&1
        done
        wine reg add "$theme" /v ThemeActive /t REG_SZ /d 0 /f >/dev/null 2>&1
    elif [ -e "$kept-colours.reg" ]; then
        for key in "$colours" "$theme"; do
            wine reg delete "$key" /f >/dev/null 2>&1 || true
        done
        wine reg import "$(winepath -w "$kept-colours.reg")" >/dev/null 2>&1
        wine reg import "$(winepath -w "$kept-theme.reg")" >/dev/null 2>&1
        rm -f "$kept-colours.reg" "$kept-theme.reg"
    fi
    wineserver --wait
}
