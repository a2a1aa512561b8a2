#!/usr/bin/env bash
# `make install PREFIX=/usr DESTDIR=<temporary>` installs exactly the game's
# files, each of them valid for the tools that read it: the menu entry for
# desktop-file-validate, the metainfo for appstreamcli, the manual page for
# groff with every warning on, the icons as PNGs of their stated sizes; the
# README is the player's, with no link to a file that is not there; and,
# installed under umask 000 and again under umask 077, every file and folder
# with the mode the install rules set, the program hardened as Debian's are.
#   install_tree.sh SOURCE_DIR DIST_BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
src=$1 dist=$2 version=$3
need_tools make cmake desktop-file-validate appstreamcli groff file hardening-check

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Exactly these files and folders, with these modes: a missing one is a
# broken install, an extra one is litter (or something the list here
# forgot), another mode is the umask's doing. The DESTDIR folder is made
# by the install too, so its mode counts.
expected_modes usr/bin >"$tmp/expected"
for mask in 077 000; do
  dest=$tmp/umask-$mask/root
  (umask "$mask" && user_make -C "$src" install DIST_BUILD="$dist" PREFIX=/usr DESTDIR="$dest") >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; fail "make install under umask $mask failed"; }
  (cd "$dest/.." && find root -printf '%m %P\n' | sed 's| $| .|' | LC_ALL=C sort -k2) >"$tmp/installed"
  { echo "755 ."; cat "$tmp/expected"; } | LC_ALL=C sort -k2 | diff -u - "$tmp/installed" ||
    fail "the install under umask $mask does not hold exactly the expected files and folders with their modes (- expected, + installed)"
  echo "ok: under umask $mask every file and folder installed, with its mode (755 folders and the program, 644 files)"
done
root=$tmp/umask-000/root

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
check "desktop-file-validate passes the menu entry" desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
# What a user's desktop does with the entry, each value checked for what it
# is: the validator accepts Terminal=true, any program in Exec and an icon
# that was never installed.
entry=$root/usr/share/applications/$app_id.desktop
entry_value() {  # the value of key $1 in the [Desktop Entry] group
  awk -v key="$1" '/^\[/ { in_group = $0 == "[Desktop Entry]" }
    in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$entry"
}
check "the menu entry opens no terminal" test "$(entry_value Terminal)" = false
check "the menu entry starts the installed program, with no options (the game in a window)" \
  test "$(PATH=$root/usr/bin command -v "$(entry_value Exec)")" = "$root/usr/bin/trivola4"
check "the menu entry is in Game and BoardGame" test "$(entry_value Categories)" = "Game;BoardGame;"
check "the menu entry's icon is installed at every size" \
  sh -c 'for s in $2; do f=$1/usr/share/icons/hicolor/${s}x$s/apps/$3.png; [ -f "$f" ] || echo "no $f"; done' \
  sh "$root" "$icon_sizes" "$(entry_value Icon)"
# SDL names the window's class after the program's file; the window tests
# hold this value against a real window's WM_CLASS.
check "the menu entry's StartupWMClass is the program's name, as the window's class" \
  test "$(entry_value StartupWMClass)" = trivola4
check "the menu entry has English and Spanish names, comments and keywords" \
  sh -c 'for k in Name GenericName Comment Keywords; do grep -q "^$k=." "$1" && grep -q "^$k\[es\]=." "$1" || { echo "no $k or $k[es]"; exit 1; }; done' sh "$entry"
# The actions: one per mode, each named in English (the default) and in
# Spanish, each starting the program with options it takes.
entry_actions() {  # one line per action of the Actions key: ID|Name|Name[es]|Exec
  awk -v actions="$(entry_value Actions)" '
    /^\[/ { id = $0; sub(/^\[Desktop Action /, "", id); sub(/\]$/, "", id); if ($0 !~ /^\[Desktop Action /) id = "" }
    id != "" && /^Name=/ { name[id] = substr($0, 6) }
    id != "" && /^Name\[es\]=/ { es[id] = substr($0, 10) }
    id != "" && /^Exec=/ { exec[id] = substr($0, 6) }
    END { n = split(actions, list, ";"); for (i = 1; i <= n; i++) if (list[i] != "") print list[i] "|" name[list[i]] "|" es[list[i]] "|" exec[list[i]] }' "$entry"
}
actions_wrong() {
  local id name es exec
  [ "$(entry_actions | cut -d'|' -f4 | LC_ALL=C sort | tr '\n' ' ')" = \
    "trivola4 --assist trivola4 --level 3 trivola4 --players 2 " ] || echo "not the three modes' actions: $(entry_actions | tr '\n' ' ')"
  while IFS='|' read -r id name es exec; do
    [ -n "$name" ] && [ -n "$es" ] || echo "action $id has no Name or no Name[es]"
    # shellcheck disable=SC2086  # the options, split as the desktop splits Exec
    "$root/usr/bin/trivola4" ${exec#trivola4 } --version >/dev/null 2>&1 || echo "action $id: the program refuses '$exec'"
  done < <(entry_actions)
}
check "the menu entry's actions (two players, strong computer, hint and undo) have English and Spanish names and start the program with options it takes" \
  actions_wrong
# The project's Spanish calls the computer what the game calls it, "la Maquina".
check "the Spanish of the menu entry and the metainfo says máquina, never computadora or ordenador" \
  sh -c 'grep -i -n -e computadora -e ordenador "$@" || true' sh "$entry" "$root/usr/share/metainfo/$app_id.metainfo.xml"
# Without --strict, appstreamcli passes files with warnings.
appstream() { appstreamcli "$@" | grep -v -e '^✔ Validation was successful' -e '^$' -e "^$app_id.metainfo.xml\$" || true; return "${PIPESTATUS[0]}"; }
check "appstreamcli validates the metainfo" appstream validate --no-net --strict "$root/usr/share/metainfo/$app_id.metainfo.xml"
check "appstreamcli validates the installed tree (launchable found)" appstream validate-tree --no-net --strict "$root"
check "the metainfo has a summary, a description, a licence, a content rating and a launchable" \
  sh -c 'for t in "<summary>" "<description>" "<project_license>" "<metadata_license>" "<content_rating type=\"oars-" "<launchable type=\"desktop-id\">'"$app_id"'.desktop<"; do grep -qF "$t" "$1" || { echo "no $t"; exit 1; }; done' sh "$root/usr/share/metainfo/$app_id.metainfo.xml"
check "the manual page renders with no warnings" \
  sh -c 'gzip -dc "$1" | groff -man -ww -z' sh "$root/usr/share/man/man6/trivola4.6.gz"
check "the manual page names the version" \
  sh -c 'gzip -dc "$1" | grep -q "^\.TH TRIVOLA4 6 .*\"trivola4 $2\""' sh "$root/usr/share/man/man6/trivola4.6.gz" "$version"
# The options --help lists, long and short (-h, --help), one a line.
help_options() { "$root/usr/bin/trivola4" --help | grep -oE -- '(^|[ ,])--?[a-zA-Z][a-zA-Z-]*' | sed -E 's/^[ ,]//' | sort -u; }
# Prints each of them that TEXT does not name as a word of its own. TEXT
# goes to grep as a here-string: at the end of a pipe, under pipefail, a
# grep -q that stops at its first match can leave the writer a broken pipe
# and the check a false failure.
options_missing() {  # options_missing TEXT
  local o
  for o in $(help_options); do
    grep -qE -- "(^|[^a-zA-Z0-9-])$o([^a-zA-Z0-9-]|\$)" <<<"$1" || echo "$o is not there"
  done
}
check "--help lists the short forms and the long options" \
  sh -c '[ "$(printf "%s\n" "$1" | grep -c -- "^-")" -ge 10 ] || echo "found only: $1"' sh "$(help_options)"
# Each option of --help has an entry of its own in OPTIONS: a .TP whose tag
# names it, with text under it; the synopsis or another entry's text naming
# an option does not count.
man_option_tags() {
  gzip -dc "$1" | awk '/^\.SH / { in_options = $0 == ".SH OPTIONS" }
    in_options && tag != "" { if ($0 !~ /^\./ || $0 ~ /^\.(B|I|BR|BI|RB|IR)[ \t]/) print tag; tag = "" }
    in_options && /^\.TP/ { getline tag; gsub(/\\-/, "-", tag) }'
}
check "the manual page's OPTIONS have an entry for every option of --help" \
  options_missing "$(man_option_tags "$root/usr/share/man/man6/trivola4.6.gz")"
# What the assist's keys do, in its entry: H, U and Backspace, and U at the
# result line.
assist_keys_missing() {
  local text
  text=$(gzip -dc "$1" | awk '/^\.TP/ { getline tag; in_assist = tag ~ /^\.B \\-\\-assist$/; next } /^\.(SH|SS|TP)/ { in_assist = 0 } in_assist')
  for word in '^\.B H$' '^\.BR U " or " Backspace$' 'result line'; do
    grep -q -e "$word" <<<"$text" || echo "the --assist entry does not say '$word'"
  done
}
check "the manual page's --assist entry names H, U and Backspace, and U at the result line" \
  assist_keys_missing "$root/usr/share/man/man6/trivola4.6.gz"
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
for s in $icon_sizes; do
  check "the ${s}x$s icon is a PNG of that size" \
    sh -c 'file -b "$1" | grep -q "^PNG image data, $2 x $2," || file -b "$1"' sh "$root/usr/share/icons/hicolor/${s}x$s/apps/$app_id.png" "$s"
done
check "share/doc holds the player's README" cmp "$src/packaging/README.md" "$root/usr/share/doc/trivola4/README.md"
check "share/doc holds the repository's NOTICE" cmp "$src/NOTICE" "$root/usr/share/doc/trivola4/NOTICE"
check "the copyright file is in Debian's machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/trivola4/copyright"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
