#!/usr/bin/env bash
# The performance report: builds the benchmarks, runs every one of them, and
# writes docs/performance.md from what they print, with the date, the
# machine and the commit, so that no figure in it is typed by hand.
#
#   bench/report.sh [--quick] [--build DIR] [--out FILE] [--jobs N] [--no-deps]
#
#   --quick    a short run (smaller decks, fewer repetitions, one run of
#              each peer at 10,000 cards), to check that everything runs
#   --build    the build folder (default build/bench: RelWithDebInfo,
#              without the tests)
#   --out      where the report goes (default docs/performance.md)
#   --jobs     parallel build jobs (default: every core)
#   --no-deps  do not run scripts/deps.sh --bench first (which installs the
#              missing Debian packages, the peers among them; needs root)
#
# Runs without questions from a fresh clone. Progress goes to the standard
# error; each benchmark's whole output stays in DIR/report/. The report is
# written even when a benchmark fails (the section says so), and the exit
# status is then 1.
#
# To add a benchmark: write a section_NAME function below (its Markdown on
# the standard output; gbench_section and markdown_section do the running)
# and add NAME to SECTIONS.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$ROOT/build/bench
OUT_FILE=$ROOT/docs/performance.md
QUICK=0
JOBS=$(nproc)
DEPS=1
while (($#)); do
    case $1 in
        --quick) QUICK=1; shift ;;
        --build) BUILD=$2; shift 2 ;;
        --out) OUT_FILE=$(realpath -m "$2"); shift 2 ;;
        --jobs) JOBS=$2; shift 2 ;;
        --no-deps) DEPS=0; shift ;;
        -h | --help) sed -n '2,24p' "$0"; exit 0 ;;
        *) echo "unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
RAW=$BUILD/report
rm -rf "$RAW"
mkdir -p "$RAW"

START=$SECONDS
progress() { printf '[report %3dm%02ds] %s\n' $(((SECONDS - START) / 60)) $(((SECONDS - START) % 60)) "$*" >&2; }

# --- Set-up and build

if ((DEPS)); then
    progress "installing what is missing (scripts/deps.sh --bench)"
    "$ROOT/scripts/deps.sh" --bench >&2
fi
progress "configuring $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARTEVA_TESTS=OFF \
    -DKARTEVA_BENCH=ON >"$RAW/configure.log" 2>&1 || { cat "$RAW/configure.log" >&2; exit 1; }
progress "building the program and the benchmarks (-j$JOBS)"
cmake --build "$BUILD" -j "$JOBS" >"$RAW/build.log" 2>&1 || { tail -n 40 "$RAW/build.log" >&2; exit 1; }

# --- Running

# A runtime folder of the run's own (Qt asks for one).
export XDG_RUNTIME_DIR=$RAW/runtime
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

FAILED=()
LAST_ERR=/dev/null  # the standard error of the benchmark that ran last

# gbench_section BINARY ARGS...: a Google Benchmark executable, as a table
# (bench/gbench_table.py), then what it printed after its own table.
gbench_section() {
    local bin=$BUILD/$1 name
    shift
    name=$(basename "$bin")
    LAST_ERR=$RAW/$name.err
    "$bin" --benchmark_out="$RAW/$name.json" --benchmark_out_format=json --benchmark_color=false "$@" \
        >"$RAW/$name.txt" 2> >(tee "$LAST_ERR" >&2) || return 1
    python3 "$HERE/gbench_table.py" "$RAW/$name.json" "$RAW/$name.txt"
}

# markdown_section NAME COMMAND...: a command that prints Markdown; its
# headings are put one level down, under the section's own.
markdown_section() {
    local name=$1
    shift
    LAST_ERR=$RAW/$name.err
    "$@" >"$RAW/$name.txt" 2> >(tee "$LAST_ERR" >&2) || return 1
    sed -e 's/^## /#### /' -e 's/^# /### /' "$RAW/$name.txt"
}

# plain_section NAME COMMAND...: a command's plain output, in a code block.
plain_section() {
    local name=$1
    shift
    LAST_ERR=$RAW/$name.err
    "$@" >"$RAW/$name.txt" 2> >(tee "$LAST_ERR" >&2) || return 1
    echo '```'
    cat "$RAW/$name.txt"
    echo '```'
}

# The deck benchmarks run each case for a second or more of iterations
# already; the short ones are repeated.
if ((QUICK)); then
    GB_REPS=()
    DECK_FILTER=(--benchmark_filter='/(1000|100000)(/|$)')
    WINDOW_ARGS=(--quick)
    PEER_ARGS=(--cards 10000 --runs 1)
else
    GB_REPS=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
    DECK_FILTER=()
    WINDOW_ARGS=(--reps=5 --startup-reps=7)
    PEER_ARGS=(--cards "10000 100000 1000000" --runs 3 --big-runs 1)
fi

section_deck() {
    cat <<'EOF'
## The deck in memory (`bench/deck/deck_bench`)

Generated decks of 1,000, 100,000 and 1,000,000 cards of mixed Japanese and
ASCII text in code page 932, three lines a card. Load beside its floors, each
on the same file in the same run: one read into a buffer of the file's size
(`BM_Load_Baseline`), a mapping (`BM_Load_Map`) and a mapping with an index
of its line starts written in one pass (`BM_Load_MapIndex`); each counts or
indexes the line ends, as a load must (bench/support/read_whole.h).
`list_x_file` is the memory the loaded list holds, `peak_x_file` the peak of
a second load above the first deck, both as multiples of the file's size.
Memorised, the swap of every card and the first Add after a load run through
the study window on plain controls, beside showing card 1 again
(`BM_Command_Baseline`); Save beside one write and fsync of the same bytes.

EOF
    gbench_section bench/deck/deck_bench "${DECK_FILTER[@]}" || return 1
    if ((!QUICK)); then
        echo
        echo "Memory, step by step at 1,000,000 cards (\`deck_bench --memory\`):"
        echo
        plain_section deck_bench_memory "$BUILD/bench/deck/deck_bench" --memory || return 1
    fi
}

section_code_page() {
    ((!QUICK)) || return 0
    cat <<'EOF'
## Telling a deck's code page (`bench/deck/code_page_bench`)

Decks of 1,000,000 cards in code page 932, in UTF-8 and in ASCII alone:
`BM_Detect` tells the code page of bytes already in memory, beside reading
the file (`BM_Read`) and loading it (`BM_Load`, which detects as part of it).

EOF
    gbench_section bench/deck/code_page_bench
}

section_study() {
    cat <<'EOF'
## The card display and the commands (`bench/study/study_bench`)

A deck of 100,000 cards built in memory, the study window on plain controls.

EOF
    gbench_section bench/study/study_bench "${GB_REPS[@]}"
}

window_prose() {
    cat <<'EOF'
The program's own window (`karteva::Program`, as start-up builds it), each
command timed from its key to the end of the repaint that follows, Load from
the open dialog's answer to the first paint; beside a baseline of the same
run: for Load one read of the file into a buffer of its size, and a mapping
of it with an index of its line starts (two rows of the same loads); for
Save one write and fsync of the same bytes; for the other commands a bare
QWidget's repaint. Start-up rows are fresh processes, beside a bare QWidget
started the same way.

EOF
}

section_window_offscreen() {
    echo '## The real window, offscreen (`bench/ui/window_bench`)'
    echo
    window_prose
    QT_QPA_PLATFORM=offscreen markdown_section window_bench "$BUILD/bench/ui/window_bench" "${WINDOW_ARGS[@]}"
}

section_window_x() {
    echo '## The real window under Xvfb with openbox (`bench/window_bench_x.sh`)'
    echo
    echo 'The same benchmark on a real X server (the xcb platform).'
    echo
    markdown_section window_bench_x "$HERE/window_bench_x.sh" --build "$BUILD" -- "${WINDOW_ARGS[@]}"
}

section_startup() {
    cat <<'EOF'
## Start-up to the first paint (`bench/ui/main_window_startup_bench`)

Fresh processes, offscreen: a bare QMainWindow of the main window's size
(`/0`), the main window alone (`/1`), the program's whole start-up (`/2`),
and the bare window with one line of Japanese in the window's face (`/3`,
the least a window that shows Japanese text does: the font database, one
face and its glyphs, which the bare window never loads), each to the end of
its first paint; `BM_StartupRatio` starts the four in turn and gives the
medians, the ratios to the bare window and the program's to the window with
one line (`program_to_text`).

EOF
    gbench_section bench/ui/main_window_startup_bench
}

# Long cards: present once bench/ui/long_card_bench is built.
section_long_cards() {
    local bin=$BUILD/bench/ui/long_card_bench
    [[ -x $bin ]] || return 0
    echo '## Long cards (`bench/ui/long_card_bench`)'
    echo
    local help args=()
    help=$("$bin" --help 2>&1 || true)
    if grep -q benchmark_filter <<<"$help"; then
        QT_QPA_PLATFORM=offscreen gbench_section bench/ui/long_card_bench "${GB_REPS[@]}"
    else
        # A Markdown-printing executable, given --quick when it takes it.
        ((!QUICK)) || ! grep -q -- --quick <<<"$help" || args=(--quick)
        QT_QPA_PLATFORM=offscreen markdown_section long_card_bench "$bin" "${args[@]}"
    fi
}

section_peers() {
    cat <<'EOF'
## Beside KWordQuiz, Parley and Mnemosyne (`bench/peer_bench.sh`)

Each program opens the same cards in a fresh process under Xvfb with
openbox: `karteva deck.dat`; KWordQuiz and Parley the same cards as a
tab-separated UTF-8 file; Mnemosyne the same cards in a database of its own.
Timed from outside by `bench/x/paint_watch`: from the start of the process
until its window is named with the deck ("Title"), until the X server's first
report of a drawing inside the window after that ("On screen"), and until
the last drawing before the screen stayed still for 300 ms ("Settled"); the
peak memory is the process's peak resident size then.

EOF
    markdown_section peer_bench "$HERE/peer_bench.sh" --build "$BUILD" "${PEER_ARGS[@]}"
}

SECTIONS=(deck code_page study window_offscreen window_x startup long_cards peers)

machine() {
    local cpu mem
    cpu=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1)
    mem=$(awk '/^MemTotal:/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
    echo "${cpu:-unknown CPU}, $(nproc) cores, $mem of memory, $(uname -sr)"
}

commit() {
    local c
    c=$(git -C "$ROOT" log -1 --format='%h (%cd, %s)' --date=short 2>/dev/null) || { echo "unknown"; return; }
    # The report itself does not count as a change.
    local except=()
    [[ $OUT_FILE != "$ROOT"/* ]] || except=(":!${OUT_FILE#"$ROOT"/}")
    if [[ -n $(git -C "$ROOT" status --porcelain --untracked-files=no -- . "${except[@]}" 2>/dev/null) ]]; then
        c+=", with uncommitted changes"
    fi
    echo "$c"
}

LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
DATE=$(date -u '+%Y-%m-%d %H:%M UTC')
for s in "${SECTIONS[@]}"; do
    progress "running $s"
    LAST_ERR=/dev/null
    if ! "section_$s" >"$RAW/section-$s.md"; then
        FAILED+=("$s")
        progress "$s FAILED (its output is in $RAW)"
        {
            echo
            echo "**This benchmark failed in this run** (its output: \`$RAW\`):"
            echo
            echo '```'
            tail -n 20 "$LAST_ERR" 2>/dev/null || true
            echo '```'
        } >>"$RAW/section-$s.md"
    fi
done
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

{
    cat <<EOF
# Performance

Written by \`bench/report.sh$( ((QUICK)) && echo ' --quick')\` on $DATE, in $(((SECONDS - START) / 60)) min $(((SECONDS - START) % 60)) s; every figure
below is from that one run. Do not edit the figures by hand: run the script
again (\`bench/report.sh\`, about seven minutes on 8 cores; \`--quick\` for a short
check).

- Machine: $(machine); load average $LOAD_BEFORE before the run, $LOAD_AFTER after it.
- Commit: $(commit).
- Build: $(c++ --version | head -n 1), CMake RelWithDebInfo, Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo "6").

Every time is beside a baseline measured in the same run on the same
machine: compare ratios, not milliseconds, across runs and machines.
EOF
    ((QUICK)) && printf '\nA quick run: smaller decks and fewer repetitions than the full report.\n'
    for s in "${SECTIONS[@]}"; do
        [[ -s $RAW/section-$s.md ]] || continue
        echo
        cat "$RAW/section-$s.md"
    done
} >"$RAW/performance.md"
mkdir -p "$(dirname "$OUT_FILE")"
cp "$RAW/performance.md" "$OUT_FILE"
progress "wrote $OUT_FILE"
if ((${#FAILED[@]})); then
    progress "failed: ${FAILED[*]}"
    exit 1
fi
