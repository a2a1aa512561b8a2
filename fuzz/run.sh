#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds, starting
# from the committed seed corpus and regression inputs.
#
#   fuzz/run.sh SECONDS [BUILD_DIR]     (BUILD_DIR defaults to build-fuzz)
#
# The corpus grown while fuzzing stays in BUILD_DIR/corpus/; the committed
# seeds are never rewritten. Ends with status 1 when a target crashed, hung
# or broke one of its checks; the input that did it is in
# BUILD_DIR/artifacts/. Copy it into fuzz/regressions/<target>/ and the unit
# tests replay it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD_DIR]}
build=${2:-build-fuzz}

# A clang that links a libFuzzer program.
find_clang() {
  local probe
  probe=$(mktemp -d)
  for v in 14 ""; do
    local cxx="clang++${v:+-$v}" cc="clang${v:+-$v}"
    command -v "$cxx" >/dev/null 2>&1 && command -v "$cc" >/dev/null 2>&1 || continue
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/p.cpp"
    if "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
      rm -rf "$probe"
      echo "$cc $cxx"
      return 0
    fi
  done
  rm -rf "$probe"
  return 1
}

if ! compilers=$(find_clang); then
  if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
    echo "fuzz: installing clang-14 and its libFuzzer runtime"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev
  fi
  compilers=$(find_clang) || { echo "fuzz: clang with libFuzzer (libclang-rt-14-dev) is needed" >&2; exit 2; }
fi
read -r cc cxx <<<"$compilers"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DTRIVOLA_FUZZ=ON -DTRIVOLA_SANITIZE=ON -DTRIVOLA_TESTS=OFF -DTRIVOLA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 4)" --target fuzz_program fuzz_key_script fuzz_modes

# target, longest input, dictionary (- for none: every byte of a modes
# input is a key already)
targets=(
  "program 512 fuzz/program.dict"
  "key_script 4096 fuzz/key_script.dict"
  "modes 160 -"
)

failed=0
for entry in "${targets[@]}"; do
  read -r name max_len dict <<<"$entry"
  corpus="$build/corpus/$name"
  artifacts="$build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  log="$build/fuzz_$name.log"
  echo "fuzz: $name for $seconds s (log: $log)"
  status=0
  # A slow input counts as a hang (-timeout), a large one as a leak of
  # memory (-rss_limit_mb); both are failures like a crash.
  dict_option=()
  [ "$dict" = - ] || dict_option=(-dict="$dict")
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" "${dict_option[@]}" \
    -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
    "$corpus" "fuzz/corpus/$name" "fuzz/regressions/$name" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz: $name: ${runs:-?} executions, corpus $(find "$corpus" -type f | wc -l) inputs, status $status"
  if [ "$status" != 0 ]; then
    failed=1
    grep -E 'ERROR|broken:|Test unit written' "$log" | head -20 >&2 || true
  fi
done
exit "$failed"
