#!/usr/bin/env python3
"""Times brackwise-check against its peers in one run and prints each figure
as a ratio: HTML Tidy (`tidy -e -q`, which also only reports) on one core and
on all cores, `grep -c '<'` on a large page, brackwise-check's default -j
against -j 1 (on all cores and on two), and peak memory against the largest
input. Runs alternate between the commands compared, and each figure is the
median of its runs, so a busy machine slows both sides alike.

Called by bench/compare-with-tidy, which installs the tools and the pages:
    tidyratios.py CHECK BENCH_DIR RUNS LARGE_MB MIN_FILES NAME=DIR[:DIR...]...
"""

import os
import shlex
import statistics
import subprocess
import sys
import time

SUFFIXES = (".html", ".htm", ".xhtml")


def run_once(command):
    """Wall seconds of one shell command."""
    start = time.perf_counter()
    subprocess.run(["sh", "-c", command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def peak_bytes(command, scratch):
    """Peak resident memory of one shell command, as GNU time reports it (for
    xargs, that of the largest program it ran). Measured apart from the
    timing: a child of this script would start out as large as Python."""
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", scratch, "sh", "-c", command],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(scratch) as report:
        return int(report.read().split()[-1]) * 1024


def measure(commands, runs, scratch):
    """Median seconds and peak memory of each command, timed runs alternating."""
    for command in commands.values():  # warm the page cache
        run_once(command)
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(run_once(command))
    peaks = {name: peak_bytes(command, scratch) for name, command in commands.items()}
    return {name: statistics.median(t) for name, t in times.items()}, peaks


def tree_pages(directories):
    """The pages brackwise-check finds: markup suffixes in any case, directory
    links not followed, file links followed."""
    pages = []
    for top in directories:
        for root, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(root, d))]
            for name in files:
                path = os.path.join(root, name)
                if name.lower().endswith(SUFFIXES) and os.path.isfile(path):
                    pages.append(path)
    return sorted(pages)


def joined_page(pages, path, size):
    """Real pages put together into one of at least size bytes, when they hold that much."""
    if os.path.exists(path) and os.path.getsize(path) >= size:
        return path
    with open(path, "wb") as out:
        written = 0
        for page in pages:
            with open(page, "rb") as source:
                written += out.write(source.read())
            if written >= size:
                break
    return path


def mb(size):
    return f"{size / 1e6:.1f} MB"


class Report:
    def __init__(self):
        self.missed = 0

    def ratio(self, label, slower, faster, goal=None, at_most=False):
        ratio = slower / faster
        if goal is None:
            print(f"  {label:58} {ratio:6.2f}x")
            return
        met = ratio <= goal if at_most else ratio >= goal
        self.missed += not met
        sign = "<=" if at_most else ">="
        verdict = "met" if met else "MISSED"
        print(f"  {label:58} {ratio:6.2f}x  (goal {sign} {goal}x: {verdict})")

    def seconds(self, label, seconds, peak=None):
        memory = f"  peak {mb(peak)}" if peak else ""
        print(f"  {label:58} {seconds:8.3f} s{memory}")


def compare_large_page(report, check, page, runs, scratch):
    q = shlex.quote
    commands = {
        "tidy": f"exec tidy -e -q {q(page)}",
        "grep": f"exec grep -c '<' {q(page)}",
        "check": f"exec {q(check)} {q(page)}",
        "empty": f"exec {q(check)} </dev/null",
    }
    seconds, peaks = measure(commands, runs, scratch)
    size = os.path.getsize(page)
    print(f" large page: {page}, {mb(size)} of real pages")
    report.seconds("tidy -e -q", seconds["tidy"], peaks["tidy"])
    report.seconds("grep -c '<'", seconds["grep"], peaks["grep"])
    report.seconds("brackwise-check", seconds["check"], peaks["check"])
    report.seconds("brackwise-check on an empty input", seconds["empty"], peaks["empty"])
    report.ratio("faster than tidy -e -q", seconds["tidy"], seconds["check"], 40)
    report.ratio("time against grep -c '<'", seconds["check"], seconds["grep"], 2.5, True)
    report.ratio("its start (an empty input) against grep -c '<'", seconds["empty"],
                 seconds["grep"])
    report.ratio("peak memory against the page", peaks["check"], size, 2, True)
    return peaks["check"]


def compare_tree(report, check, bench_dir, name, directories, pages, runs, cores):
    q = shlex.quote
    listing = os.path.join(bench_dir, f"{name}.pages")
    with open(listing, "wb") as out:
        out.write(b"".join(os.fsencode(p) + b"\0" for p in pages))
    sizes = [os.path.getsize(p) for p in pages]
    largest = max(sizes)
    # Enough batches that every core gets tidy work until the end.
    batch = max(1, len(pages) // (4 * cores))
    trees = " ".join(q(d) for d in directories)
    commands = {
        "tidy one core": f"xargs -0 -a {q(listing)} tidy -e -q",
        "tidy all cores": f"xargs -0 -a {q(listing)} -P {cores} -n {batch} tidy -e -q",
        "check -j 1": f"exec {q(check)} -j 1 {trees}",
        "check": f"exec {q(check)} {trees}",
    }
    scratch = os.path.join(bench_dir, "time.out")
    seconds, peaks = measure(commands, runs, scratch)
    two = {
        "check -j 1, two cores": f"exec taskset -c 0,1 {q(check)} -j 1 {trees}",
        "check, two cores": f"exec taskset -c 0,1 {q(check)} {trees}",
    }
    two_seconds, two_peaks = measure(two, runs, scratch)
    seconds.update(two_seconds)
    peaks.update(two_peaks)
    print(f" tree {name}: {len(pages)} pages, {mb(sum(sizes))}, largest {mb(largest)},"
          f" in {' '.join(directories)}")
    for label in list(commands) + list(two):
        shown = label.replace("check", "brackwise-check") if label.startswith("check") else label
        report.seconds(shown, seconds[label], peaks[label])
    report.ratio(f"default -j against -j 1 ({cores} cores)", seconds["check -j 1"],
                 seconds["check"], 4 if cores >= 8 else 1)
    report.ratio("default -j against -j 1 (two cores)", seconds["check -j 1, two cores"],
                 seconds["check, two cores"], 1)
    report.ratio("default -j faster than tidy on all cores", seconds["tidy all cores"],
                 seconds["check"], 15)
    report.ratio("-j 1 faster than tidy on one core", seconds["tidy one core"],
                 seconds["check -j 1"], 20)
    for label in ("check -j 1", "check", "check, two cores"):
        shown = label.replace("check -j 1", "-j 1").replace("check", "default -j")
        report.ratio(f"peak memory against the largest page, {shown}", peaks[label], largest, 2,
                     True)
    return largest, max(peaks[label] for label in ("check -j 1", "check", "check, two cores"))


def main():
    check, bench_dir, runs, large_mb, min_files = sys.argv[1:6]
    runs, large_bytes, min_files = int(runs), int(large_mb) * 10**6, int(min_files)
    cores = len(os.sched_getaffinity(0))
    version = subprocess.run([check, "--version"], capture_output=True, text=True).stdout
    tidy = subprocess.run(["tidy", "-v"], capture_output=True, text=True).stdout
    print(f"{version.strip()} against {tidy.strip()}, {cores} cores,"
          f" median of {runs} alternating runs")
    scratch = os.path.join(bench_dir, "time.out")
    empty_peak = peak_bytes(f"exec {shlex.quote(check)} </dev/null", scratch)
    print(f" an empty input: peak {mb(empty_peak)} (the program and its libraries)")
    report = Report()
    for tree in sys.argv[6:]:
        name, _, dirs = tree.partition("=")
        directories = dirs.split(":")
        pages = tree_pages(directories)
        if len(pages) < min_files:
            print(f" tree {name}: only {len(pages)} pages, fewer than {min_files}: skipped")
            report.missed += 1
            continue
        print()
        page = joined_page(pages, os.path.join(bench_dir, f"{name}-large.html"), large_bytes)
        large_peak = compare_large_page(report, check, page, runs, scratch)
        largest, tree_peak = compare_tree(report, check, bench_dir, name, directories, pages,
                                          runs, cores)
        above = empty_peak
        print(f"  memory above an empty run: large page {mb(large_peak - above)}"
              f" ({(large_peak - above) / os.path.getsize(page):.2f}x the page),"
              f" tree {mb(tree_peak - above)} ({(tree_peak - above) / largest:.2f}x its largest page)")
    print()
    print("all goals met" if report.missed == 0 else f"{report.missed} goals missed")


if __name__ == "__main__":
    main()
