#!/usr/bin/env python3
"""A Google Benchmark run as Markdown, for bench/report.sh.

    gbench_table.py RESULTS.json CONSOLE.txt

RESULTS.json is the run's --benchmark_out (JSON); CONSOLE.txt is what the
benchmark printed on its standard output. Prints one table, a row for each
benchmark and argument (the median when the run was repeated), with its
counters, then whatever the benchmark printed after its own console table
(its ratios against its baselines), verbatim in a code block.
"""
import json
import re
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# A line of Google Benchmark's console table: name, time, CPU, iterations
# (a repeated run's coefficient of variation in per cent).
CONSOLE_ROW = re.compile(r"^\S+\s+[\d.]+ (ns|us|ms|s|%)\s+[\d.]+ (ns|us|ms|s|%)\s+\d+")
# Colours: a benchmark with a console reporter of its own prints them
# whatever --benchmark_color says.
COLOUR = re.compile(r"\x1b\[[0-9;]*m")
# How a benchmark was run, which its name repeats ("/min_time:1.000").
RUN_SETTINGS = re.compile(r"/(min_time|iterations|repeats|threads):[^/]*|/(manual_time|real_time)")


def ms_text(ms):
    if ms < 0.01:
        return f"{ms * 1000:.2f} µs"
    if ms < 1:
        return f"{ms:.3f} ms"
    if ms < 100:
        return f"{ms:.2f} ms"
    return f"{ms:.0f} ms"


def counter_text(name, value):
    if name == "bytes_per_second":
        return f"{value / 1e6:.0f} MB/s"
    if name == "items_per_second":
        return f"{value:.3g}/s"
    return f"{name} {value:.3g}"


def rows(results):
    """(name, real ms, cpu ms, counters) for each benchmark, medians first."""
    runs = results.get("benchmarks", [])
    medians = {r["run_name"] for r in runs if r.get("aggregate_name") == "median"}
    out = []
    for r in runs:
        name = r.get("run_name", r["name"])
        shown = RUN_SETTINGS.sub("", name)
        if r.get("error_occurred"):
            out.append((shown, None, None, [r.get("error_message", "error")]))
            continue
        if name in medians and r.get("aggregate_name") != "median":
            continue
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        scale = UNITS.get(r.get("time_unit", "ns"), 1e-6)
        skip = {"name", "run_name", "run_type", "family_index", "per_family_instance_index",
                "repetitions", "repetition_index", "threads", "iterations", "real_time",
                "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "label"}
        counters = [counter_text(k, v) for k, v in r.items()
                    if k not in skip and isinstance(v, (int, float))]
        if r.get("label"):
            counters.insert(0, r["label"])
        out.append((shown, r["real_time"] * scale, r["cpu_time"] * scale, counters))
    return out


def summary(console):
    lines = COLOUR.sub("", console).splitlines()
    last = max((i for i, l in enumerate(lines) if CONSOLE_ROW.match(l)), default=-1)
    tail = [l.rstrip() for l in lines[last + 1:]]
    while tail and not tail[0]:
        tail.pop(0)
    while tail and not tail[-1]:
        tail.pop()
    return tail


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        results = json.load(f)
    with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
        console = f.read()
    runs = results.get("benchmarks", [])
    repeated = max((r.get("repetitions", 1) for r in runs), default=1)
    what = f"median of {repeated} repetitions" if repeated > 1 else "mean over its iterations"
    print(f"| Benchmark | Time ({what}) | CPU | Counters |")
    print("|---|---|---|---|")
    for name, real, cpu, counters in rows(results):
        if real is None:
            print(f"| {name} | - | - | {'; '.join(counters)} |")
        else:
            print(f"| {name} | {ms_text(real)} | {ms_text(cpu)} | {'; '.join(counters)} |")
    tail = summary(console)
    if tail:
        print()
        print("```")
        print("\n".join(tail))
        print("```")


if __name__ == "__main__":
    main()
