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
echo "scene check: $# shipped scene file(s) pass, a broken one is refused"
