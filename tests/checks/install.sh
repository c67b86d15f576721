#!/bin/sh
# The installed game, as a packager and a parent would meet it: `cmake --install`
# into a fresh prefix lays out the program, its assets, the menu entry, the icons,
# the store metadata and the man page; the validators Debian's packagers use pass;
# and the installed program plays to the end scene from a folder of its own, from
# any prefix, with GARAGE_ASSETS still taking precedence.
#   install.sh BUILD_DIR APP_ID
set -u
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

for file in bin/little-garage share/little-garage/scenes/main_menu.json share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
            share/man/man6/little-garage.6.gz share/doc/little-garage/copyright; do
    [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256 512; do
    [ -s "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no ${size}px icon"
done
[ -x "$prefix/bin/little-garage" ] || fail "the program is not executable"
# What the build tree keeps for tests only is not what a player installs.
[ -e "$prefix/share/little-garage/scenes/test_scene.json" ] && fail "the engine's test scene was installed"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "the menu entry names another icon"
grep -q "^Exec=little-garage$" "$prefix/share/applications/$id.desktop" || fail "the menu entry runs another program"

# plays SUBJECT PROGRAM: the program plays itself to the end scene from an empty folder.
plays() {
    mkdir -p "$work/elsewhere"
    if ! (cd "$work/elsewhere" && env -u GARAGE_ASSETS "$2" --headless --autoplay >"$work/play.log" 2>&1) ||
       ! grep -q "reached the end scene" "$work/play.log"; then
        tail -n 5 "$work/play.log"
        fail "$1 did not play to the end"
    fi
}
plays "the installed program" "$prefix/bin/little-garage"
mv "$prefix" "$work/moved"
plays "the program of a moved prefix" "$work/moved/bin/little-garage"

# It is the installed folder that it reads (the build tree's is there too on a
# build machine): a damaged installed menu stops it.
printf '{' >"$work/moved/share/little-garage/scenes/main_menu.json"
if (cd "$work/elsewhere" && env -u GARAGE_ASSETS "$work/moved/bin/little-garage" --headless --autoplay \
        >"$work/damaged.log" 2>&1); then
    fail "the installed program played with its installed menu damaged: it reads other assets"
fi

# GARAGE_ASSETS still wins over the installed assets.
mkdir -p "$work/no-assets"
if (cd "$work/elsewhere" && GARAGE_ASSETS="$work/no-assets" "$work/moved/bin/little-garage" --headless --autoplay \
        >"$work/env.log" 2>&1); then
    fail "GARAGE_ASSETS naming an empty folder still played"
fi

[ "$failures" -eq 0 ] && echo "the installed game is whole" || exit 1
