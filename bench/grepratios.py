#!/usr/bin/env python3
"""Sets brackwise-check beside a plain scan of the same bytes, in one run, and
prints each figure as a ratio, with the minimum and the median of its runs:

- a large page (real pages put together): `brackwise-check -q --no-config`
  against `grep -c '<'`, and peak memory against the page;
- each tree of real pages: the default -j against one `grep -r -c '<'` (one
  thread), and against `-j 1` on all cores and on two (cores 0 and 1), with
  peak memory;
- the start: `--version`, and a run on one small page, beside a program that
  does nothing (`true`), the least any start takes on this machine.

The runs of the commands compared alternate, so a busy machine slows both
sides alike. Peak memory is GNU time's, the largest of three runs apart from
the timed ones: a child of this script would start out as large as Python. INSTRUCTIONS=1 also counts the
instructions of brackwise-check on each large page under callgrind, per byte,
without those of a run on an empty input.

Called by bench/compare-with-grep, which installs the pages and builds:
    grepratios.py CHECK BENCH_DIR RUNS LARGE_MB NAME=DIR[:DIR...]...
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tidyratios import joined_page, mb, tree_pages  # noqa: E402

START_RUNS = 101
TWO_CORES = {0, 1}


def run_once(argv):
    """Wall seconds of one program run, its output thrown away. No shell
    stands between: the start is the program's own."""
    devnull = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, fd) for fd in (0, 1, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(shutil.which(argv[0]) or argv[0], argv, os.environ,
                         file_actions=actions)
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    os.close(devnull)
    if os.WIFSIGNALED(status):
        raise RuntimeError(f"{argv} ended by signal {os.WTERMSIG(status)}")
    return seconds


def peak_bytes(argv, scratch):
    """Peak resident memory of one run, as GNU time reports it."""
    out = os.path.join(scratch, "time.out")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out] + argv, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(out) as report:
        return int(report.read().split()[-1]) * 1024


class Series:
    """The times and peaks of one command's runs."""

    def __init__(self):
        self.times = []
        self.peaks = []

    def add(self, seconds):
        self.times.append(seconds)

    def low(self):
        return min(self.times)

    def median(self):
        return statistics.median(self.times)

    def peak(self):
        return max(self.peaks)


def measure(commands, runs, scratch, cores=None):
    """Series of each command, runs alternating, after one warm-up run each,
    then the peaks. cores: the processors the runs may use (inherited from
    this process)."""
    own = os.sched_getaffinity(0)
    if cores:
        os.sched_setaffinity(0, cores)
    try:
        for argv in commands.values():
            run_once(argv)
        series = {name: Series() for name in commands}
        for _ in range(runs):
            for name, argv in commands.items():
                series[name].add(run_once(argv))
        for name, argv in commands.items():
            series[name].peaks = [peak_bytes(argv, scratch) for _ in range(3)]
    finally:
        os.sched_setaffinity(0, own)
    return series


def ms(seconds):
    return f"{seconds * 1000:8.1f} ms"


class Report:
    def __init__(self):
        self.missed = []

    def times(self, label, series):
        print(f"  {label:44} min {ms(series.low())}  median {ms(series.median())}"
              f"  peak {mb(series.peak())}")

    def verdict(self, label, low, median, goal, at_most):
        met = (low <= goal and median <= goal) if at_most else (low >= goal and median >= goal)
        if not met:
            self.missed.append(label)
        sign = "<=" if at_most else ">="
        return f"(goal {sign} {goal}: {'met' if met else 'MISSED'})"

    def ratio(self, label, slower, faster, goal=None, at_most=False):
        """slower/faster, of the minima and of the medians."""
        low = slower.low() / faster.low()
        median = slower.median() / faster.median()
        goal_text = self.verdict(label, low, median, goal, at_most) if goal else ""
        print(f"  {label:44} min {low:6.2f}x  median {median:6.2f}x  {goal_text}")

    def memory(self, label, peak, reference, goal, absolute=False):
        value = peak / 1e6 if absolute else peak / reference
        met = value <= goal
        if not met:
            self.missed.append(label)
        unit = " MB" if absolute else "x"
        print(f"  {label:44} {value:6.2f}{unit}  (goal <= {goal}{unit}: "
              f"{'met' if met else 'MISSED'})")

    def start(self, label, series, goal_ms):
        low, median = series.low() * 1000, series.median() * 1000
        met = low <= goal_ms and median <= goal_ms
        if not met:
            self.missed.append(label)
        print(f"  {label:44} min {low:6.2f} ms  median {median:6.2f} ms  peak "
              f"{mb(series.peak())}  (goal <= {goal_ms} ms: {'met' if met else 'MISSED'})")


def instructions(argv, scratch):
    """Instructions of one run under callgrind."""
    out = os.path.join(scratch, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(out) as data:
        for line in data:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError(f"no instruction count for {argv}")


def compare_large_page(report, check, page, runs, counted, scratch):
    commands = {
        "grep": ["grep", "-c", "<", page],
        "check": [check, "-q", "--no-config", page],
    }
    series = measure(commands, runs, scratch)
    size = os.path.getsize(page)
    print(f" large page: {page}, {mb(size)} of real pages")
    report.times("grep -c '<'", series["grep"])
    report.times("brackwise-check -q --no-config", series["check"])
    report.ratio("time against grep -c '<'", series["check"], series["grep"], 6, True)
    report.memory("peak memory against the page", series["check"].peak(), size, 1.5)
    if counted:
        empty = instructions([check, "-q", "--no-config", os.devnull], scratch)
        full = instructions(commands["check"], scratch)
        print(f"  {'instructions per byte (without the start)':44} "
              f"{(full - empty) / size:6.2f}  ({full:,} in all, {empty:,} on an empty input)")


def compare_tree(report, check, name, directories, pages, runs, scratch):
    sizes = [os.path.getsize(p) for p in pages]
    print(f" tree {name}: {len(pages)} pages, {mb(sum(sizes))}, largest {mb(max(sizes))},"
          f" in {' '.join(directories)}")
    all_cores = measure({
        "grep": ["grep", "-r", "-c", "<"] + directories,
        "check": [check] + directories,
        "check -j 1": [check, "-j", "1"] + directories,
    }, runs, scratch)
    two_cores = measure({
        "check": [check] + directories,
        "check -j 1": [check, "-j", "1"] + directories,
    }, runs, scratch, TWO_CORES)
    cores = len(os.sched_getaffinity(0))
    report.times("grep -r -c '<' (one thread)", all_cores["grep"])
    report.times(f"brackwise-check, default -j ({cores} cores)", all_cores["check"])
    report.times(f"brackwise-check -j 1 ({cores} cores)", all_cores["check -j 1"])
    report.times("brackwise-check, default -j (two cores)", two_cores["check"])
    report.times("brackwise-check -j 1 (two cores)", two_cores["check -j 1"])
    report.ratio("default -j against grep -r -c '<'", all_cores["check"], all_cores["grep"],
                 0.5, True)
    report.ratio(f"-j 1 against default -j ({cores} cores)", all_cores["check -j 1"],
                 all_cores["check"], 6 if cores >= 8 else None)
    report.ratio("-j 1 against default -j (two cores)", two_cores["check -j 1"],
                 two_cores["check"], 1.8)
    report.memory("peak memory, default -j", all_cores["check"].peak(), None, 30, True)


def compare_start(report, check, small_page, scratch):
    series = measure({
        "true": ["true"],
        "version": [check, "--version"],
        "small": [check, small_page],
    }, START_RUNS, scratch)
    print(f" start: {START_RUNS} alternating runs; the small page: {small_page},"
          f" {os.path.getsize(small_page):,} bytes")
    report.times("true (a program that does nothing)", series["true"])
    report.start("brackwise-check --version", series["version"], 4)
    report.start("brackwise-check on the small page", series["small"], 4)


def load():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())


def main():
    check, bench_dir, runs, large_mb = sys.argv[1:5]
    runs, large_bytes = int(runs), int(large_mb) * 10**6
    counted = os.environ.get("INSTRUCTIONS") == "1"
    cores = len(os.sched_getaffinity(0))
    version = subprocess.run([check, "--version"], capture_output=True, text=True).stdout
    grep = subprocess.run(["grep", "--version"], capture_output=True, text=True).stdout
    print(f"{version.strip()} against {grep.splitlines()[0]}, {cores} cores,"
          f" {runs} alternating runs; load average {load()}")
    report = Report()
    small_page = None
    with tempfile.TemporaryDirectory(dir=bench_dir) as scratch:
        for tree in sys.argv[5:]:
            name, _, dirs = tree.partition("=")
            directories = dirs.split(":")
            pages = tree_pages(directories)
            print()
            page = joined_page(pages, os.path.join(bench_dir, f"{name}-large.html"),
                               large_bytes)
            compare_large_page(report, check, page, runs, counted, scratch)
            compare_tree(report, check, name, directories, pages, runs, scratch)
            small_page = small_page or min(
                (p for p in pages if os.path.getsize(p) >= 10000), key=os.path.getsize)
        print()
        compare_start(report, check, small_page, scratch)
    print()
    print(f"load average at the end {load()}")
    print("all goals met" if not report.missed else
          f"{len(report.missed)} goals missed: {'; '.join(report.missed)}")


if __name__ == "__main__":
    main()
