#!/usr/bin/env bash
# Every command the README and the player's README (packaging/README.md)
# show in their indented command lines, typed as a user would type it: in
# a fresh copy of the sources (no build folder, no Node modules, no Git
# data), as an ordinary user, and checked for what that user would look
# at. The list is the READMEs' own: each indented line is looked up in the
# table below, and a line the table does not know fails the test, so that
# a command added to a README cannot go untested. A line that cannot run
# here (sudo, the test suite itself) is in the table with the test that
# covers it instead, and why.
#
# Run as root (as CI runs), the commands that need no root run as
# `nobody` instead, with a home folder of the test's own: that is how a
# user meets them (a root build hides a file only root could read or
# write), and `nobody` is on every system, where making a user of the
# test's own would change the machine's accounts.
#   readme_commands.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/../install/lib.sh"
src=$1
need_tools make cmake c++ tar node npm em-config dpkg-deb file cmp

tmp=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill -TERM -- "-$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP
chmod 755 "$tmp"
copy=$tmp/trivola4 home=$tmp/home work=$tmp/work stage=$tmp/work/stage
mkdir "$copy" "$home" "$work"
fresh_copy "$src" "$copy"

# The user: a clean environment as a login shell gives it (no variable of
# make test's, no display), the build's parallelism held to the machine's
# share (JOBS, which the Makefile reads from the environment).
if [ "$(id -u)" = 0 ]; then
  need_tools setpriv
  chown -R nobody: "$copy" "$home" "$work"
  user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --inh-caps=-all)
  user_path=/usr/local/bin:/usr/bin:/bin
else
  user=()
  user_path=$PATH
fi
# The interrupt is a terminal's again (a background job of this script's
# would ignore it, and make with it).
user_env=("${user[@]}" env -i --default-signal=INT,QUIT PATH="$user_path" HOME="$home" LANG=C.UTF-8 JOBS=4)
as_a_user() { "${user_env[@]}" "$@"; }
# A README line, run by the user's shell in DIR; its status, with everything
# it printed in $tmp/out.
type_in() {  # type_in DIR LINE [VARIABLE=VALUE...]
  local dir=$1 line=$2 status=0
  shift 2
  (cd "$dir" && as_a_user "$@" bash -c "$line") >"$tmp/out" 2>&1 || status=$?
  return "$status"
}

failures=0
bad() {
  echo "FAIL: $1"
  [ ! -s "$tmp/out" ] || tail -n 30 "$tmp/out" | sed 's/^/    | /'
  failures=$((failures + 1))
}
ok() { echo "ok: $1"; }
only_lines() {  # only_lines REGEX...: $tmp/out holds no line but ones matching these (else it keeps those others)
  local args=() re
  for re in "$@"; do args+=(-e "$re"); done
  grep -v -E "${args[@]}" "$tmp/out" >"$tmp/others" || return 0
  mv "$tmp/others" "$tmp/out"
  return 1
}

# --- what each line is checked for ---------------------------------------

# What a first build prints: a line per step, and nothing else.
build_lines=('^\[ *[0-9]+%\] [A-Z]' '^$')
make_run() {  # the game cannot start without a display: the program says why, and make its status
  local program=('^trivola4: cannot open the screen: ' "^BGI Error: Graphics not initialized \(use 'initgraph'\)$"
    '^make: \*\*\* .*run.* Error 255$' '^$')
  if type_in "$copy" "$1"; then
    bad "'$1' with no display ended 0"
  elif only_lines "${build_lines[@]}" "${program[@]}" && grep -q '^BGI Error' "$tmp/out" &&
    [ "$(grep -c '^trivola4: ' "$tmp/out")" = 1 ]; then
    ok "'$1' builds, and with no display the program says why in one line, then make its status"
  else
    bad "'$1' with no display printed more than the build's steps, the program's message and make's status"
  fi
  type_in "$copy" "$1" || true
  only_lines "${program[@]}" && ok "a second '$1' prints only the program's message and make's status" ||
    bad "a second '$1' printed more than the program's message and make's status"
}

# The site: every file its service worker lists (the whole site, as it is
# cached for offline play), with the bytes the worker expects, and among
# them the page, its script, the program and its first frame, the manifest
# and the manifest's icons.
site_files() {  # site_files SITE_DIR: one file name a line, or nothing
  node -e '
    const fs = require("fs"), crypto = require("crypto"), dir = process.argv[1];
    const m = /kBuild=(\{.*?\}\})/.exec(fs.readFileSync(dir + "/sw.js", "utf8"));
    const files = JSON.parse(m[1].replace(/([{,])([A-Za-z_]+):/g, "$1\"$2\":")).files;
    for (const [name, hash] of Object.entries(files)) {
      const sum = crypto.createHash("sha256").update(fs.readFileSync(dir + "/" + name)).digest("hex");
      if (!sum.startsWith(hash)) throw new Error(name + " is not the file the worker lists");
      console.log(name);
    }
    for (const icon of JSON.parse(fs.readFileSync(dir + "/manifest.json", "utf8")).icons)
      if (!files[icon.src]) throw new Error("the manifest icon " + icon.src + " is not in the site");' "$1" 2>&1
}
whole_site() {  # whole_site SITE_DIR DESCRIPTION
  local listed missing=""
  if ! listed=$(site_files "$1"); then
    bad "$2: the site is not whole: $listed"
    return
  fi
  for f in index.html trivola4.js trivola4.wasm menu.png manifest.json; do
    grep -qx "$f" <<<"$listed" || missing+=" $f"
  done
  [ -z "$missing" ] && ok "$2: the whole site, $(printf '%s\n' "$listed" | wc -l) files and sw.js, each as its worker lists it" ||
    bad "$2: the site lacks$missing"
}

make_web() {  # the same build the README's make web-run starts with, on its own
  if type_in "$copy" "make web"; then
    only_lines '^install-deps: npm ci in shell/web$' '^added [0-9]+ packages? in ' "${build_lines[@]}" \
      '^web: the site is in build-web/site/$' || bad "a first make web printed more than npm's lines, the build's steps and its own"
    whole_site "$copy/build-web/site" "make web"
  else
    bad "make web failed"
    return
  fi
  type_in "$copy" "make web" || bad "a second make web failed"
  [ "$(cat "$tmp/out")" = "web: the site is in build-web/site/" ] && ok "a second make web prints one line, no warning" ||
    bad "a second make web printed more than its one line"
}

# Fetches every file of the site from URL: status 200, the bytes of the
# file, the type a browser needs (a wasm program is compiled as it streams
# in only with application/wasm).
fetch_site() {  # fetch_site URL SITE_DIR
  node -e '
    const fs = require("fs"), [url, dir, ...names] = process.argv.slice(1);
    const types = { html: "text/html", js: "text/javascript", wasm: "application/wasm", png: "image/png", json: "application/json" };
    (async () => {
      for (const name of ["", ...names]) {
        const answer = await fetch(url + name);
        const type = (answer.headers.get("content-type") || "").split(";")[0];
        const file = name || "index.html", want = types[file.split(".").pop()];
        const body = Buffer.from(await answer.arrayBuffer());
        if (answer.status !== 200 || type !== want || !body.equals(fs.readFileSync(dir + "/" + file)))
          throw new Error(`${url}${name}: ${answer.status}, ${type} (not ${want}), ${body.length} bytes`);
      }
    })().catch((e) => { console.error(e.message); process.exit(1); });' "$1" "$2" $(site_files "$2") sw.js 2>&1  # one file name a word
}

running() {  # running PID: a child of this shell that has not ended (a zombie has)
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}
make_web_run() {
  make_web
  local site=$copy/build-web/site url why
  # Ctrl+C in a terminal interrupts the whole command: make and the server
  # with it. The line runs in a process group of its own, as a terminal's
  # command does, and port 0 (WEB_PORT, read from the environment) picks a
  # free port, so that no port this machine uses is taken.
  (cd "$copy" && exec setsid "${user_env[@]}" WEB_PORT=0 bash -c "exec $1") >"$tmp/serve.out" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    url=$(sed -n 's|^Serving build-web/site at \(http://127\.0\.0\.1:[0-9]*/\) (Ctrl+C stops)$|\1|p' "$tmp/serve.out")
    [ -n "$url" ] || ! kill -0 "$server" 2>/dev/null || { sleep 0.2; continue; }
    break
  done
  cp "$tmp/serve.out" "$tmp/out"
  if [ -z "$url" ]; then
    bad "'$1' printed no address it serves at"
    return
  fi
  if why=$(fetch_site "$url" "$site"); then
    ok "'$1' serves the page, the program as application/wasm and every file of the site at the address it prints ($url)"
  else
    bad "'$1' does not serve the site as it is: $why"
  fi
  # Ctrl+C: SIGINT to the group. make ends as every make does when
  # interrupted (by the signal); the server ends with status 0; nothing is
  # printed: no stack trace, no make error.
  local group=$server status=0
  kill -INT -- "-$group"
  for _ in $(seq 100); do ! running "$server" || sleep 0.1; done
  if running "$server"; then
    bad "'$1' still runs 10 s after Ctrl+C"
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
  wait "$server" || status=$?
  server=""
  cp "$tmp/serve.out" "$tmp/out"
  sleep 0.2
  if kill -0 -- "-$group" 2>/dev/null; then  # a process of the group is left
    kill -KILL -- "-$group" 2>/dev/null || true
    bad "the server still runs after Ctrl+C"
  elif [ "$status" != 0 ] && [ "$status" != 130 ]; then
    bad "'$1' ended $status on Ctrl+C"
  elif ! only_lines '^web: the site is in build-web/site/$' '^Serving build-web/site at http://127\.0\.0\.1:[0-9]+/ \(Ctrl\+C stops\)$'; then
    bad "'$1' printed more than its lines when stopped by Ctrl+C"
  else
    ok "Ctrl+C stops '$1' with nothing printed"
  fi
  # The server on its own: SIGINT ends it with status 0.
  (exec "${user_env[@]}" node "$copy/scripts/serve-site.mjs" "$site" 0) >"$tmp/out" 2>&1 &
  local alone=$!
  for _ in $(seq 50); do grep -q '^Serving' "$tmp/out" && break; sleep 0.1; done
  kill -INT "$alone"
  for _ in $(seq 100); do ! running "$alone" || sleep 0.1; done
  running "$alone" && kill -KILL "$alone"
  status=0
  wait "$alone" || status=$?
  [ "$status" = 0 ] && only_lines '^Serving ' && ok "SIGINT stops the server with status 0 and nothing printed" ||
    bad "SIGINT ended the server with status $status"
  # A port in use: one line that says so, and make's status line.
  local busy
  node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => console.log(s.address().port)); setTimeout(() => s.close(), 30000)' \
    >"$tmp/busy" &
  local holder=$!
  for _ in $(seq 50); do busy=$(cat "$tmp/busy"); [ -z "$busy" ] || break; sleep 0.1; done
  if type_in "$copy" "$1" WEB_PORT="$busy"; then
    bad "'$1' on a port in use ended 0"
  elif [ "$(grep -c -v -e '^web: the site is in build-web/site/$' -e '^make: \*\*\* .*web-run.* Error 1$' "$tmp/out")" = 1 ] &&
    grep -qx "serve-site: cannot listen on port $busy: it is in use" "$tmp/out"; then
    ok "'$1' on a port in use says so in one line"
  else
    bad "'$1' on a port in use did not say so in one line"
  fi
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
}

runs() {  # the line ends 0
  type_in "$copy" "$1" && ok "'$1' ends 0" || bad "'$1' failed"
}

hand_web_build() {  # the hand-made web build leaves the whole site as make web does
  runs "$1"
  whole_site "$copy/build-web/site" "'$1'"
}

same_picture() {  # same_picture A.png B.png: the same pixels (the files' compression may differ)
  node --input-type=module -e '
    const { readPng, pictureDifference } = await import(process.argv[1]);
    const why = pictureDifference(readPng(process.argv[2]), readPng(process.argv[3]));
    if (why) { console.log(why); process.exit(1); }' "$copy/tests/web/support/png.mjs" "$1" "$2"
}
screenshot_of() {  # screenshot_of DIR LINE FILE [GOLDEN]: the line writes FILE, a 640x480 PNG (the golden picture, if one is named)
  local dir=$1 line=$2 file=$3 golden=${4:-}
  rm -f "$dir/$file"
  if ! type_in "$dir" "$line" PATH="$home/.local/bin:$user_path"; then
    bad "'$line' failed"
  elif ! file -b "$dir/$file" | grep -q '^PNG image data, 640 x 480,'; then
    bad "'$line' wrote no 640x480 PNG $file"
  elif [ -n "$golden" ] && ! same_picture "$dir/$file" "$src/tests/golden/$golden" >"$tmp/out" 2>&1; then
    bad "'$line' wrote a $file that is not tests/golden/$golden, the README's picture of it"
  else
    local what=$file
    [ -z "$golden" ] || what="$file, the picture the README shows (tests/golden/$golden)"
    ok "'$line' writes $what"
  fi
}
two_player_game() { screenshot_of "$copy" "$1" two.png; }
human_wins() { screenshot_of "$copy" "$1" game.png game_human_wins.png; }
installed_human_wins() { screenshot_of "$work" "$1" game.png game_human_wins.png; }

# The messages the README shows, made as it says they come.
message_unknown_option() {
  local status=0
  (cd "$work" && as_a_user "$copy/build/trivola4" --bogus) >"$tmp/out" 2>&1 || status=$?
  [ "$status" = 2 ] && diff <(printf '%s\n' "$1") "$tmp/out" >/dev/null &&
    ok "trivola4 --bogus says what the README shows, status 2" || bad "trivola4 --bogus does not say what the README shows"
}
message_bad_key_file() {
  local status=0
  printf 'j\nFoo\n' >"$work/bad.keys"
  (cd "$work" && as_a_user "$copy/build/trivola4" --headless --keys bad.keys) >"$tmp/out" 2>&1 || status=$?
  [ "$status" = 2 ] && diff <(printf '%s\n' "$1") "$tmp/out" >/dev/null &&
    ok "a bad.keys with Foo on line 2 gives what the README shows, status 2" || bad "a bad key file does not give what the README shows"
}

installed_tree() {  # installed_tree PREFIX LINE: the game's files, exactly, and a program that runs
  local listed
  listed=$(cd "$1" && find . -mindepth 1 \( -type f -o -type l \) -printf 'usr/%P\n' | LC_ALL=C sort)
  if [ "$listed" != "$(game_files usr/bin | cut -d' ' -f2 | LC_ALL=C sort)" ]; then
    bad "'$2' installed not the game's files: $(printf '%s\n' "$listed" | tr '\n' ' ')"
  elif ! "$1/bin/trivola4" --version | grep -q '^trivola4 '; then
    bad "the program '$2' installed does not run"
  else
    ok "'$2' installs the game's $(printf '%s\n' "$listed" | wc -l) files, the program runs"
  fi
}
install_home() {
  type_in "$copy" "$1" || { bad "'$1' failed"; return; }
  installed_tree "$home/.local" "$1"
}
install_staged() {  # the stage is the test's own folder, not /tmp/stage, which is the machine's
  local line=${1//\/tmp\/stage/$stage}
  type_in "$copy" "$line" || { bad "'$line' failed"; return; }
  installed_tree "$stage/usr" "$line"
}

make_package() {
  type_in "$copy" "$1" || { bad "'$1' failed"; return; }
  local debs=("$copy"/build-dist/trivola4_*.deb)
  if [ "${#debs[@]}" != 1 ] || [ ! -f "${debs[0]}" ]; then
    bad "'$1' left not one .deb in build-dist/: ${debs[*]}"
  elif ! dpkg-deb --info "${debs[0]}" >"$tmp/out" 2>&1 || ! grep -q '^ Package: trivola4$' "$tmp/out"; then
    bad "dpkg-deb --info cannot read ${debs[0]##*/}"
  else
    ok "'$1' leaves one package, ${debs[0]##*/}, which dpkg-deb --info reads"
  fi
}

covered() { echo "not run here: '$1': $2"; }

# --- the table: every indented line of the two READMEs -------------------

declare -A check
check["make run"]=make_run
check["make test"]="covered:make test runs this test: CI runs it (.ci/run), twice"
check["make web-run"]=make_web_run
check["printf 'j F4 F4 F5 F5 F6 F6 F7\n' | ./build/trivola4 --players 2 --headless --keys - --screenshot two.png"]=two_player_game
check["printf 'j F2 F5 F7 F3 F5 F3 F5 F4\n' | ./build/trivola4 --headless --clock 1700000000 --keys - --screenshot game.png"]=human_wins
check["trivola4: unknown option --bogus
Try 'trivola4 --help'."]=message_unknown_option
check["trivola4: bad.keys:2: unknown key 'Foo'
Keys: F1-F12 Up Down Left Right Home End PgUp PgDn Ins Del Enter Esc Tab Backspace Space, one character, or 0xNN."]=message_bad_key_file
check["sudo make install"]="covered:installs into the machine's /usr/local, which a test must leave as it is; the same rules install into a DESTDIR here and in install.tree"
check["make install PREFIX=\$HOME/.local"]=install_home
check["make install PREFIX=/usr DESTDIR=/tmp/stage"]=install_staged
check["make package"]=make_package
check["sudo dpkg -i build-dist/trivola4_*.deb"]="covered:install.deb_dpkg installs the package with dpkg -i, into a throwaway root rather than the machine's"
check["sudo dpkg -r trivola4"]="covered:install.deb_dpkg removes it with dpkg -r, from its throwaway root"
check["cmake -S . -B build && cmake --build build -j"]=runs
check["cmake -S . -B build -DTRIVOLA_TESTS=ON && cmake --build build -j"]="covered:make test configures and builds exactly so (the Makefile's test target), and this test is one of those tests"
check["ctest --test-dir build --output-on-failure -j"]="covered:make test runs this ctest line, which runs this test"
check["(cd shell/web && npm ci)"]=runs
check["cmake --build build --target trivola4 trivola_make_icon"]=runs
check["NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DTRIVOLA_WEB=ON -DCMAKE_BUILD_TYPE=Release -DTRIVOLA_HOST_BUILD=\$PWD/build"]=runs
check["NODE_PATH=/usr/share/nodejs cmake --build build-web -j"]=hand_web_build
check["printf 'j F2 F5 F7 F3 F5 F3 F5 F4\n' | trivola4 --headless --clock 1700000000 --keys - --screenshot game.png"]=installed_human_wins
options_row='^trivola4( [^ ]+)* {2,}[^ ]'  # the program, maybe options, two spaces or more, what they do
options_table="covered:a row of the options table: install.tree holds both READMEs to every option --help names, tests/cli the options themselves"

# The READMEs' indented blocks, one entry per command: a line ending in a
# backslash goes on on the next; a comment after the command is not part
# of it; a block of messages (lines a program prints) is one entry; a line
# indented further is the previous row's text going on.
readme_lines() {  # readme_lines FILE: entries separated by NUL
  awk '
    function flush() { if (block != "") printf "%s%c", block, 0; block = "" }
    !/^    / { flush(); next }
    { line = substr($0, 5) }
    line ~ /^ / { next }
    {
      while (line ~ /\\$/ && (getline more) > 0) { sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more }
      sub(/ +# .*$/, "", line); sub(/ +$/, "", line)
      if (line ~ /^(trivola4: |Try |Keys: )/) { block = block == "" ? line : block "\n" line; next }
      flush()
      printf "%s%c", line, 0
    }
    END { flush() }' "$1"
}

for readme in README.md packaging/README.md; do
  echo "--- $readme"
  while IFS= read -r -d '' line; do
    : >"$tmp/out"
    what=${check[$line]:-}
    if [ -z "$what" ] && [[ $line =~ $options_row ]]; then what=$options_table; fi
    case $what in
      "") bad "$readme tells the user to type '$line', which this test does not know: add it to the table here" ;;
      covered:*) covered "$line" "${what#covered:}" ;;
      *) "$what" "$line" ;;
    esac
  done < <(readme_lines "$copy/$readme")
done

[ "$failures" = 0 ] || fail "$failures check(s) failed"
