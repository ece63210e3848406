#!/usr/bin/env bash
# Measures the real game side by side with the bare SDL loop of bench/ (the
# game's set-up and pacing, a comparable frame, no game logic) under Xvfb:
# the two run alternately, on the title and in falling play, three rounds
# each, through scripts/measure_pacing.sh. Prints each run, then the means
# and the game-to-bare ratios. A measurement, not a test: the machine may be
# shared, so only runs made side by side compare.
#
# Usage: scripts/bench_vs_bare.sh [--game PATH] [--bare PATH] [--seconds N] [--rounds N]
set -u

REPO=$(cd "$(dirname "$0")/.." && pwd)
GAME="$REPO/build/tovalen"
BARE="$REPO/build/bare_loop"
SECONDS_EACH=10
ROUNDS=3
while [ $# -gt 0 ]; do
    case "$1" in
        --game) GAME=$2; shift ;;
        --bare) BARE=$2; shift ;;
        --seconds) SECONDS_EACH=$2; shift ;;
        --rounds) ROUNDS=$2; shift ;;
        *) echo "usage: $0 [--game PATH] [--bare PATH] [--seconds N] [--rounds N]"; exit 2 ;;
    esac
    shift
done
for p in "$GAME" "$BARE"; do [ -x "$p" ] || { echo "no program at $p (build it, or give its path)"; exit 1; }; done

RESULTS=$(mktemp)
trap 'rm -f "$RESULTS"' EXIT

# One measurement: appends "program screen cpu rss_MB fps sd_ms late present_ms startup_s".
measure() {
    local who=$1 screen=$2 out
    local flag=""
    [ "$screen" = play ] && flag=--play
    # A loaded machine now and then fails a start (the display not answering
    # in time): one more try before giving up.
    for try in 1 2; do
        if [ "$who" = bare ]; then
            out=$(GAME_WINDOW='^Tovalen bare loop$' "$REPO/scripts/measure_pacing.sh" "$BARE" "$SECONDS_EACH" $flag)
        else
            out=$("$REPO/scripts/measure_pacing.sh" "$GAME" "$SECONDS_EACH" $flag)
        fi && break
        [ "$try" = 2 ] && { echo "$out"; echo "measuring $who on the $screen failed"; exit 1; }
    done
    echo "$out" | awk -v who="$who" -v screen="$screen" '
        /^frames\/s:/ { fps = $2 }
        /^shown interval:/ { sd = $7 }
        /^present:/ { present = $3 }
        /^late frames:/ { late = $3 }
        /^CPU:/ { cpu = $2 }
        /^resident memory:/ { rss = $3 / 1024 }
        /^start-up:/ { startup = $5 }
        END { printf "%s %s %.1f %.1f %.3f %.3f %d %.3f %.3f\n", who, screen, cpu, rss, fps, sd, late, present, startup }
    ' | tee -a "$RESULTS"
}

echo "program screen CPU% RSS_MB frames/s interval_sd_ms late present_ms startup_s"
for round in $(seq "$ROUNDS"); do
    for screen in title play; do
        measure bare "$screen"
        measure game "$screen"
    done
done

echo
awk '
    { k = $1 " " $2; n[k]++; cpu[k] += $3; rss[k] += $4; fps[k] += $5; sd[k] += $6; late[k] += $7
      present[k] += $8; startup[k] += $9 }
    END {
        printf "%-6s %-8s %8s %8s %8s %10s %5s %10s\n", "screen", "program", "CPU%", "RSS MB", "frames/s", "sd ms", "late", "present ms"
        split("title play", screens, " ")
        for (i = 1; i <= 2; i++) {
            s = screens[i]
            split("bare game", whos, " ")
            for (j = 1; j <= 2; j++) {
                k = whos[j] " " s
                if (!n[k]) continue
                printf "%-6s %-8s %8.1f %8.1f %8.3f %10.3f %5d %10.3f\n", s, whos[j], cpu[k] / n[k], rss[k] / n[k],
                       fps[k] / n[k], sd[k] / n[k], late[k], present[k] / n[k]
            }
            b = "bare " s; g = "game " s
            if (n[b] && n[g])
                printf "%-6s %-8s %8.2f %8.2f %8s %10s %5s %10.2f\n", s, "ratio", cpu[g] / cpu[b], rss[g] / rss[b], "", "", "", present[g] / present[b]
        }
        if (n["game title"])
            printf "start-up: first title frame %.3f s after the game started (72 loading frames: 1.200 s)\n", startup["game title"] / n["game title"]
    }' "$RESULTS"
