#!/usr/bin/env bash
# `make install PREFIX=/usr DESTDIR=<temporary>` installs exactly the game's
# files, each of them valid for the tools that read it: the menu entry for
# desktop-file-validate, the metainfo for appstreamcli, the manual page for
# groff with every warning on, the icons as PNGs of their stated sizes;
# and, installed under umask 000, every file and folder with the mode the
# install rules set, the program hardened as Debian's are.
#   install_tree.sh SOURCE_DIR DIST_BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
src=$1 dist=$2 version=$3
need_tools make cmake desktop-file-validate appstreamcli groff file hardening-check

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
id=org.example.trivola4
sizes="16 32 48 64 128 256"

(umask 000 && user_make -C "$src" install DIST_BUILD="$dist" PREFIX=/usr DESTDIR="$root") >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install failed"; }

# Exactly these files and folders, with these modes: a missing one is a
# broken install, an extra one is litter (or something the list here
# forgot), another mode is the umask's doing.
expected_modes usr/bin >"$tmp/expected"
(cd "$root" && find . -mindepth 1 -printf '%m %P\n' | LC_ALL=C sort -k2) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" ||
  fail "the install does not hold exactly the expected files and folders with their modes (- expected, + installed)"
echo "ok: every file and folder installed, with its mode (755 folders and the program, 644 files)"

failures=0
check() {  # check DESCRIPTION COMMAND...: the command must succeed and print nothing
  local out
  if ! out=$("${@:2}" 2>&1) || [ -n "$out" ]; then
    echo "FAIL: $1"
    [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

if report=$(check_hardening "$root/usr/bin/trivola4" 2>&1); then
  echo "ok: the installed program is hardened"
else
  echo "FAIL: hardening-check finds the installed program unhardened"
  failures=$((failures + 1))
fi
printf '%s\n' "$report" | sed 's/^/    /'
check "the program runs and says its version" \
  test "$("$root/usr/bin/trivola4" --version)" = "trivola4 $version"
check "desktop-file-validate passes the menu entry" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "the menu entry starts the installed program" grep -qx 'Exec=trivola4' "$root/usr/share/applications/$id.desktop"
check "the menu entry is in Game and BoardGame" grep -qx 'Categories=Game;BoardGame;' "$root/usr/share/applications/$id.desktop"
check "the menu entry has English and Spanish names, comments and keywords" \
  sh -c 'for k in Name GenericName Comment Keywords; do grep -q "^$k=." "$1" && grep -q "^$k\[es\]=." "$1" || { echo "no $k or $k[es]"; exit 1; }; done' sh "$root/usr/share/applications/$id.desktop"
check "the menu entry's icon is the installed one" grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop"
# Without --strict, appstreamcli passes files with warnings.
appstream() { appstreamcli "$@" | grep -v -e '^✔ Validation was successful' -e '^$' -e "^$id.metainfo.xml\$" || true; return "${PIPESTATUS[0]}"; }
check "appstreamcli validates the metainfo" appstream validate --no-net --strict "$root/usr/share/metainfo/$id.metainfo.xml"
check "appstreamcli validates the installed tree (launchable found)" appstream validate-tree --no-net --strict "$root"
check "the metainfo has a summary, a description, a licence, a content rating and a launchable" \
  sh -c 'for t in "<summary>" "<description>" "<project_license>" "<metadata_license>" "<content_rating type=\"oars-" "<launchable type=\"desktop-id\">'"$id"'.desktop<"; do grep -qF "$t" "$1" || { echo "no $t"; exit 1; }; done' sh "$root/usr/share/metainfo/$id.metainfo.xml"
check "the manual page renders with no warnings" \
  sh -c 'gzip -dc "$1" | groff -man -ww -z' sh "$root/usr/share/man/man6/trivola4.6.gz"
check "the manual page names the version" \
  sh -c 'gzip -dc "$1" | grep -q "^\.TH TRIVOLA4 6 .*\"trivola4 $2\""' sh "$root/usr/share/man/man6/trivola4.6.gz" "$version"
check "the manual page documents every option of --help" \
  sh -c 'page=$(gzip -dc "$1"); for o in $("$2" --help | grep -o -- "--[a-z]*" | sort -u); do printf "%s\n" "$page" | grep -q -- "\\\\-\\\\${o#-}" || echo "$o is not in the manual page"; done' \
  sh "$root/usr/share/man/man6/trivola4.6.gz" "$root/usr/bin/trivola4"
for s in $sizes; do
  check "the ${s}x$s icon is a PNG of that size" \
    sh -c 'file -b "$1" | grep -q "^PNG image data, $2 x $2," || file -b "$1"' sh "$root/usr/share/icons/hicolor/${s}x$s/apps/$id.png" "$s"
done
for f in README.md NOTICE; do
  check "share/doc holds the repository's $f" cmp "$src/$f" "$root/usr/share/doc/trivola4/$f"
done
check "the copyright file is in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/trivola4/copyright"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
