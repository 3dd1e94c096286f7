"""Runs one benchmark program as ./kiln test does: every benchmark in it once, at its small size.

usage: smoke.py PROGRAM [ARGS...]   (ARGS go to the program)

The program runs with KILN_BENCH_SMOKE=1, which the benchmarks read to take their small sizes,
and one iteration of each benchmark that does not fix its own count. It fails when the program
fails or dies, lists no benchmark, or when a benchmark it lists reports an error or no run: a
benchmark that rotted fails here, not first in ./kiln bench. The figures mean nothing.
"""

import json
import os
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program, args = sys.argv[1], sys.argv[2:]
    name = os.path.basename(program)
    env = dict(os.environ, KILN_BENCH_SMOKE="1")
    listed = subprocess.run([program, "--benchmark_list_tests"] + args, env=env,
                            stdout=subprocess.PIPE, text=True)
    if listed.returncode != 0:
        sys.exit("smoke: %s --benchmark_list_tests failed (%d)" % (name, listed.returncode))
    names = [line.strip() for line in listed.stdout.splitlines() if line.strip()]
    if not names:
        sys.exit("smoke: %s lists no benchmark" % name)
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="kiln_bench_smoke") as folder:
        out = os.path.join(folder, "out.json")
        run = subprocess.run([program, "--benchmark_min_time=0", "--benchmark_out=" + out,
                              "--benchmark_out_format=json"] + args, env=env)
        if run.returncode != 0:
            sys.exit("smoke: %s failed (%d)" % (name, run.returncode))
        try:
            with open(out) as f:
                runs = json.load(f).get("benchmarks", [])
        except (OSError, ValueError) as e:
            sys.exit("smoke: %s wrote no figures: %s" % (name, e))
    seconds = time.monotonic() - start
    by_name = {}
    for b in runs:
        if b.get("run_type", "iteration") == "iteration":
            by_name.setdefault(b.get("run_name", b.get("name")), []).append(b)
    faults = []
    for n in names:
        got = by_name.get(n)
        if not got:
            faults.append("%s: no run" % n)
        elif any(b.get("error_occurred") for b in got):
            faults.append("%s: %s" % (n, "; ".join(b.get("error_message", "error")
                                                    for b in got if b.get("error_occurred"))))
        elif not all(b.get("iterations", 0) >= 1 for b in got):
            faults.append("%s: no iteration" % n)
    for fault in faults:
        print("smoke: %s: %s" % (name, fault), file=sys.stderr)
    if faults:
        sys.exit("smoke: %s: %d of %d benchmarks failed" % (name, len(faults), len(names)))
    print("smoke: %s: %d benchmarks ran once in %.1f s" % (name, len(names), seconds))


if __name__ == "__main__":
    main()
