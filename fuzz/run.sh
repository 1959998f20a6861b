#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer (address and undefined-
# behaviour sanitizers on) and runs each for SECONDS seconds (default 600),
# starting from the committed corpus. New inputs land in build/fuzz/corpus-*;
# crashes in build/fuzz/artifacts.
#   bash fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --fuzz
seconds=${1:-600}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(deck_reader card_text parse_count codec study_commands code_page); fi
build="$root/build/fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKARTEVA_FUZZ=ON -DKARTEVA_BENCH=OFF >/dev/null
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  cmake --build "$build" --target "fuzz_$t"
  work="$build/corpus-$t"
  mkdir -p "$work"
  echo "=== fuzz_$t for ${seconds}s"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$work" "$root/fuzz/corpus/$t"
done
