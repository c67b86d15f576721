#!/bin/sh
# The build's scene check: the shipped scenes pass it, and a broken scene
# file fails it with the loader's message.
#   scene_check.sh CHECK_SCENES ASSETS SHIPPED_SCENE...
set -u
check=$1
assets=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$check" "$assets" "$@" >"$work/out" 2>&1; then
    echo "FAIL the shipped scenes are refused:"
    cat "$work/out"
    exit 1
fi
printf '{"objects": [{"name": "car", "sprite": {"image": "lift/nothing"}}]}\n' >"$work/broken.json"
if "$check" "$assets" "$@" "$work/broken.json" >"$work/out" 2>&1; then
    echo "FAIL a broken scene file passed the check"
    exit 1
fi
if ! grep -q 'broken.json: error: broken.json: object "car": no image "nothing"' "$work/out"; then
    echo "FAIL the check does not give the loader's message:"
    cat "$work/out"
    exit 1
fi
# The repair scene with a target area of its sponge renamed: the file itself is
# sound, but the scene could never be finished, so the check refuses it.
for scene in "$@"; do
    case $scene in */repair.json) repair=$scene ;; esac
done
mkdir "$work/renamed"
cp -r "$(dirname "$repair")/pieces" "$work/renamed/pieces"
sed 's/"name": "rectMud1"/"name": "rectMudOne"/' "$repair" >"$work/renamed/repair.json"
if "$check" "$assets" "$work/renamed/repair.json" >"$work/out" 2>&1; then
    echo "FAIL a repair scene without the area rectMud1 passed the check"
    exit 1
fi
if ! grep -q 'repair.json: error: repair.json: object "rectMud1": the script RepairCar needs it, the scene lacks it' "$work/out"; then
    echo "FAIL the check does not name the missing area:"
    cat "$work/out"
    exit 1
fi

# Every language's table goes through the check too: a text a language lacks
# is named (English shows), a key English lacks refuses the table.
mkdir "$work/assets" "$work/assets/texts"
for entry in "$assets"/*; do
    [ "$(basename "$entry")" = texts ] || ln -s "$entry" "$work/assets/"
done
cp "$assets"/texts/*.json "$work/assets/texts/"
sed 's/"board.end"/"board.dne"/' "$assets/texts/it.json" >"$work/assets/texts/it.json"
grep -v '"board.end"' "$assets/texts/de.json" >"$work/assets/texts/de.json"
if "$check" "$work/assets" "$@" >"$work/out" 2>&1; then
    echo "FAIL a table with an unknown key passed the check"
    exit 1
fi
for line in 'it.json: text "board.dne": en.json has no such text' 'texts/de.json: text "board.end" is missing: English is shown'; do
    if ! grep -qF "$line" "$work/out"; then
        echo "FAIL the check does not say: $line"
        cat "$work/out"
        exit 1
    fi
done
echo "scene check: $# shipped scene file(s) pass; a broken one, one without a target area and a broken table of texts are refused"
