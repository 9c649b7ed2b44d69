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
ROW = re.compile(r"^(BM_\S+?)(?:/real_time)?(?:_median)?\s+\S+ \S+\s+\S+ \S+\s+\d+ (.*)")
# With --benchmark_repetitions the median stands for the row; the other aggregates are left out.
OTHER_AGGREGATE = re.compile(r"_(mean|stddev|cv)$")
COUNTER = re.compile(r"(\w+)=([0-9.]+)([kmunM]?)s?\b")
SCALE = {"": 1.0, "k": 1e3, "M": 1e6, "m": 1e-3, "u": 1e-6, "n": 1e-9}


def read_run(lines):
    levels, ratios = [], {}
    for line in lines:
        if match := LEVEL.match(line):
            levels.append(match.group(1))
        elif (match := ROW.match(line)) and levels and not OTHER_AGGREGATE.search(match.group(1)):
            counters = {name: float(value) * SCALE[prefix]
                        for name, value, prefix in COUNTER.findall(match.group(2))}
            # Rows that time a rate per megapixel show it; the others their copy ratio.
            if "ms_per_MP" in counters:
                cell = f"{counters['ms_per_MP']:.3g} ms/MP"
            elif "x_copy" in counters:
                cell = f"{counters['x_copy']:.3g}"
            else:
                continue
            ratios.setdefault(match.group(1), {})[levels[-1]] = cell
    return levels, ratios


def source_of(names):
    """The benchmark file of each row: the one naming it, or else, as rows run in the order
    their files register them, the file of the row before it (rows named by a macro)."""
    bench = pathlib.Path(__file__).resolve().parent
    texts = {source.stem: source.read_text() for source in sorted(bench.glob("*.cpp"))}
    files, previous = {}, None
    for name in names:
        base = re.escape(name.split("/")[0])
        found = [stem for stem, text in texts.items() if re.search(r"\b" + base + r"\b", text)]
        files[name] = previous = found[0] if found else previous
    return files


def main():
    levels, ratios = read_run(pathlib.Path(sys.argv[1]).read_text().splitlines())
    files = source_of(ratios)
    for group in dict.fromkeys(files.values()):
        print(f"\n### {group}\n")
        print("| benchmark | " + " | ".join(levels) + " |")
        print("|---" * (len(levels) + 1) + "|")
        for name, by_level in ratios.items():
            if files.get(name) == group:
                cells = [by_level.get(level, "") for level in levels]
                print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
