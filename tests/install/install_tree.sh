#!/usr/bin/env bash
# `make install PREFIX=/usr DESTDIR=<temporary>` installs exactly the game's
# files, each of them valid for the tools that read it: the menu entry for
# desktop-file-validate, the metainfo for appstreamcli, the manual page for
# groff with every warning on, the icons as PNGs of their stated sizes; and
# the README is the player's, with no link to a file that is not there.
#   install_tree.sh SOURCE_DIR DIST_BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
src=$1 dist=$2 version=$3
need_tools make cmake desktop-file-validate appstreamcli groff file

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
id=org.example.trivola4
sizes="16 32 48 64 128 256"

user_make -C "$src" install DIST_BUILD="$dist" PREFIX=/usr DESTDIR="$root" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "make install failed"; }

# Exactly these files: a missing one is a broken install, an extra one is
# litter (or something the list here forgot).
{
  echo usr/bin/trivola4
  echo usr/share/applications/$id.desktop
  echo usr/share/doc/trivola4/NOTICE
  echo usr/share/doc/trivola4/README.md
  echo usr/share/doc/trivola4/copyright
  for s in $sizes; do echo usr/share/icons/hicolor/${s}x$s/apps/$id.png; done
  echo usr/share/man/man6/trivola4.6.gz
  echo usr/share/metainfo/$id.metainfo.xml
} | LC_ALL=C sort >"$tmp/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" || fail "the install does not hold exactly the expected files (- missing, + extra)"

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
# The options --help lists, long and short (-h, --help), one a line.
help_options() { "$root/usr/bin/trivola4" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | sed -E 's/^[ ,]//' | sort -u; }
# Prints each of them that TEXT does not name as a word of its own.
options_missing() {  # options_missing TEXT
  local o
  for o in $(help_options); do
    printf '%s\n' "$1" | grep -qE -- "(^|[^a-zA-Z0-9-])$o([^a-zA-Z0-9-]|\$)" || echo "$o is not there"
  done
}
check "--help lists the short forms and the long options" \
  sh -c '[ "$(printf "%s\n" "$1" | grep -c -- "^-")" -ge 10 ] || echo "found only: $1"' sh "$(help_options)"
check "the manual page documents every option of --help" \
  options_missing "$(gzip -dc "$root/usr/share/man/man6/trivola4.6.gz" | sed 's/\\-/-/g')"
check "the README names every option of --help" options_missing "$(cat "$root/usr/share/doc/trivola4/README.md")"

# The links of a Markdown file (inline and image links, reference
# definitions, HTML src and href) that lead to no file, web addresses and
# anchors in the page aside; one a line. Relative links are taken from the
# file's own folder, absolute ones inside ROOT.
links_to_nowhere() {  # links_to_nowhere FILE ROOT
  local file=$1 under=$2 target
  # (A file with no links of one kind or another is no failure.)
  { grep -oE '\]\([^)]*\)' "$file" | sed -E 's/^\]\(//; s/\)$//; s/^<//; s/[>[:space:]].*//' || true
    grep -oE '^ {0,3}\[[^]]+\]:[[:space:]]*[^[:space:]]+' "$file" | sed -E 's/^[^]]*\]:[[:space:]]*//; s/^<//; s/>$//' || true
    grep -oE '(src|href)="[^"]*"' "$file" | sed -E 's/^[a-z]+="//; s/"$//' || true
  } | while read -r target; do
    target=${target%%#*}
    case $target in '' | http://* | https://* | mailto:*) continue ;; esac
    case $target in
      /*) [ -e "$under$target" ] || echo "$target" ;;
      *) [ -e "$(dirname "$file")/$target" ] || echo "$target" ;;
    esac
  done
}
check "no link in the installed README leads to a file that is not installed" \
  links_to_nowhere "$root/usr/share/doc/trivola4/README.md" "$root"
# The check itself finds links: the repository's README, installed, would
# show pictures that are not.
mkdir "$tmp/dev-readme" && cp "$src/README.md" "$tmp/dev-readme/"
finds_missing_pictures() {
  links_to_nowhere "$tmp/dev-readme/README.md" "$root" | grep -x 'tests/golden/menu\.png' >/dev/null ||
    echo "the repository's README, out of the repository: tests/golden/menu.png not reported"
}
check "the link check finds the repository README's pictures missing outside the repository" finds_missing_pictures
for s in $sizes; do
  check "the ${s}x$s icon is a PNG of that size" \
    sh -c 'file -b "$1" | grep -q "^PNG image data, $2 x $2," || file -b "$1"' sh "$root/usr/share/icons/hicolor/${s}x$s/apps/$id.png" "$s"
done
check "share/doc holds the player's README" cmp "$src/packaging/README.md" "$root/usr/share/doc/trivola4/README.md"
check "share/doc holds the repository's NOTICE" cmp "$src/NOTICE" "$root/usr/share/doc/trivola4/NOTICE"
check "the copyright file is in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/trivola4/copyright"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
