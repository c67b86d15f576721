#!/bin/sh
# The sanitizer test run repeats a test only when LeakSanitizer's own tracer
# crashed after it; a leak report or a failing test still fails the run.
# A throwaway ctest project holds one test of each kind.
set -eu
script="$1/scripts/ctest-sanitized"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# $1: what the flaky test prints on its first run (and fails); later runs pass.
make_project() {
    rm -rf "$work/src" "$work/build" "$work/marks"
    mkdir -p "$work/src" "$work/marks"
    cat >"$work/src/first_run.sh" <<SH
#!/bin/sh
if [ -e "$work/marks/ran" ]; then echo "3 passed, 0 failed"; exit 0; fi
touch "$work/marks/ran"
echo "3 passed, 0 failed"
printf '%s\n' "$1"
exit 1
SH
    cat >"$work/src/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.16)
project(rerun_fixture NONE)
enable_testing()
add_test(NAME steady COMMAND sh -c "echo fine")
add_test(NAME flaky COMMAND sh "$work/src/first_run.sh")
add_test(NAME web_skipped COMMAND false)
CM
    cmake -S "$work/src" -B "$work/build" >/dev/null
}

expect() {  # expect WANTED_STATUS CASE
    status=0
    (cd "$work/build" && python3 "$script" "$work/build" -E '^web_' >"$work/out" 2>&1) || status=$?
    if [ "$1" = pass ] && [ "$status" -ne 0 ]; then echo "FAIL: $2 should pass"; cat "$work/out"; exit 1; fi
    if [ "$1" = fail ] && [ "$status" -eq 0 ]; then echo "FAIL: $2 should fail"; cat "$work/out"; exit 1; fi
    echo "ok: $2"
}

make_project "Tracer caught signal 11: addr=0xf20
==1==LeakSanitizer has encountered a fatal error."
expect pass "the tracer's own crash runs the test again"
grep -q "Running them once more" "$work/out" || { echo "FAIL: no word of the rerun"; exit 1; }

make_project "==1==ERROR: LeakSanitizer: detected memory leaks"
expect fail "a leak report"

make_project "==1==ERROR: AddressSanitizer: heap-use-after-free
==1==LeakSanitizer has encountered a fatal error."
expect fail "a program fault beside the tracer's crash"

make_project "plain failure"
expect fail "a test that fails of its own"
