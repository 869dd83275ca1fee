"""The figures of scripts/fuzz-coverage.sh from the coverage exports (llvm-cov export) of the fuzz
targets: per source file of the project, its functions and how many of them ran, and the same for
their instances (a template's instances, each function of a lambda); then, for each named file,
its functions one by one with the number of times they ran.

    fuzz-coverage-figures.py ROOT BUILD DEMANGLER TARGET... -- [FILE...]

Each TARGET is a folder of the exports of one target's profile, one per object it was read with.
"""

import json
import os
import subprocess
import sys


def functions_of(root, build, targets):
    """(file, line, column) -> {symbol: runs} for every function of the project's own sources.

    A function is known by where it begins and has an instance per symbol. A target's profile
    counts an instance once, under its symbol, however many of the target's objects hold a copy;
    the runs of all targets add up."""
    # The fuzz harnesses, tests, generators and generated code are not the project's sources.
    left_out = [os.path.join(root, folder) + os.sep for folder in ("build", "fuzz", "tests", "tools")]
    functions = {}
    for target in targets:
        runs = {}
        for export in sorted(os.listdir(target)):
            with open(os.path.join(target, export)) as text:
                records = json.load(text)["data"][0]["functions"]
            for function in records:
                start = function["regions"][0]
                # Sources are named relative to the build folder where the build named them so.
                file = os.path.normpath(os.path.join(build, function["filenames"][start[5]]))
                if not file.startswith(root + os.sep) or any(file.startswith(folder) for folder in left_out):
                    continue
                # A function of internal linkage is named "file:symbol".
                instance = (os.path.relpath(file, root), start[0], start[1], function["name"].rsplit(":", 1)[-1])
                runs[instance] = max(runs.get(instance, 0), function["count"])
        for (file, line, column, symbol), count in runs.items():
            instances = functions.setdefault((file, line, column), {})
            instances[symbol] = instances.get(symbol, 0) + count
    return functions


def print_files(functions):
    files = {}
    for (file, _, _), instances in functions.items():
        figures = files.setdefault(file, [0, 0, 0, 0])
        figures[0] += any(instances.values())
        figures[1] += 1
        figures[2] += sum(runs > 0 for runs in instances.values())
        figures[3] += len(instances)
    print(f"{'functions':>15}  {'instances':>15}  file (what the seed corpora of all fuzz targets ran)")
    for file, figures in sorted(files.items()):
        print(f"{figures_text(figures[0], figures[1])}  {figures_text(figures[2], figures[3])}  {file}")
    totals = [sum(figures[index] for figures in files.values()) for index in range(4)]
    print(f"{figures_text(totals[0], totals[1])}  {figures_text(totals[2], totals[3])}  all")


def figures_text(ran, total):
    return f"{ran:>4}/{total:<4} {100 * ran / max(total, 1):>5.1f}%"


def shorter(name):
    """A demangled name with the standard library's long spellings made short."""
    for long, short in (("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string"),
                        ("[abi:cxx11]", ""), ("std::__cxx11::", "std::")):
        name = name.replace(long, short)
    return name


def print_functions(functions, named, demangler):
    listed = sorted(key for key in functions if key[0] in named)
    symbols = sorted(set().union(*(functions[key].keys() for key in listed)))
    plain = subprocess.run([demangler], input="\n".join(symbols) + "\n", capture_output=True, text=True,
                           check=True).stdout.split("\n")
    readable = {symbol: shorter(name) for symbol, name in zip(symbols, plain)}
    for file in sorted(named - {key[0] for key in listed}):
        print(f"\n{file}: no fuzz target holds a function of it")
    current = None
    for key in listed:
        if key[0] != current:
            current = key[0]
            print(f"\n{current}\n{'runs':>10}  {'line':>5}  function")
        instances = functions[key]
        runs = sum(instances.values())
        name = min((readable[symbol] for symbol in instances), key=len)
        if len(instances) > 1:
            name += f"  [{sum(count > 0 for count in instances.values())} of {len(instances)} instances ran]"
        print(f"{runs if runs else 'never':>10}  {key[1]:>5}  {name}")


def main(arguments):
    root, build, demangler = (os.path.normpath(argument) for argument in arguments[:3])
    split = arguments.index("--")
    functions = functions_of(root, build, arguments[3:split])
    print_files(functions)
    named = {os.path.relpath(os.path.normpath(os.path.join(root, file)), root) for file in arguments[split + 1:]}
    if named:
        print_functions(functions, named, demangler)


if __name__ == "__main__":
    main(sys.argv[1:])
