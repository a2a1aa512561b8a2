#!/usr/bin/env bash
# The .deb from `make package` passes lintian with no error, and its control
# data is a real package's: Section games, a description, the version
# the program prints, and a Depends line that names the package of every
# shared library the program needs, as dpkg-shlibdeps found them. Built
# under umask 000 and under umask 077 (make_package.sh), every file and
# folder of each package still has its own mode, and the program is
# hardened: hardening-check passes it and lintian has no hardening tag for
# it, not even an informational one.
#   deb_lintian.sh DIST_BUILD_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/lib.sh"
dist=$1 version=$2
need_tools lintian dpkg-deb readelf ldconfig dpkg hardening-check
deb=$dist/trivola4_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
bad() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Both packages: the one the tests below read (built under umask 000) and
# the one built under umask 077.
lint_and_modes() {  # lint_and_modes DEB UMASK
  local deb=$1 mask=$2
  # lintian warns on standard error that it runs as root; that is CI's way.
  if ! lintian --fail-on error --display-info "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"; then
    cat "$tmp/lintian" "$tmp/lintian.err"
    bad "lintian found errors (umask $mask)"
  else
    echo "ok: lintian finds no error (umask $mask)"
    sed 's/^/    /' "$tmp/lintian"
  fi
  grep -q ' hardening-' "$tmp/lintian" && bad "lintian has hardening tags: $(grep ' hardening-' "$tmp/lintian" | tr '\n' ' ')" ||
    echo "ok: lintian has no hardening tag (umask $mask)"

  # Every file and folder of the package, with its mode and owner.
  dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '
    function octal(s,   i, n, d) {  # rwxr-xr-x -> 755
      n = ""
      for (i = 0; i < 3; i++) {
        d = (substr(s, 3 * i + 1, 1) == "r") * 4 + (substr(s, 3 * i + 2, 1) == "w") * 2 + (substr(s, 3 * i + 3, 1) != "-") * 1
        n = n d
      }
      return n
    }
    { path = $6; sub(/^\.\//, "", path); sub(/\/$/, "", path); if (path != "" && path != ".") print octal(substr($1, 2)), path, $2 }' |
    LC_ALL=C sort -k2 >"$tmp/packaged_modes"
  if diff -u "$tmp/expected_modes" "$tmp/packaged_modes"; then
    echo "ok: every file and folder of the package has its mode (755 folders and the program, 644 files) and root's (umask $mask)"
  else
    bad "the package's files and folders or their modes are not the expected ones under umask $mask (- expected, + packaged)"
  fi
}
expected_modes usr/games usr/share/doc/trivola4/changelog.gz | sed 's|$| root/root|' >"$tmp/expected_modes"
lint_and_modes "$deb" 000
deb077=$dist/umask-077/$(basename "$deb")
[ -f "$deb077" ] || fail "no package $deb077"
lint_and_modes "$deb077" 077

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] && echo "ok: Section games" || bad "Section is '$(field Section)', not games"
[ "$(field Version)" = "$version" ] && echo "ok: Version $version" || bad "Version is '$(field Version)', not $version"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 4 ] && echo "ok: a long description" ||
  bad "the description has no long part"
# It says what ships: the game for one player or two, and the modes' options.
description=$(field Description)
unnamed=""
for opt in --players --level --assist; do
  grep -q -- "$opt" <<<"$description" || unnamed+=" $opt"
done
if [ -n "$unnamed" ]; then
  bad "the description does not name$unnamed"
elif grep -qi 'for one player' <<<"$description"; then
  bad "the description says 'for one player'"
else
  echo "ok: the description names the modes (--players, --level, --assist)"
fi

dpkg-deb -x "$deb" "$tmp/root"
exe=$tmp/root/usr/games/trivola4
[ -x "$exe" ] || fail "the package has no usr/games/trivola4"
if report=$(check_hardening "$exe" 2>&1); then
  echo "ok: hardening-check passes the packaged program"
else
  bad "hardening-check finds the packaged program unhardened"
fi
printf '%s\n' "$report" | sed 's/^/    /'
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the program links, looked up as the loader would, and the
# packages that hold them.
while read -r soname; do
  path=$(ldconfig -p | awk -v n="$soname" '$1 == n && !found { print $NF; found = 1 }')
  [ -n "$path" ] || { bad "the program needs $soname, which this machine does not have"; continue; }
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || true)
  owner=${owner%%:*}
  [ -n "$owner" ] || { bad "no package holds $path"; continue; }
  # Matched in a here-string, never at the end of a pipe: under pipefail a
  # grep -q that stops at its match can leave the writer a broken pipe.
  if grep -qx "$owner" <<<"$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//; s/:.*//')"; then
    echo "ok: $soname is in $owner, a dependency"
  else
    bad "the program needs $soname from $owner, which Depends does not name"
  fi
done < <(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# The system's shared libraries, not copies linked in.
dynamic=$(readelf -d "$exe")
for lib in libSDL2-2.0.so.0 libpng16.so.16; do
  grep -q "(NEEDED).*\[$lib\]" <<<"$dynamic" && echo "ok: links the system's $lib" ||
    bad "the program does not link the shared $lib"
done

latest=$(zcat "$tmp/root/usr/share/doc/trivola4/changelog.gz" | sed -n 1p)
grep -q "^trivola4 ($version) " <<<"$latest" &&
  echo "ok: the changelog's latest entry is $version" || bad "the changelog's latest entry is not version $version"

[ "$failures" = 0 ] || fail "$failures check(s) failed"
