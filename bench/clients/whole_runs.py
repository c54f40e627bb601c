#!/usr/bin/env python3
"""Whole runs of two client programs against one gatserver, in turn (A B A B ...):
each run's wall time (a monotonic clock around start and reaping) and cpu time (the
child's user + system time from wait4), and the ratio A/B taken pair by pair, so that
the ratio holds while the machine's speed drifts. Prints the medians.

Usage: bench/clients/whole_runs.py BUILD_BIN_DIR [RUNS] [PROGRAM_A] [PROGRAM_B]
  defaults: 100 runs, PROGRAM_A = BUILD_BIN_DIR/tearclient,
            PROGRAM_B = BUILD_BIN_DIR/omni_tearclient (the same run on omniORB stubs)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, folder):
    start = time.monotonic()
    child = subprocess.Popen([program], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"whole_runs: {program} ended with {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    a = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else os.path.join(bin_dir, "tearclient")
    b = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else os.path.join(bin_dir, "omni_tearclient")
    with tempfile.TemporaryDirectory(prefix="gat-whole-runs.") as folder:
        with open(os.path.join(folder, "server.out"), "w") as log:
            server = subprocess.Popen([os.path.join(bin_dir, "gatserver")], cwd=folder, stdout=log, stderr=log)
        try:
            trader = os.path.join(folder, "Trader.txt")
            deadline = time.monotonic() + 10
            while not (os.path.exists(trader) and os.path.getsize(trader) > 0):
                if time.monotonic() > deadline or server.poll() is not None:
                    sys.exit("whole_runs: gatserver published no reference")
                time.sleep(0.05)
            run_once(a, folder), run_once(b, folder)  # warm-up, not counted
            pairs = [(run_once(a, folder), run_once(b, folder)) for _ in range(runs)]
        finally:
            server.terminate()
            server.wait(timeout=10)
    for name, index in (("wall", 0), ("cpu", 1)):
        a_times = [pa[index] for pa, _ in pairs]
        b_times = [pb[index] for _, pb in pairs]
        ratios = [pa[index] / pb[index] for pa, pb in pairs if pb[index] > 0]
        print(f"{name:4}  A {statistics.median(a_times) * 1e3:7.3f} ms  B {statistics.median(b_times) * 1e3:7.3f} ms"
              f"  A/B median {statistics.median(ratios):.3f} (pairs {len(ratios)})")


if __name__ == "__main__":
    main()
