#!/usr/bin/env bash
# The .deb, installed and removed by dpkg as a user's `dpkg -i` and
# `dpkg -r` do, but into a throwaway root: the system's own packages and
# files are never touched, and a run stopped half-way leaves nothing
# installed (the root is a temporary folder). dpkg there starts from a copy
# of this system's package records (which packages are installed, the files
# each owns, diversions, overrides), so that a missing dependency or a file
# another package owns fails the install as on the system itself. Then the
# installed program plays a scripted game headless to the very screenshot
# the build folder's program makes, man finds its page, and dpkg -r takes
# every file and folder of it away again.
#   deb_dpkg.sh DIST_BUILD_DIR VERSION BUILD_TRIVOLA4 KEY_SCRIPT
set -euo pipefail
. "$(dirname "$0")/lib.sh"
dist=$1 version=$2 built=$3 keys=$4
need_tools dpkg dpkg-deb dpkg-query man manpath cmp
deb=$dist/trivola4_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap "exit 1" TERM INT HUP  # so that the folder goes when the test is stopped, too
root=$tmp/root
admin=$root/var/lib/dpkg
system_admin=/var/lib/dpkg  # the system's package records
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp "$system_admin/status" "$admin/status"
for f in diversions statoverride; do [ ! -f "$system_admin/$f" ] || cp "$system_admin/$f" "$admin/$f"; done
# The lists of files (not the packages' scripts: nothing of another
# package runs here, and with no triggers file no trigger is set off).
find "$system_admin/info" -maxdepth 1 -name '*.list' -exec cp -t "$admin/info" {} +
# Without root, dpkg still installs into a folder the user owns; it wants
# ldconfig and start-stop-daemon on the PATH, which a user's PATH may lack.
as_root=()
[ "$(id -u)" = 0 ] || as_root=(--force-not-root)
in_root() { PATH=$PATH:/usr/sbin:/sbin dpkg "${as_root[@]}" --root="$root" "$@"; }
status_in_root() { dpkg-query --admindir="$admin" -W -f '${db:Status-Status}' trivola4 2>/dev/null || true; }

# The system's own view of the package, which must not change.
system_status() { dpkg-query -W -f '${db:Status-Status}' trivola4 2>/dev/null || echo "not known"; }
system_before=$(system_status)
# What the package holds.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$tmp/paths"
while read -r p; do [ ! -e "$p" ] || echo "$p"; done <"$tmp/paths" >"$tmp/on_system_before"
# A package with maintainer scripts would have them run in the root,
# chrooted, where there is no shell: they would need a root of their own.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -E '^(pre|post)(inst|rm)$|^config$' || true)
[ -z "$scripts" ] || fail "the package has maintainer scripts ($scripts), which this test cannot run"

failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

in_root -i "$deb" >"$tmp/dpkg-i.log" 2>&1 || { cat "$tmp/dpkg-i.log"; fail "dpkg -i failed"; }
[ "$(status_in_root)" = installed ] && echo "ok: dpkg -i installs the package, its dependencies met by this system's packages" ||
  bad "after dpkg -i, dpkg says trivola4 is '$(status_in_root)'"

exe=$root/usr/games/trivola4
out=$("$exe" --version) && [ "$out" = "trivola4 $(dpkg-query --admindir="$admin" -W -f '${Version}' trivola4)" ] &&
  echo "ok: /usr/games/trivola4 --version says the package's version ($out)" || bad "/usr/games/trivola4 --version says '$out'"

clock=1700000000  # the reference pictures' (kReferenceClock, tests/support/scripted_run.h)
"$exe" --headless --clock "$clock" --keys "$keys" --screenshot "$tmp/installed.png" ||
  bad "the installed program failed to play $keys"
"$built" --headless --clock "$clock" --keys "$keys" --screenshot "$tmp/built.png" ||
  bad "the build folder's program failed to play $keys"
cmp "$tmp/installed.png" "$tmp/built.png" && echo "ok: the installed program's game ends on the build's screenshot" ||
  bad "the installed program's screenshot differs from the build folder's"

# man finds the page where the package puts it, a folder this system's man
# searches.
page=$(man -M "$root/usr/share/man" -w trivola4 2>&1) && [ "$page" = "$root/usr/share/man/man6/trivola4.6.gz" ] &&
  echo "ok: man -w trivola4 finds /usr/share/man/man6/trivola4.6.gz" || bad "man -w trivola4 says '$page'"
case ":$(manpath 2>/dev/null):" in
  *:/usr/share/man:*) echo "ok: /usr/share/man is on man's path" ;;
  *) bad "man's path, $(manpath 2>&1), does not hold /usr/share/man" ;;
esac

in_root -r trivola4 >"$tmp/dpkg-r.log" 2>&1 || { cat "$tmp/dpkg-r.log"; bad "dpkg -r failed"; }
[ "$(status_in_root)" = installed ] && bad "dpkg still lists trivola4 as installed"
# Nothing is left in the root but dpkg's own records (and the folders above them).
left=$(cd "$root" && find . -mindepth 1 \( -path ./var/lib/dpkg -prune \) -o -print |
  grep -vx -e ./var -e ./var/lib || true)
[ -z "$left" ] && echo "ok: dpkg -r leaves nothing of the package behind" ||
  bad "dpkg -r left behind: $(printf '%s\n' "$left" | sed 's|^\.||' | tr '\n' ' ')"

# ... and the system is as it was: its dpkg knows the package as before,
# and none of the package's paths appeared there.
[ "$(system_status)" = "$system_before" ] && echo "ok: the system's dpkg still says '$system_before' of trivola4" ||
  bad "the system's dpkg now says '$(system_status)' of trivola4, not '$system_before'"
while read -r p; do [ ! -e "$p" ] || echo "$p"; done <"$tmp/paths" | diff "$tmp/on_system_before" - >/dev/null &&
  echo "ok: no path of the package appeared on the system" || bad "paths of the package appeared on the system"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
