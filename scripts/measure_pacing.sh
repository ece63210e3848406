#!/usr/bin/env bash
# Measures the real game's frame pacing under Xvfb: frames per second, the
# mean and standard deviation of the interval between shown frames, the worst
# intervals, how exactly the pacing met its deadlines, how long the present
# took, and the CPU the game uses meanwhile. A measurement, not a test.
#
# Usage: scripts/measure_pacing.sh [path/to/tovalen] [seconds] [--play]
#   seconds  length of the measured stretch (default 10), after 3 s of loading
#   --play   press START, then press again so that the gems fall, and measure
#            during falling play instead of the title; a press every 1.5 s
#            restarts the fall after a lost pad (and a new game after the
#            last one)
# The game writes the time of each shown frame to TOVALEN_FRAME_LOG. Any
# program that writes the same log can be measured (scripts/bench_vs_bare.sh
# measures the bare loop of bench/ so): GAME_WINDOW names its window.
set -u

REPO=$(cd "$(dirname "$0")/.." && pwd)
GAME="$REPO/build/tovalen"
SECONDS_TO_MEASURE=10
PLAY=0
for arg in "$@"; do
    case "$arg" in
        --play) PLAY=1 ;;
        [0-9]*) SECONDS_TO_MEASURE=$arg ;;
        *) GAME=$arg ;;
    esac
done
[ -x "$GAME" ] || { echo "no game at $GAME (build it, or give its path)"; exit 1; }
source "$REPO/tests/support/xvfb_game.sh"
xvfb_game_begin pacing awk
export TOVALEN_FRAME_LOG="$WORK/frames.log"

start_game
sleep 3
SKIP=3
press() { xdotool mousemove --window "$WID" 240 190 mousedown 1 sleep 0.05 mouseup 1; }
CLICKER=""
if [ "$PLAY" = 1 ]; then
    press  # START: a new game waits behind GET READY
    sleep 1
    press  # the fall begins
    (while sleep 1.5; do press; done) >/dev/null 2>&1 &
    CLICKER=$!
    sleep 1
    SKIP=5
fi

# CPU ticks (user + system) of the game, from /proc.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
t0=$(date +%s%N)
c0=$(cpu_ticks)
sleep "$SECONDS_TO_MEASURE"
t1=$(date +%s%N)
c1=$(cpu_ticks)
rss=$(awk '/VmRSS/ { print $2 " " $3 }' "/proc/$GAME_PID/status")
# When the process started, in ns of the monotonic clock (both count from boot).
started_ns=$(awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f", $22 / hz * 1e9 }' "/proc/$GAME_PID/stat")
if [ -n "$CLICKER" ]; then
    kill "$CLICKER"
    wait "$CLICKER" 2>/dev/null
fi

# End the game as a player would, so that it writes out its frame log.
xdotool windowfocus "$WID" 2>/dev/null
xdotool key Escape
expect_exit_0 "Escape"
[ -s "$WORK/frames.log" ] || fail "the game wrote no frame log"

hz=$(getconf CLK_TCK)
awk -v cpu=$((c1 - c0)) -v hz="$hz" -v wall_ns=$((t1 - t0)) -v skip="$SKIP" -v len="$SECONDS_TO_MEASURE" \
    -v rss="$rss" -v started="$started_ns" -v mode="$([ "$PLAY" = 1 ] && echo play || echo title)" '
    # Each line: when pacing released the frame, when its present returned.
    # The shown frames are the second column; the first shows how exactly
    # the deadlines themselves were met.
    NR == 1 { first = $2 }
    # The splash, 72 loading frames, then the first title frame.
    NR == 74 { title = $2 }
    {
        t = ($2 - first) / 1e9
        if (t < skip || t > skip + len) next
        if (n > 0) {
            d = ($2 - prev) / 1e6
            sum += d; sumsq += d * d; m++
            if (m == 1 || d < lo) lo = d
            if (m == 1 || d > hi) hi = d
            if (d > 1.5 * 1000 / 60) late++
            dp = ($1 - prev_paced) / 1e6
            psum += dp; psumsq += dp * dp
        }
        p = ($2 - $1) / 1e6
        present += p; presentsq += p * p
        if (n == 0) start = $2
        prev = $2; prev_paced = $1; n++
    }
    END {
        if (m < 2) { print "too few frames measured"; exit 1 }
        mean = sum / m
        sd = sqrt(sumsq / m - mean * mean)
        pmean = psum / m
        psd = sqrt(psumsq / m - pmean * pmean)
        prmean = present / n
        prsd = sqrt(presentsq / n - prmean * prmean)
        printf "screen:          %s, %d s measured after %d s\n", mode, len, skip
        printf "frames:          %d\n", n
        printf "frames/s:        %.3f (target 60)\n", (n - 1) / ((prev - start) / 1e9)
        printf "shown interval:  mean %.4f ms, sd %.4f ms, min %.3f ms, max %.3f ms\n", mean, sd, lo, hi
        printf "paced interval:  mean %.4f ms, sd %.4f ms (deadline to deadline)\n", pmean, psd
        printf "present:         mean %.3f ms, sd %.3f ms\n", prmean, prsd
        printf "late frames:     %d (shown interval above 1.5 periods)\n", late + 0
        printf "CPU:             %.1f %% of one core (%.2f s in %.2f s)\n", 100 * (cpu / hz) / (wall_ns / 1e9), cpu / hz, wall_ns / 1e9
        printf "resident memory: %s\n", rss
        printf "start-up:        first title frame %.3f s after the start (72 loading frames: %.3f s)\n", (title - started) / 1e9, 72 / 60
    }' "$WORK/frames.log"
