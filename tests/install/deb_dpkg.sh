#!/usr/bin/env bash
# The .deb on this machine, as root: dpkg -i installs it, the installed
# program plays a scripted game headless to the very screenshot the build
# folder's program makes, man finds its page, and dpkg -r takes every file
# and folder of it away again. The package is removed whatever happens.
#   deb_dpkg.sh DIST_BUILD_DIR VERSION BUILD_TRIVOLA4 KEY_SCRIPT
set -euo pipefail
. "$(dirname "$0")/lib.sh"
dist=$1 version=$2 built=$3 keys=$4
need_tools dpkg dpkg-deb man cmp
[ "$(id -u)" = 0 ] || skip "dpkg -i needs root"
deb=$dist/trivola4_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"
installed() { [ "$(dpkg-query -W -f '${db:Status-Status}' trivola4 2>/dev/null)" = installed ]; }
# Someone's own copy of the game is not this test's to replace or remove.
installed && skip "a trivola4 package is installed on this machine already; remove it to run this test"

tmp=$(mktemp -d)
cleanup() {
  if installed; then dpkg -r trivola4 >/dev/null 2>&1 || echo "could not remove trivola4 again" >&2; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP  # so that cleanup runs when the test is stopped, too

# What the package holds, which of its folders exist before it comes, and
# every path where a package or its scripts may leave something (dpkg's and
# apt's own records aside).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$tmp/paths"
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$tmp/paths" >"$tmp/existing_before"
snapshot() {
  { find /usr /etc /opt /srv /var/lib /var/games /var/opt -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt \) \
      -prune -o -print 2>/dev/null || true; } | LC_ALL=C sort
}
snapshot >"$tmp/before"

failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

dpkg -i "$deb" >"$tmp/dpkg-i.log" 2>&1 || { cat "$tmp/dpkg-i.log"; fail "dpkg -i failed"; }
echo "ok: dpkg -i installs the package"

exe=/usr/games/trivola4
out=$("$exe" --version) && [ "$out" = "trivola4 $(dpkg-query -W -f '${Version}' trivola4)" ] &&
  echo "ok: $exe --version says the package's version ($out)" || bad "$exe --version says '$out'"

clock=1700000000  # the reference pictures' (kReferenceClock, tests/support/scripted_run.h)
"$exe" --headless --clock "$clock" --keys "$keys" --screenshot "$tmp/installed.png" ||
  bad "the installed program failed to play $keys"
"$built" --headless --clock "$clock" --keys "$keys" --screenshot "$tmp/built.png" ||
  bad "the build folder's program failed to play $keys"
cmp "$tmp/installed.png" "$tmp/built.png" && echo "ok: the installed program's game ends on the build's screenshot" ||
  bad "the installed program's screenshot differs from the build folder's"

page=$(man -w trivola4 2>&1) && [ "$page" = /usr/share/man/man6/trivola4.6.gz ] &&
  echo "ok: man -w trivola4 finds $page" || bad "man -w trivola4 says '$page'"

dpkg -r trivola4 >"$tmp/dpkg-r.log" 2>&1 || { cat "$tmp/dpkg-r.log"; bad "dpkg -r failed"; }
installed && bad "dpkg still lists trivola4 as installed"
left=0
while read -r p; do
  if [ -e "$p" ] && ! grep -qxF "$p" "$tmp/existing_before"; then
    echo "    left behind: $p"
    left=$((left + 1))
  fi
done <"$tmp/paths"
# Anything else new that no installed package owns came from this one's
# scripts (what another package brought meanwhile is that package's).
snapshot >"$tmp/after"
while read -r p; do
  dpkg -S "$p" >/dev/null 2>&1 && continue
  echo "    left behind: $p"
  left=$((left + 1))
done < <(LC_ALL=C comm -13 "$tmp/before" "$tmp/after")
[ "$left" = 0 ] && echo "ok: dpkg -r leaves nothing of the package behind" || bad "dpkg -r left $left path(s) behind"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
