#!/usr/bin/env python3
"""Applies each fault of faults.txt to the source tree, one at a time, rebuilds the test binary
and runs the suite. A fault is caught when the suite fails; the first failing test is recorded.
Any fault that is missed, or that no longer applies to the code, makes the check fail. The
unchanged suite runs first: if it fails (a broken build, no display, no test home), every fault
would look caught, so the check stops there.

Usage: tools/mutation/mutation-check.py [--build DIR] [--only TEXT]... [--markdown FILE] [--lock FILE]
"""
import argparse
import pathlib
import re
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
FAULTS = pathlib.Path(__file__).with_name("faults.txt")


def read_faults():
    faults, current, section, lines = [], None, None, []
    for line in FAULTS.read_text().splitlines():
        if section is None and (line.startswith("#") or not line.strip()):
            continue
        if line.startswith("== "):
            current = {"name": line[3:].strip()}
            faults.append(current)
        elif line.startswith("file: "):
            current["file"] = line[6:].strip()
        elif line in ("--- original", "--- faulty", "--- end"):
            if section is not None:
                current[section] = "\n".join(lines) + "\n"
            section = {"--- original": "original", "--- faulty": "faulty", "--- end": None}[line]
            lines = []
        elif section is not None:
            lines.append(line)
    return faults


def check_applicable(faults):
    problems = []
    for fault in faults:
        text = (ROOT / fault["file"]).read_text()
        count = text.count(fault["original"])
        if count != 1:
            problems.append(f"'{fault['name']}': its original text occurs {count} times in {fault['file']}")
    return problems


def run(command, timeout):
    return subprocess.run(command, cwd=ROOT, capture_output=True, text=True, timeout=timeout)


# The suites a fault is run against, in turn, until one fails.
TEST_PROGRAMS = ["quaventa_dsp_tests", "quaventa_tests", "quaventa_concurrency_tests", "quaventa_host_loop_tests"]


def build(build_dir, lock, programs=TEST_PROGRAMS):
    command = ["cmake", "--build", build_dir, "--target"] + list(programs)
    return run((["flock", lock] if lock else []) + command, 3600)


def run_program(build_dir, program):
    test_binary = str(pathlib.Path(build_dir) / "tests" / program)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", test_binary, "--gtest_fail_fast", "--gtest_brief=1"]
    try:
        result = run(command, 1800)
    except subprocess.TimeoutExpired:
        return True, f"{program} timed out"
    failed = re.findall(r"\[  FAILED  \] (\S+)", result.stdout)
    return result.returncode != 0, (failed[0] if failed else f"{program}: exit status {result.returncode}")


def run_suite(build_dir, lock=None, build_each=False):
    """Runs the programs in turn until one fails. With build_each, each program is built just
    before it runs, so a fault the first program catches costs no link of the others."""
    for program in TEST_PROGRAMS:
        if build_each:
            built = build(build_dir, lock, [program])
            if built.returncode != 0:
                return None, built.stdout[-400:]
        caught, detail = run_program(build_dir, program)
        if caught:
            return True, detail
    return False, "every suite passed"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--only", action="append", default=[], help="faults whose name holds this text; repeatable")
    parser.add_argument("--markdown")
    parser.add_argument("--lock", help="a lock file to hold while building, on a shared machine")
    args = parser.parse_args()

    faults = [f for f in read_faults() if not args.only or any(o.lower() in f["name"].lower() for o in args.only)]
    problems = check_applicable(faults)
    if problems:
        print("These faults no longer apply to the code; update faults.txt:", file=sys.stderr)
        for problem in problems:
            print("  " + problem, file=sys.stderr)
        return 2

    baseline = build(args.build, args.lock)
    if baseline.returncode != 0:
        print("The unchanged tree does not build; no fault was tried:\n" + baseline.stdout[-2000:], file=sys.stderr)
        return 3
    failed, detail = run_suite(args.build)
    if failed:
        print(f"The unchanged suite fails ({detail}); no fault was tried.", file=sys.stderr)
        return 3
    print("The unchanged suite passes; trying the faults.", flush=True)

    results = []
    try:
        for fault in faults:
            path = ROOT / fault["file"]
            original = path.read_text()
            started = time.time()
            try:
                path.write_text(original.replace(fault["original"], fault["faulty"]))
                caught, detail = run_suite(args.build, args.lock, build_each=True)
                outcome = {True: "caught", False: "MISSED", None: "does not compile"}[caught]
            finally:
                path.write_text(original)
            results.append((fault["name"], outcome, detail))
            print(f"{outcome:>16}  {fault['name']}  ({detail}, {time.time() - started:.0f} s)", flush=True)
    finally:
        build(args.build, args.lock)

    if args.markdown:
        rows = ["| Fault | Result | First failing test |", "|---|---|---|"]
        rows += [f"| {name} | {outcome} | `{detail}` |" for name, outcome, detail in results]
        pathlib.Path(args.markdown).write_text("\n".join(rows) + "\n")

    missed = [r for r in results if r[1] != "caught"]
    print(f"\n{len(results) - len(missed)} of {len(results)} faults caught")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
