#!/bin/sh
# The garage command line from outside: exit statuses, messages and the
# scenario runner's closing line.
#   cli.sh GARAGE
set -u
garage=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect_status WANT DESCRIPTION -- COMMAND...: runs it, keeps stdout and stderr.
expect_status() {
    want=$1
    what=$2
    shift 3
    "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL $what: exit $got, wanted $want"
        sed 's/^/  out: /' "$work/out"
        sed 's/^/  err: /' "$work/err"
        failures=$((failures + 1))
    fi
}
# expect_text FILE PATTERN DESCRIPTION: the file (out or err) has a line matching PATTERN.
expect_text() {
    if ! grep -qE -e "$2" "$work/$1"; then
        echo "FAIL $3: no line matching /$2/ in std$1:"
        sed 's/^/  /' "$work/$1"
        failures=$((failures + 1))
    fi
}

expect_status 0 "--help" -- "$garage" --help
expect_text out '^usage: garage' "--help prints the usage"
expect_text out '--scenario FILE' "--help lists --scenario"
expect_status 0 "--version" -- "$garage" --version
expect_text out '^garage [0-9]+\.[0-9]+' "--version prints the version"

for bad in "--bogus" "--scene" "--scene x" "--scene -1" "--size 0x10" "--size 640" "--seed 1.5" \
           "--window --headless" "--autoplay --scenario x.scenario" "--mute=yes"; do
    # shellcheck disable=SC2086
    expect_status 2 "bad options: $bad" -- "$garage" $bad
    expect_text err '^garage: ' "bad options: $bad explains itself"
done
expect_status 2 "a scenario file that cannot be read" -- "$garage" --test-scene --scenario "$work/none.scenario"
expect_text err 'cannot read the scenario file' "an unreadable scenario names itself"

expect_status 1 "a start scene that does not exist" -- "$garage" --headless --test-scene --scene 99 --scenario /dev/null
expect_text err 'no scene 99' "a missing start scene is named"

# No display: the window backend's error, which points at --headless.
expect_status 1 "no display" -- env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$garage" --test-scene
expect_text err '--headless' "no display suggests --headless"

printf '# nothing but a comment\n' >"$work/empty.scenario"
expect_status 1 "a scenario that checks nothing" -- "$garage" --test-scene --scenario "$work/empty.scenario"
expect_text out '^FAIL the scenario checks nothing' "a scenario that checks nothing says so"
printf 'wait 0.2\nexpect time == 0.2\nexpect scene == 0\n' >"$work/good.scenario"
expect_status 0 "a scenario whose checks all hold" -- "$garage" --test-scene --scenario "$work/good.scenario"
expect_text out '^2 passed, 0 failed$' "a passing scenario's closing line"

printf '# one of each kind of failure\nexpect scene == 1\nfly away\nexpect nobody.x == 0\nexpect time == 0\n' \
    >"$work/bad.scenario"
expect_status 1 "a scenario with failed lines" -- "$garage" --test-scene --scenario "$work/bad.scenario"
expect_text out '^FAIL expect scene == 1: scene: got 0$' "a failed check shows what it got"
expect_text out '^FAIL fly away: unknown command "fly"$' "an unknown command is a failed line"
expect_text out '^FAIL expect nobody.x == 0: nobody.x: no object "nobody"$' "a missing object is a failed line"
expect_text out '^ok expect time == 0$' "the run goes on after failures"
expect_text out '^1 passed, 3 failed$' "a failing scenario's closing line"

# A scenario asking for a picture gets an offscreen context without --screenshot-dir
# (the picture goes to the current folder then).
printf 'frames 2\nscreenshot shot.png\n' >"$work/shot.scenario"
expect_status 0 "a screenshot line, headless" -- sh -c 'cd "$1" && "$2" --test-scene --scenario shot.scenario' \
    sh "$work" "$garage"
if [ ! -s "$work/shot.png" ]; then
    echo "FAIL a screenshot line wrote no picture"
    failures=$((failures + 1))
fi

# Pictures stay inside their folder, whatever the scenario names.
mkdir -p "$work/pictures"
printf 'screenshot ../escaped.png\nscreenshot %s/escaped.png\nscreenshot inside/ok.png\n' "$work" \
    >"$work/escape.scenario"
expect_status 1 "pictures outside the folder" -- "$garage" --test-scene --screenshot-dir "$work/pictures" \
    --scenario "$work/escape.scenario"
expect_text out '^FAIL screenshot \.\./escaped\.png: .*inside the picture folder' "a ../ picture is refused"
expect_text out '^FAIL screenshot /.*escaped\.png: .*no absolute path' "an absolute picture path is refused"
if [ -e "$work/escaped.png" ] || [ ! -s "$work/pictures/inside/ok.png" ]; then
    echo "FAIL a picture was written outside its folder, or none inside it"
    failures=$((failures + 1))
fi

# What is not a scenario file is an error, never an empty run that passes.
expect_status 2 "a folder as the scenario" -- "$garage" --test-scene --scenario "$work"
expect_text err 'is a folder, not a file' "a folder as the scenario explains itself"
expect_status 2 "an empty scenario name" -- "$garage" --test-scene --scenario ""
expect_text err '^garage: --scenario needs a FILE, not an empty name' "an empty scenario name explains itself"
expect_status 2 "a scenario larger than 16 MiB" -- sh -c \
    'truncate -s 17M "$1/huge.scenario" && "$2" --test-scene --scenario "$1/huge.scenario"' sh "$work" "$garage"
expect_text err 'is larger than 16 MiB' "an oversized scenario explains itself"

# A failed line shows control bytes as escapes, never raw.
printf 'fly\033[2J away\nwait 1e300\nscreenshot "bell\007.png"\n' >"$work/controls.scenario"
expect_status 1 "control bytes in a scenario" -- "$garage" --test-scene --screenshot-dir "$work/pictures" \
    --scenario "$work/controls.scenario"
expect_text out '^FAIL fly\\x1b\[2J away: unknown command "fly\\x1b\[2J"$' "control bytes are escaped"
expect_text out '^screenshot: .*bell\\x07\.png$' "a picture's name is shown escaped"
if grep -q "$(printf '[\033\007]')" "$work/out"; then
    echo "FAIL a raw escape byte reached the output"
    failures=$((failures + 1))
fi
expect_text out '^FAIL wait 1e300: wait: the wait must be a number of seconds, 0 to 3600$' "a huge wait is refused"

# Muted, a window opens no audio device at all: nothing of the sound drivers is
# printed (on a machine without a sound card, opening one prints ALSA's errors).
if command -v xvfb-run >/dev/null 2>&1; then
    printf 'frames 5\nexpect scene == 0\n' >"$work/mute.scenario"
    expect_status 0 "a muted window" -- xvfb-run -a "$garage" --window --mute --scenario "$work/mute.scenario"
    if grep -qE 'ALSA|AL lib|audio device' "$work/out" "$work/err"; then
        echo "FAIL --mute still opened an audio device:"
        sed 's/^/  /' "$work/err"
        failures=$((failures + 1))
    fi
    # Without a sound card, the game says once that it plays silently, and the
    # sound drivers' own complaints are kept quiet.
    if ! grep -qs '^ *[0-9]' /proc/asound/cards; then
        expect_status 0 "a window without a sound card" -- xvfb-run -a "$garage" --window --scenario "$work/mute.scenario"
        if grep -qE 'ALSA|AL lib' "$work/out" "$work/err" ||
           [ "$(cat "$work/out" "$work/err" | grep -c 'audio device')" -ne 1 ]; then
            echo "FAIL without a sound card the game should say once that it plays silently, and nothing else:"
            sed 's/^/  /' "$work/err"
            failures=$((failures + 1))
        fi
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures command line check(s) failed"
    exit 1
fi
echo "command line: all checks held"
