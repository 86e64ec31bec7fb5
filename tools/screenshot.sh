#!/usr/bin/env bash
# Starts the program on a virtual display inside Wine's desktop (1024x768, taskbar at the bottom)
# with the PulseAudio sinks, and saves pictures of the tray menu (and its submenu of recording
# devices), the About window, the Devices window (one name typed, one device left out), the Quit
# question and the main window in OUTPUT_DIR (default build/screenshots). Each picture is taken
# only once the windows on the desktop are what its name says; otherwise the script fails.
#   tools/screenshot.sh [OUTPUT_DIR] [DPI]     DPI: 96 (default), 144 or 192
#   TONELATCH_DISPLAY=N picks the virtual display :N (default 78; tools/run.sh uses 77).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-build/screenshots}")
dpi=${2:-96}
tools/setup.sh
cmake --preset test-x64 >/dev/null
cmake --build --preset test-x64 --target Tonelatch policyconfig_standin window_probe >/dev/null

build=$root/build/test-x64
probe=$build/tools/window-probe/window_probe.exe
source tools/picture-display.sh "$build" "$dpi" 78
mkdir -p "$out"

fail() { echo "screenshot: $*" >&2; exit 1; }
# The visible windows of the desktop, one per line: CLASS|TITLE|left,top,right,bottom.
windows() { wine "$probe" list 2>/dev/null | tr -d '\r'; }
shown() { windows | grep -q "^$1|$2"; }
wait_for() { # CLASS [TITLE]
  for _ in $(seq 40); do shown "$1" "${2:-}" && return 0; sleep 0.25; done
  fail "no window of class $1${2:+ titled '$2'} appeared; the desktop shows: $(windows | cut -d'|' -f1,2 | tr '\n' ' ')"
}
wait_gone() { # CLASS
  for _ in $(seq 40); do shown "$1" "" || return 0; sleep 0.25; done
  fail "the window of class $1 did not go away"
}
expect_not() { # CLASS... : none of these may be on the desktop
  for class in "$@"; do shown "$class" "" && fail "a window of class $class is in the way"; done
  return 0
}
bounds() { windows | grep "^$1|" | head -1 | cut -d'|' -f3 | tr ',' ' '; }
shot() { xwd -root -display "$display" | convert xwd:- "$out/$1.png"; echo "screenshot: $out/$1.png"; }
scale() { echo $(( ($1 * dpi + 48) / 96 )); }

# The Devices window's picture starts from no choices: a name typed, a device left out, below.
wine reg delete 'HKCU\Software\Quillmere\Tonelatch\Devices' /f >/dev/null 2>&1 || true
wine explorer /desktop=Tonelatch,1024x768 "$build/src/Tonelatch.exe" >/dev/null 2>&1 &
# The program's icon is the orange one at the right end of Wine's taskbar: find its middle.
icon=""
for _ in $(seq 60); do
  sleep 0.5
  icon=$(xwd -root | convert xwd:- -crop 120x60+904+708 +repage -depth 8 rgb:- 2>/dev/null | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
width, height = 120, 60
hits = [(i % width, i // width) for i in range(width * height)
        if pixels[3 * i] > 200 and 60 < pixels[3 * i + 1] < 190 and pixels[3 * i + 2] < 80]
if len(hits) > 6:
    print(904 + sum(x for x, _ in hits) // len(hits), 708 + sum(y for _, y in hits) // len(hits))
') || true
  [ -n "$icon" ] && break
done
[ -n "$icon" ] || fail "the tray icon did not appear"
read -r icon_x icon_y <<<"$icon"
shot 0-started
sleep 11 # the start-up balloon goes after 10 s and would cover the windows

item=$(scale 24) separator=$(scale 9)
# Opens the tray menu and clicks the entry AFTER entries above the bottom one (Quit is 0).
menu_click() { # ENTRIES_ABOVE_QUIT SEPARATORS_BETWEEN
  read -r _ _ _ menu_bottom <<<"$(bounds '#32768')"
  read -r menu_left _ menu_right _ <<<"$(bounds '#32768')"
  local y=$(( menu_bottom - 3 - item / 2 - $1 * item - $2 * separator ))
  xdotool mousemove $(( (menu_left + menu_right) / 2 )) "$y" ${3-click 1}
}
menus() { windows | grep -c '^#32768|' || true; }

# The windows open at the bottom right of the work area, which in Wine's desktop includes the
# taskbar, so they cover the icon: take the menu and the About window first, then the main window.
# Entries are chosen with the mouse: after another window was active, Wine's tray menus ignore
# the keyboard.
# Wine's desktop relays only the release of the right button (as the context-menu message).
xdotool mousemove "$icon_x" "$icon_y" mousedown 3 sleep 0.5 mouseup 3
wait_for '#32768'
expect_not TonelatchMainForm TonelatchAboutForm TonelatchMessageDialog
shot 1-tray-menu
# Resting on "Recording devices" (five entries and three separators above Quit) opens its submenu.
menu_click 5 3 ""
for _ in $(seq 40); do [ "$(menus)" -ge 2 ] && break; sleep 0.25; done
[ "$(menus)" -ge 2 ] || fail "the submenu of Recording devices did not open"
sleep 0.3
shot 1b-recording-devices
xdotool mousemove 200 200 click 1 # a click elsewhere closes both
wait_gone '#32768'
xdotool mousemove "$icon_x" "$icon_y" mousedown 3 sleep 0.5 mouseup 3
wait_for '#32768'
menu_click 1 1 # About: one entry and one separator above Quit
wait_for TonelatchAboutForm "About "
wait_gone '#32768'
shot 2-about-window
wine "$probe" close TonelatchAboutForm >/dev/null
wait_gone TonelatchAboutForm

xdotool mousemove "$icon_x" "$icon_y" mousedown 3 sleep 0.5 mouseup 3
wait_for '#32768'
menu_click 3 2 # Devices...: three entries and two separators above Quit
wait_for TonelatchDevicesForm Devices
wait_gone '#32768'
# Under Wine four playback rows (the three sinks and "PulseAudio") and six recording rows; Wine
# lists them in another order in each process, so the rows are taken by place: a name typed into
# the first, the third left out. Rows lie 27 design pixels apart, the first 29 below the client's
# top; the client is 344 high.
read -r devices_left _ _ devices_bottom <<<"$(bounds TonelatchDevicesForm)"
client_left=$(( devices_left + 3 )) client_top=$(( devices_bottom - 3 - $(scale 344) ))
xdotool mousemove $(( client_left + $(scale 170) )) $(( client_top + $(scale 39) )) click 1
sleep 0.3
xdotool type --delay 40 "Desk speakers"
xdotool mousemove $(( client_left + $(scale 14) )) $(( client_top + $(scale 92) )) click 1
xdotool mousemove $(( client_left + $(scale 300) )) $(( client_top + $(scale 300) ))
sleep 0.5
shot 2b-devices-window
read -r d_left d_top d_right d_bottom <<<"$(bounds TonelatchDevicesForm)"
convert "$out/2b-devices-window.png" -crop $(( d_right - d_left ))x$(( d_bottom - d_top ))+$d_left+$d_top +repage \
  "$out/2c-devices-window-alone.png"
echo "screenshot: $out/2c-devices-window-alone.png"
wine "$probe" close TonelatchDevicesForm >/dev/null
wait_gone TonelatchDevicesForm

xdotool mousemove "$icon_x" "$icon_y" mousedown 3 sleep 0.5 mouseup 3
wait_for '#32768'
menu_click 0 0 # Quit asks first
wait_for TonelatchMessageDialog Confirm
wait_gone '#32768'
shot 3-quit-question
wine "$probe" press TonelatchMessageDialog '&No' >/dev/null
wait_gone TonelatchMessageDialog

xdotool mousemove "$icon_x" "$icon_y" click 1 # left click: the main window
wait_for TonelatchMainForm "Quillmere Tonelatch"
expect_not '#32768' TonelatchAboutForm TonelatchMessageDialog
sleep 0.5
shot 4-main-window

# The hint of the donation picture, with the mouse resting on it (its middle lies 56 and 57
# design pixels from the client's left and bottom edges).
read -r main_left _ _ main_bottom <<<"$(bounds TonelatchMainForm)"
xdotool mousemove $(( main_left + 3 + $(scale 56) )) $(( main_bottom - 3 - $(scale 57) ))
sleep 1
wait_for TonelatchHint
shot 5-donate-hint

# The hint of "Register for notifications", which leaves the group's caption alone (the box's
# middle lies 40 and 130 design pixels from the client's left and bottom edges).
xdotool mousemove $(( main_left + 3 + $(scale 40) )) $(( main_bottom - 3 - $(scale 130) ))
sleep 1.5
wait_for TonelatchHint
shot 6-notifications-hint
