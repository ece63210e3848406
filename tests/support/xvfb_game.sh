# Shared by the scripts that run the real game under Xvfb (tests/e2e/*.sh,
# scripts/measure_pacing.sh). Source it, then call xvfb_game_begin.
#
#   xvfb_game_begin NAME TOOL...   checks the tools, makes $WORK, starts Xvfb
#                                  on a free display, points the documents
#                                  folder at $WORK/docs, silences the audio
#   start_game                     starts $GAME, sets GAME_PID and WID (the
#                                  window named by the pattern $GAME_WINDOW,
#                                  "^Tovalen$" unless set)
#   expect_exit_0 WHAT             waits up to 5 s for the end, checks code 0
#   quit_with_escape               presses Escape and expects the end, code 0
#   saved_setting KEY              the value of KEY in the settings file the
#                                  game wrote ("" when the file or key is missing)
#   fail MESSAGE                   prints FAIL and the game's last output
#
# $TOVALEN_E2E_SHOTS, when set, is a folder that keeps the screenshots.

XVFB_PID=""
GAME_PID=""
WID=""

_xvfb_game_cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ -n "${TOVALEN_E2E_SHOTS:-}" ]; then
        mkdir -p "$TOVALEN_E2E_SHOTS" && cp "$WORK"/*.png "$TOVALEN_E2E_SHOTS"/ 2>/dev/null
    fi
    rm -rf "$WORK"
}

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" | tail -20
    exit 1
}

xvfb_game_begin() {
    local name=$1
    shift
    for tool in Xvfb xdotool xdpyinfo "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/tovalen-$name.XXXXXX")
    trap _xvfb_game_cleanup EXIT
    trap 'exit 1' INT TERM HUP

    # Xvfb picks a free display itself and tells us its number.
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"

    mkdir -p "$WORK/docs"
    export XDG_DOCUMENTS_DIR="$WORK/docs"
    export SDL_AUDIODRIVER=dummy
    unset TOVALEN_PLATFORM TOVALEN_NO_PACING
}

start_game() {
    "$GAME" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    WID=""
    for _ in $(seq 100); do
        WID=$(xdotool search --name "${GAME_WINDOW:-^Tovalen\$}" 2>/dev/null | head -n1)
        [ -n "$WID" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window opened"
        sleep 0.1
    done
    [ -n "$WID" ] || fail "no window named ${GAME_WINDOW:-Tovalen}"
}

expect_exit_0() {
    for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "$1 did not end the game"
    wait "$GAME_PID"
    local code=$?
    GAME_PID=""
    [ "$code" -eq 0 ] || fail "$1 ended the game with exit code $code"
}

quit_with_escape() {
    xdotool windowfocus "$WID" 2>/dev/null
    xdotool key Escape
    expect_exit_0 "Escape"
}

saved_setting() {
    tr -d '\r' <"$WORK/docs/tovalen.ini" 2>/dev/null | sed -n "s/^$1=//p" | head -n1
}
