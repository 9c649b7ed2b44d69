#!/usr/bin/env python3
"""Compiles every engine source with per-function instruction-set targets with clang, to object
code, and fails when one does not compile.

Usage: scripts/clang_target_check.py BUILD_DIR [JOBS]

BUILD_DIR is a configured build with compile_commands.json; its include directories and
definitions are used. The build itself uses GCC, and clang refuses some target code GCC takes
(a lambda inside a targeted function is built without the target), only when it generates code:
so each source is compiled to an object file (-O0 is enough), not only parsed.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOT_ENGINE = ("tests/", "fuzz/", "bench/", "build/")
TARGET_MARK = re.compile(
    r"__attribute__\s*\(\(\s*target|gnu::target|#\s*pragma\s+GCC\s+target|"
    r"VELMORA_TARGET_BEGIN|VELMORA_VECTOR_CLONES|target_clones")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def tracked_sources():
    names = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    texts = {}
    for name in names:
        if name.startswith(NOT_ENGINE):
            continue
        with open(os.path.join(ROOT, name), encoding="utf-8", errors="replace") as f:
            texts[name] = f.read()
    return texts


def targeted_sources(texts):
    """The .cpp files with target code of their own or from a header they include."""
    marked = {name for name, text in texts.items() if TARGET_MARK.search(text)}
    includes = {name: set(INCLUDE.findall(text)) for name, text in texts.items()}
    grew = True
    while grew:
        grew = False
        for name, used in includes.items():
            if name not in marked and used & marked:
                marked.add(name)
                grew = True
    return sorted(name for name in marked if name.endswith(".cpp"))


def compile_flags(words):
    """The include directories, definitions and language standard of one compile command."""
    flags = []
    i = 0
    while i < len(words):
        word = words[i]
        if word in ("-I", "-isystem", "-D") and i + 1 < len(words):
            flags += [word, words[i + 1]]
            i += 1
        elif word.startswith(("-I", "-D", "-std=")):
            flags.append(word)
        i += 1
    return flags


def folder_flags(build):
    """The flags of each top folder's library: its sources are compiled as it compiles them."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    flags = {}
    for entry in commands:
        source = os.path.relpath(entry["file"], ROOT)
        if source.startswith("build/"):
            source = os.path.relpath(entry["file"], build)
        folder = source.split("/")[0]
        if folder not in flags and folder + "/" not in NOT_ENGINE:
            words = entry.get("arguments") or shlex.split(entry["command"])
            flags[folder] = compile_flags(words)
    return flags


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
    compiler = ["clang++"]
    if shutil.which("ccache"):
        compiler.insert(0, "ccache")
    flags = folder_flags(build)
    sources = targeted_sources(tracked_sources())
    with tempfile.TemporaryDirectory() as scratch:
        def compile_one(index_and_name):
            index, name = index_and_name
            # -fsized-deallocation as CMakeLists.txt gives clang.
            command = compiler + flags[name.split("/")[0]] + ["-fsized-deallocation", "-O0", "-w", "-c", os.path.join(ROOT, name),
                                          "-o", os.path.join(scratch, f"{index}.o")]
            done = subprocess.run(command, cwd=build, capture_output=True, text=True)
            return name, done.returncode, done.stderr

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(compile_one, enumerate(sources)))
    failed = [(name, errors) for name, code, errors in results if code != 0]
    for name, errors in failed:
        print(f"clang cannot compile {name}:\n{errors}", file=sys.stderr)
    print(f"clang compiled {len(sources) - len(failed)} of {len(sources)} sources with "
          f"per-function targets")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
