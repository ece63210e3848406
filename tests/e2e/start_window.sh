#!/usr/bin/env bash
# The real game starting in a window under Xvfb: a 480 x 320 window titled
# "Tovalen", the background on screen after the loading, the settings file in
# the documents folder, and both ways of closing it ending the game with exit
# code 0: the window's close request (WM_DELETE_WINDOW, what a window manager
# sends for the title bar's close button) and Alt+F4 (with no window manager
# it arrives as keys). And with no display at all, a clear message and code 1.
#
# Usage: start_window.sh path/to/tovalen
# Set TOVALEN_E2E_SHOTS to a folder to keep the screenshot.
set -u

GAME=${1:?usage: start_window.sh path/to/tovalen}
source "$(dirname "$0")/../support/xvfb_game.sh"
xvfb_game_begin e2e-start xwininfo xprop import convert cc

# xdotool's windowclose destroys the window outright (the game then dies of
# an X error); a window manager asks politely with a WM_DELETE_WINDOW client
# message, which this small helper sends.
cat >"$WORK/wm_delete.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    Window w = (Window)strtoul(argv[1], NULL, 0);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    int sent = XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return sent ? 0 : 3;
}
EOF
cc -o "$WORK/wm_delete" "$WORK/wm_delete.c" -lX11 2>"$WORK/cc.log" || fail "cannot build the close helper: $(head -3 "$WORK/cc.log")"

# Without a display the game says so and ends with code 1 at once, rather
# than run on with no window to see or close.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK" \
    timeout 10 "$GAME" >"$WORK/game.log" 2>&1
code=$?
[ "$code" -eq 1 ] || fail "with no display the game ended with code $code, not 1"
grep -q "no display" "$WORK/game.log" || fail "with no display the game did not say why"
[ -e "$WORK/docs/tovalen.ini" ] && fail "with no display the game still wrote its settings"

# Run 1: the window, the background, the settings file, the close request.
start_game
info=$(xwininfo -id "$WID")
size=$(awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}' <<<"$info")
[ "$size" = "480x320" ] || fail "the window is $size, not 480x320"
grep -q '"Tovalen"' <<<"$info" || fail "the window is not titled Tovalen: $(head -2 <<<"$info")"
xprop -id "$WID" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "the window takes no close requests"

sleep 3  # the splash and the loading
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the loading"
import -window "$WID" "$WORK/title.png" 2>/dev/null || fail "no screenshot"
read -r colours mean < <(convert "$WORK/title.png" -format '%k %[fx:mean]' info:)
[ "${colours:-0}" -ge 200 ] || fail "only ${colours:-0} colours on screen: no background"
awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.08) }' || fail "the screen is nearly black (mean $mean)"
[ -f "$WORK/docs/tovalen.ini" ] || fail "no settings file tovalen.ini in the documents folder"

"$WORK/wm_delete" "$WID" || fail "could not send the close request"
expect_exit_0 "the close request"

# Run 2: Alt+F4, once the first frames are up.
start_game
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the second start ended early"
xdotool windowfocus "$WID" 2>/dev/null
xdotool key alt+F4
expect_exit_0 "Alt+F4"

echo "PASS: no display -> code 1; 480x320 window \"Tovalen\", background with $colours colours (mean $mean), tovalen.ini written, close request and Alt+F4 end with exit code 0"
