#!/usr/bin/env python3
"""Lists the sources to name after SEPARATE in their folder's CMakeLists.txt.

Usage: scripts/unity_clashes.py [--write] [TARGET...]

--write puts the lists found into the CMakeLists.txt files, replacing the lists there.

Configures build/unity-check with every folder in one unity batch, then compiles each batch
(syntax only, without the sanitizers) and drops every source an error points into until the
rest compiles together. What compiles as one batch compiles in any smaller batches too.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, 'build', 'unity-check')


def configure():
    # A plain build first writes what the batches include but the compiler does not see yet:
    # the moc output of the window side and the sources the build generates. Its tools link
    # libraries that would not compile as single batches.
    cmake = ['cmake', '-S', ROOT, '-B', BUILD, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Debug']
    subprocess.run(cmake + ['-DVELMORA_UNITY=OFF'], check=True, stdout=subprocess.DEVNULL)
    targets = subprocess.run(['ninja', '-C', BUILD, '-t', 'targets', 'all'], check=True,
                             capture_output=True, text=True).stdout
    autogen = sorted(set(re.findall(r'^(\w+_autogen):', targets, re.M)))
    entries = json.load(open(os.path.join(BUILD, 'compile_commands.json')))
    generated = sorted({os.path.relpath(e['file'], BUILD) for e in entries
                        if e['file'].startswith(BUILD + os.sep)
                        and not re.search(r'_autogen|cmake_pch', e['file'])})
    subprocess.run(['ninja', '-C', BUILD] + autogen + generated, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(cmake + ['-DVELMORA_UNITY=ON', '-DVELMORA_UNITY_BATCH_SIZE=0'], check=True,
                   stdout=subprocess.DEVNULL)


def syntax_command(entry, source):
    args, out, skip = shlex.split(entry['command']), [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ('-o', '-c', '-include'):
            skip = True
        elif arg != '-Winvalid-pch':
            out.append(arg)
    # Drop the compiler launcher in front of the compiler.
    while out and not re.search(r'(c\+\+|g\+\+|clang\+\+)$', out[0]):
        out.pop(0)
    return out + ['-fsyntax-only', '-fmax-errors=1000', source]


def separate(entry):
    batch = entry['file']
    sources = re.findall(r'#include "([^"]+)"', open(batch).read())
    kept, dropped = list(sources), []
    with tempfile.TemporaryDirectory() as scratch:
        trial = os.path.join(scratch, 'batch.cxx')
        while True:
            with open(trial, 'w') as f:
                f.writelines(f'#include "{source}"\n' for source in kept)
            run = subprocess.run(syntax_command(entry, trial), cwd=entry['directory'],
                                 capture_output=True, text=True)
            if run.returncode == 0:
                return batch, dropped, ''
            bad = []
            for line in run.stderr.splitlines():
                match = re.match(r'(/[^:]+):\d+:\d+: (fatal )?error:', line)
                if match and match.group(1) in kept and match.group(1) not in bad:
                    bad.append(match.group(1))
            if not bad:
                # An error inside a library's header: the source whose name it met is named
                # in a note.
                for line in run.stderr.splitlines():
                    match = re.match(r'(/[^:]+):\d+:\d+: note:', line)
                    if match and match.group(1) in kept:
                        bad.append(match.group(1))
                        break
            if not bad:
                return batch, dropped, run.stderr[-2000:]
            for source in bad:
                kept.remove(source)
                dropped.append(source)


def write_separate(target, names):
    """Replaces the SEPARATE list of the target's velmora_library or velmora_tests call."""
    if target.endswith('_tests'):
        folder, call, first = os.path.join('tests', target[:-6]), 'velmora_tests', target[:-6]
    else:
        folder, call, first = target[len('velmora_'):], 'velmora_library', target
    path = os.path.join(ROOT, folder, 'CMakeLists.txt')
    text = open(path).read()
    match = re.search(r'%s\(%s\b([^)]*)\)' % (call, first), text)
    args = re.sub(r'\s+SEPARATE\b.*', '', match.group(1), flags=re.S)
    lines, line = [], '   '
    for name in names:
        if len(line) + len(name) + 1 > 95:
            lines.append(line)
            line = '   '
        line += ' ' + name
    tail = ' SEPARATE\n' + '\n'.join(lines + [line]) if names else ''
    text = text[:match.start()] + f'{call}({first}{args}{tail})' + text[match.end():]
    open(path, 'w').write(text)


def main():
    write = '--write' in sys.argv
    configure()
    entries = [e for e in json.load(open(os.path.join(BUILD, 'compile_commands.json')))
               if '/Unity/unity_' in e['file']]
    wanted = [arg for arg in sys.argv[1:] if arg != '--write']
    if wanted:
        entries = [e for e in entries
                   if re.search(r'CMakeFiles/(\w+)\.dir/', e['file']).group(1) in wanted]
    clean = True
    with ThreadPoolExecutor(os.cpu_count() // 2 or 1) as pool:
        for batch, dropped, unexplained in pool.map(separate, entries):
            target = re.search(r'CMakeFiles/(\w+)\.dir/', batch).group(1)
            names = sorted(os.path.basename(source) for source in dropped)
            if dropped or unexplained:
                clean = False
                print(f'{target}: SEPARATE {" ".join(names)}')
            if unexplained:
                print(f'{target}: errors in no source of the batch:\n{unexplained}')
            if write and not unexplained:
                write_separate(target, names)
    return 0 if clean else 1


if __name__ == '__main__':
    sys.exit(main())
