#!/usr/bin/env python3
"""Turns the console output of a run with VELMORA_BENCH_LEVELS=avx2,best into one Markdown
table per benchmark source file: each row's x_copy at every level of the run, side by side.

    VELMORA_BENCH_THREADS=1 VELMORA_BENCH_LEVELS=avx2,best taskset -c 2 \\
        build/bench/bench/velmora_bench | tee run.txt
    bench/level_table.py run.txt
"""

import pathlib
import re
import sys

LEVEL = re.compile(r"^Vector level (\S+)")
ROW = re.compile(r"^(BM_\S+?)(?:/real_time)?\s+\S+ \S+\s+\S+ \S+\s+\d+.*\bx_copy=([0-9.]+)([kmunM]?)s?\b")
SCALE = {"": 1.0, "k": 1e3, "M": 1e6, "m": 1e-3, "u": 1e-6, "n": 1e-9}


def read_run(lines):
    levels, ratios = [], {}
    for line in lines:
        if match := LEVEL.match(line):
            levels.append(match.group(1))
        elif (match := ROW.match(line)) and levels:
            ratio = float(match.group(2)) * SCALE[match.group(3)]
            ratios.setdefault(match.group(1), {})[levels[-1]] = ratio
    return levels, ratios


def source_of(names):
    bench = pathlib.Path(__file__).resolve().parent
    files = {}
    for source in sorted(bench.glob("*.cpp")):
        text = source.read_text()
        for name in names:
            base = name.split("/")[0]
            if name not in files and re.search(r"\b" + re.escape(base) + r"\b", text):
                files[name] = source.stem
    return files


def main():
    levels, ratios = read_run(pathlib.Path(sys.argv[1]).read_text().splitlines())
    files = source_of(ratios)
    for group in sorted(set(files.values())):
        print(f"\n### {group}\n")
        print("| benchmark | " + " | ".join(levels) + " |")
        print("|---" * (len(levels) + 1) + "|")
        for name, by_level in ratios.items():
            if files.get(name) == group:
                cells = [f"{by_level[l]:.3g}" if l in by_level else "" for l in levels]
                print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
