#!/bin/sh
# A headless run is the same game on every run, ads and all: for each --ads
# mode the same scenario runs twice, recording after every frame the log lines
# that frame wrote, and the two records must be the same line for line.
#   ads_same_twice.sh GARAGE
set -u
garage=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# 20 s of the menu and two ad-showing scenes: after every frame an expect that
# fails with the frame's log lines whenever it wrote any (the record), and the
# taps that show and close the ads at fixed frames.
frames=1200
i=0
{
    while [ "$i" -lt "$frames" ]; do
        case $i in
            150) echo "tap playButton" ;;
            300 | 600 | 1000 | 1150) echo "closead" ;;
            900) echo "scene 4" ;;
            1100) echo "scene 6" ;;
        esac
        echo "frames 1"
        echo 'expect newlog == ""'
        i=$((i + 1))
    done
} >"$work/record.scenario"

for mode in fill nofill slow flaky; do
    for run in 1 2; do
        "$garage" --headless --ads "$mode" --seed 5 --scenario "$work/record.scenario" \
            >"$work/$mode.$run" 2>/dev/null
    done
    if ! cmp -s "$work/$mode.1" "$work/$mode.2"; then
        echo "FAIL --ads $mode: two runs differ"
        diff "$work/$mode.1" "$work/$mode.2" | head -20
        failures=$((failures + 1))
    fi
    lines=$(grep -c '^FAIL expect newlog' "$work/$mode.1")
    echo "--ads $mode: $lines frames wrote log lines, the same in both runs"
done

# The record is a real one: with fill the three loads come in frame 24.
if ! grep -n 'HandleAdLoaded event received | HandleAdLoaded event received | HandleRewardedAdLoaded' \
    "$work/fill.1" | grep -q '^24:'; then
    echo "FAIL --ads fill: the loads are not the 24th frame's lines"
    head -30 "$work/fill.1"
    failures=$((failures + 1))
fi
exit "$failures"
