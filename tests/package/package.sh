#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it the way apt, a user and
# Debian's tools see it: its control fields, its exact files, the commands it puts on
# the PATH, its manual pages against the tools' help, lintian, appstreamcli and
# desktop-file-validate.
# usage: package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate man readelf; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash tools/install-deps.sh installs it"; exit 1; }
done

arch=$(dpkg --print-architecture)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb="$work/out/voxlinga_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "cpack made no $(basename "$deb"):"; ls "$work/out"; exit 1; }
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- Control fields ---------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', expected '$2'"
}
expect_field Package voxlinga
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section education
expect_field Priority optional
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <mail>'"
[[ "$(field Homepage)" =~ ^https?:// ]] || fail "Homepage '$(field Homepage)' is not a web address"
[ "$(field Description | head -n 1)" = "learn the Cantonese pronunciation of Chinese text" ] ||
  fail "Description's first line: $(field Description | head -n 1)"
depends=$(field Depends)
# Linked (found by dpkg-shlibdeps) and loaded at run time (named by hand).
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libmdb3 libsoundtouch1 libsndfile1 \
  libpulse0 libaubio5 libsqlite3-0 libzip4 libssl3 \
  qt6-qpa-plugins fonts-noto-cjk qt6-translations-l10n; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done
# apt can resolve every dependency on this system (a simulation: nothing is installed).
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt cannot install the package"; }

# --- Files: exactly these, with these modes and links --------------------------------
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $2 = $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort >"$work/files"
sort >"$work/expected" <<'EOF'
-rw-r--r-- ./usr/lib/voxlinga/install.ini
-rw-r--r-- ./usr/lib/voxlinga/tongue.mdb
-rwxr-xr-x ./usr/lib/voxlinga/voxlinga
-rwxr-xr-x ./usr/lib/voxlinga/voxlinga-dict
-rwxr-xr-x ./usr/lib/voxlinga/voxlinga-dict-full
-rwxr-xr-x ./usr/lib/voxlinga/voxlinga-mdb-reader
-rw-r--r-- ./usr/lib/voxlinga/modules/voxlinga-print.so
lrwxrwxrwx ./usr/bin/voxlinga -> ../lib/voxlinga/voxlinga
lrwxrwxrwx ./usr/bin/voxlinga-dict -> ../lib/voxlinga/voxlinga-dict
-rw-r--r-- ./usr/share/applications/voxlinga.desktop
-rw-r--r-- ./usr/share/doc/voxlinga/changelog.gz
-rw-r--r-- ./usr/share/doc/voxlinga/copyright
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/voxlinga.png
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/voxlinga.png
-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/voxlinga.png
-rw-r--r-- ./usr/share/man/man1/voxlinga-dict.1.gz
-rw-r--r-- ./usr/share/man/man1/voxlinga.1.gz
-rw-r--r-- ./usr/share/metainfo/example.voxlinga.Voxlinga.metainfo.xml
EOF
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the list above (- expected, + packed)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { print }' | grep . && fail "files not owned by root"

root=$work/root
dpkg-deb -x "$deb" "$root"
program_dir=$root/usr/lib/voxlinga
cmp -s "$program_dir/tongue.mdb" "$build/tongue.mdb" || fail "the packed tongue.mdb is not the built one"
zcat "$root/usr/share/doc/voxlinga/changelog.gz" | head -n 1 | grep -qF "voxlinga ($version) " ||
  fail "the changelog's first entry is not $version"

# Stripped, yet the About box's version note is still in the program file.
for program in voxlinga voxlinga-dict voxlinga-dict-full voxlinga-mdb-reader modules/voxlinga-print.so; do
  readelf -S "$program_dir/$program" | grep -qE '\.(symtab|debug_info)' && fail "$program is not stripped"
done
note=$(printf '%02x 00 00 00 ' ${version//./ })
readelf -n "$program_dir/voxlinga" | grep -qF "description data: $note" ||
  fail "the program's version note does not hold $version"

# --- The commands on the PATH -------------------------------------------------------
bin=$root/usr/bin
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/voxlinga" --version 2>&1) ||
  fail "voxlinga --version failed: $out"
[ "$out" = "voxlinga $version" ] || fail "voxlinga --version printed '$out'"
[ "$("$bin/voxlinga-dict" --version)" = "voxlinga-dict $version" ] || fail "voxlinga-dict --version"
# Through the link, the tool finds install.ini (the password) and tongue.mdb beside its file.
"$bin/voxlinga-dict" check "$program_dir/tongue.mdb" >"$work/check" 2>&1 || fail "check: $(cat "$work/check")"
annotated=$(printf '\xe4\xbd\xa0\xe5\xa5\xbd\n' | "$bin/voxlinga-dict" annotate 2>&1 | cut -f 1 | tr -d '\n') ||
  fail "annotate failed"
[ "$annotated" = $'\xe4\xbd\xa0\xe5\xa5\xbd' ] || fail "annotate with the packed dictionary printed '$annotated'"

# --- Manual pages: clean for man, and every command and option of the help in them ----
man_dir=$root/usr/share/man/man1
for page in voxlinga voxlinga-dict; do
  LC_ALL=C.UTF-8 MANWIDTH=1000 man --warnings -E UTF-8 -l "$man_dir/$page.1.gz" 2>"$work/$page.warnings" |
    col -b >"$work/$page.txt"
  [ -s "$work/$page.warnings" ] && fail "man warns about $page.1: $(cat "$work/$page.warnings")"
  grep -q "^NAME" "$work/$page.txt" || fail "$page.1 has no NAME section"
  for section in SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" "$work/$page.txt" || fail "$page.1 has no $section section"
  done
done
help_text=$("$bin/voxlinga-dict" --help)
commands=$(sed -n 's/^  voxlinga-dict \([a-z-]*\) .*/\1/p' <<<"$help_text")
[ -n "$commands" ] || fail "voxlinga-dict --help lists no commands"
for command in $commands; do
  grep -q "^       $command\b" "$work/voxlinga-dict.txt" || fail "voxlinga-dict.1 describes no command $command"
  help_text+=$'\n'$("$bin/voxlinga-dict" help "$command")
done
for option in $(grep -oE -- '(^|[ [])--?[a-z][a-z-]*' <<<"$help_text" | tr -d ' [' | sort -u); do
  grep -qF -- "$option" "$work/voxlinga-dict.txt" || fail "voxlinga-dict.1 does not mention $option"
done
for option in $("$bin/voxlinga" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" "$work/voxlinga.txt" || fail "voxlinga.1 does not mention $option"
done
# The translations travel inside the program: the packed one speaks Traditional Chinese in Hong Kong.
help_hk=$(XDG_CONFIG_HOME=$work LC_ALL=zh_HK.UTF-8 "$bin/voxlinga" --help | head -n 1)
[ "$help_hk" = "用法：voxlinga [--help | --version]" ] || fail "voxlinga --help in zh_HK printed '$help_hk'"

# --- Debian's and the desktop's validators --------------------------------------------
desktop-file-validate "$root/usr/share/applications/voxlinga.desktop" || fail "desktop-file-validate"
metainfo=$root/usr/share/metainfo/example.voxlinga.Voxlinga.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
for text in "CC-BY-4.0" "rime-cantonese" "Unicode-DFS-2016" "Unihan" "Copyright © 1991-2022 Unicode, Inc."; do
  grep -qF "$text" "$root/usr/share/doc/voxlinga/copyright" || fail "the copyright file does not name $text"
done
# Every tag is shown; errors fail the test. Warnings left are listed in the README.
lintian --display-info --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian found errors"
grep -v '^running with root privileges' "$work/lintian" || true

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "package checks passed"
