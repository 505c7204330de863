#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every target of tests/fuzz for SECONDS each
# (default 60) on a copy of its seed corpus, with tests/fuzz/dict/TARGET.dict when there is one,
# FUZZ_JOBS targets at a time (default 4). Prints a line per target: runs, coverage (cov: and ft:
# from libFuzzer's final stats) and crashes found; a crash leaves its input and log under
# build/fuzz/findings/TARGET/. Exits non-zero when any target crashed.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
jobs="${FUZZ_JOBS:-4}"

# The largest input worth trying, by what the target reads.
max_len() {
  case "$1" in
    level_file|ball_file|ball_shop_file|scenario_script|saved_state_file|recording) echo 16384 ;;
    wheel_file|settings_file|ad_ids_file|services_file) echo 4096 ;;
    saved_state) echo 4096 ;;
    binding) echo 256 ;;
    date_text) echo 64 ;;
    *) echo 4096 ;;
  esac
}

all_targets=()
for dir in tests/fuzz/corpus/*/; do all_targets+=("$(basename "$dir")"); done
targets=("${all_targets[@]}")
[ $# -gt 0 ] && targets=("$@")

cmake --preset fuzz -DMINIGOLF_WERROR=ON >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d "${TMPDIR:-/tmp}/minigolf-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The saved-state targets write a database per input; on a memory-backed folder it runs many
# times faster than where every commit reaches a disk.
store_tmp="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && store_tmp=/dev/shm

run_target() {
  local name="$1" bin="build/fuzz/tests/fuzz/fuzz_$1"
  local corpus="$work/corpus/$name" found="$work/found/$name/" log="$work/$name.log"
  mkdir -p "$corpus" "$found"
  cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  local dict=()
  [ -f "tests/fuzz/dict/$name.dict" ] && dict=(-dict="tests/fuzz/dict/$name.dict")
  local tmp="${TMPDIR:-/tmp}"
  [[ "$name" = saved_state* ]] && tmp="$store_tmp"
  TMPDIR="$tmp" ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$bin" -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$found" "$corpus" >"$log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
  if [ ! -x "build/fuzz/tests/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target $name (known: ${all_targets[*]})" >&2
    exit 2
  fi
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

crashed=0
printf '%-16s %10s %8s %8s %8s\n' target runs cov ft crashes
for name in "${targets[@]}"; do
  log="$work/$name.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  last="$(grep -E '^#[0-9]+' "$log" | grep ' cov: ' | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  findings=()
  for f in "$work/found/$name/"{crash,leak,timeout,oom}-*; do [ -e "$f" ] && findings+=("$f"); done
  # A run that ended without its final stats died in a way libFuzzer could not report.
  if [ -z "$runs" ] && [ ${#findings[@]} -eq 0 ]; then findings=("$log"); fi
  printf '%-16s %10s %8s %8s %8s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${#findings[@]}"
  if [ ${#findings[@]} -gt 0 ]; then
    crashed=1
    keep="build/fuzz/findings/$name"
    mkdir -p "$keep"
    cp "$log" "$keep/"
    for f in "${findings[@]}"; do [ "$f" = "$log" ] || cp "$f" "$keep/"; done
    echo "  $name: input and log kept in $keep/" >&2
    grep -m1 -E 'ERROR: |what\(\): |runtime error: |deadly signal' "$log" | sed 's/^/  /' >&2 || true
  fi
done
exit "$crashed"
