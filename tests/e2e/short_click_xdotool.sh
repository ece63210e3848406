#!/usr/bin/env bash
# The real game under Xvfb, clicked as a script or a fast tap clicks: press
# and release sent together by `xdotool click`, so both arrive between two
# frames. A click on the SOFT preset box must still choose it: the title
# saves the settings every frame, so after Escape the settings file holds
# Preset 1 and its start level 1 (the defaults are Preset 3, Level 5).
#
# Usage: short_click_xdotool.sh path/to/tovalen
set -u

GAME=${1:?usage: short_click_xdotool.sh path/to/tovalen}
source "$(dirname "$0")/../support/xvfb_game.sh"
xvfb_game_begin e2e-short-click
start_game

sleep 3  # the splash and the loading
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while loading"

xdotool mousemove --window "$WID" 55 190
sleep 0.2
xdotool click --window "$WID" 1  # SOFT, press and release at once
sleep 0.5

quit_with_escape

[ -f "$WORK/docs/tovalen.ini" ] || fail "no settings file at $WORK/docs/tovalen.ini"
preset=$(saved_setting Preset)
level=$(saved_setting Level)
[ "$preset" = "1" ] || fail "Preset is '$preset', expected 1 after a click on SOFT"
[ "$level" = "1" ] || fail "Level is '$level', expected SOFT's start level 1"
echo "PASS: one xdotool click on SOFT chose it (Preset $preset, Level $level)"
