#!/bin/sh
# Every way out of the game goes through the grown-ups' question: this lists
# each call that opens an address above the platform layer (the engine's
# World::open_page, the platform's open_url, a page's window.open or a change
# of location) and fails on any but the question's own.
#   ways_out.sh SOURCE_DIR
set -u
cd "$1" || exit 2
allowed="game/ads/grown_up_gate.cpp"
failures=0
calls=$(grep -rnE '(\.|->|\b)open_page\(|open_url\(|window\.open\(|location\.(href|assign|replace)' \
    app engine game --include='*.cpp' --include='*.hpp' --include='*.js' --include='*.html' --include='*.in' |
    grep -vE '^engine/(src/world\.cpp|include/engine/world\.hpp):' |
    grep -vE '^[^:]*:[0-9]+:[[:space:]]*//')
echo "calls that open an address:"
echo "$calls" | sed 's/^/  /'
echo "$calls" | grep -q "^$allowed:" || {
    echo "FAIL the grown-ups' question no longer opens the address itself"
    failures=$((failures + 1))
}
others=$(echo "$calls" | grep -v "^$allowed:" | grep -v '^$')
if [ -n "$others" ]; then
    echo "FAIL these open an address without the grown-ups' question first:"
    echo "$others" | sed 's/^/  /'
    failures=$((failures + 1))
fi
exit "$failures"
