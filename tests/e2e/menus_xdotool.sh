#!/usr/bin/env bash
# The real game under Xvfb, driven with real mouse events: SETTINGS, "+" on
# LEVEL and the close back to the title, then START into play, a right click
# to pause, "+" on SOUND in the pause menu, the close button (the
# built-in server host lies under .invalid, so the reachability test fails at
# once), then Escape. Passes when every screen changed as expected, the game
# ended with exit code 0 and the settings file on disk holds the raised Level
# and Sound.
#
# Usage: menus_xdotool.sh path/to/tovalen
# Set TOVALEN_E2E_SHOTS to a folder to keep the screenshots.
set -u

GAME=${1:?usage: menus_xdotool.sh path/to/tovalen}
source "$(dirname "$0")/../support/xvfb_game.sh"
xvfb_game_begin e2e-menus import compare
start_game

alive() { kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended early ($1)"; }
shot() { import -window "$WID" "$WORK/$1.png" 2>/dev/null || fail "no screenshot $1"; }
# Pixels that differ by more than 10 percent between two screenshots.
changed() { compare -metric AE -fuzz 10% "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
# A press and a release a few frames apart, so the game samples both.
click() {
    xdotool mousemove --window "$WID" "$2" "$3"
    sleep 0.1
    xdotool mousedown "$1"
    sleep 0.05
    xdotool mouseup "$1"
    sleep 0.1
}

sleep 3  # the splash and the loading
alive "loading"
shot title

click 1 240 225  # SETTINGS; the panel opens after the 50-frame fade
sleep 1.5
alive "SETTINGS"
shot settings
[ "$(changed title settings)" -gt 5000 ] || fail "SETTINGS did not open the settings panel"
click 1 420 200  # "+" on LEVEL: 5 becomes 6
sleep 0.2
click 1 455 20  # close: back to the title with a new game
sleep 1.5
alive "settings close"
shot title_again
[ "$(changed settings title_again)" -gt 5000 ] || fail "the settings panel did not close"

click 1 240 190  # START; the choice acts after the 50-frame fade
sleep 1.5
alive "START"
shot play
[ "$(changed title_again play)" -gt 5000 ] || fail "START did not leave the title menu"

click 3 240 250  # right click: pause
sleep 0.5
alive "pause"
shot pause
[ "$(changed play pause)" -gt 5000 ] || fail "the right click did not open the pause menu"

click 1 420 130  # "+" on SOUND
sleep 0.2
shot pause_sound
click 1 455 20  # close
sleep 1.5       # the reachability test fails at once, then the 35-frame fade
alive "close"
shot resumed
[ "$(changed pause resumed)" -gt 5000 ] || fail "the pause menu did not close"

quit_with_escape

[ -f "$WORK/docs/tovalen.ini" ] || fail "no settings file at $WORK/docs/tovalen.ini"
sound=$(saved_setting Sound)
[ -n "$sound" ] || fail "no Sound key in the settings file"
awk -v s="$sound" 'BEGIN { exit !(s > 0.8 + 1e-9 && s < 0.9) }' || fail "Sound is $sound, expected one step above 0.8"
level=$(saved_setting Level)
[ "$level" = "6" ] || fail "Level is '$level', expected 6 after one \"+\" on the settings panel"
echo "PASS: title -> settings (LEVEL $level) -> title -> play -> pause -> SOUND $sound -> resumed -> exit 0"
