#!/bin/sh
# Every C and C++ source file of the tree is as the committed .clang-format lays
# it out; the first lines of the differences are shown for each one that is not.
#   format.sh SOURCE_DIR   (run clang-format -i on the files it names to mend them)
set -u
cd "$1" || exit 1
if ! command -v clang-format >/dev/null 2>&1; then
    echo "FAIL no clang-format (scripts/install-deps installs it)"
    exit 1
fi
files=$(git ls-files '*.cpp' '*.hpp' '*.h' '*.cc' 2>/dev/null) ||
    files=$(find . -path ./build -prune -o -path '*/node_modules' -prune -o \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print)
differ=0
for f in $files; do
    if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "differs from .clang-format: $f"
        clang-format "$f" | diff -u "$f" - | sed -n '3,12p'
        differ=$((differ + 1))
    fi
done
count=$(echo "$files" | wc -w)
if [ "$differ" -ne 0 ]; then
    echo "FAIL $differ of $count source files differ from .clang-format (clang-format -i FILE mends one)"
    exit 1
fi
echo "format: all $count source files as .clang-format lays them out"
