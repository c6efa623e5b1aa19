#!/usr/bin/env python3
"""Summarises Google Benchmark JSON output of the Brackwise benchmarks.

Prints the engine's MB/s (decimal megabytes of UTF-8 input) next to the scan
floor, the time ratio at ten times the size for every generated shape, and
Check Input against setPlainText for the window, and the language server's
answer to a change against a brackwise-check run on the same page.

    bench/summarize.py engine.json [window.json ...] [--before engine-before.json ...]

With --before, the engine's figures of an earlier build, run alternately with
these in the same run, are set beside them as time ratios.
"""
import json
import re
import sys

SCALING_GOAL = 12.0
LSP_GOAL = 3.0
BEFORE_GOAL = 1.03


def load(paths):
    runs = {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        # with repetitions, the fastest run (other work only adds time)
        fastest = {}
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "min":
                    fastest[b["run_name"]] = b
                continue
            runs.setdefault(b["run_name"], b)
        runs.update(fastest)
    return runs


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale


def mbps(b):
    return b["utf8_bytes"] / seconds(b) / 1e6 if "utf8_bytes" in b else float("nan")


def engine_table(runs):
    names = [n[len("check/"):] for n in runs if n.startswith("check/")]
    if not names:
        return
    print("engine: MB/s of UTF-8 input (1 MB = 10^6 bytes)")
    print("check: the QString text; bytes: its UTF-8 checked where it lies, validity test included")
    print(f"{'input':44} {'check MB/s':>11} {'bytes MB/s':>11} {'scan MB/s':>11} {'check/scan':>10}"
          f" {'faults':>9}")
    for name in names:
        check = runs["check/" + name]
        scan = runs.get("scan/" + name)
        on_bytes = runs.get("bytes/" + name)
        scan_mbps = mbps(scan) if scan else float("nan")
        bytes_mbps = mbps(on_bytes) if on_bytes else float("nan")
        ratio = seconds(check) / seconds(scan) if scan else float("nan")
        faults = int(check.get("faults", 0))
        print(f"{name:44} {mbps(check):11.0f} {bytes_mbps:11.0f} {scan_mbps:11.0f} {ratio:10.1f}"
              f" {faults:9d}")
    print()


def scaling_table(runs, kind="check"):
    sizes = ["100KB", "1MB", "10MB"]
    shapes = {}
    for name in runs:
        m = re.fullmatch(kind + r"/(.+)/(100KB|1MB|10MB)", name)
        if m:
            shapes.setdefault(m.group(1), {})[m.group(2)] = runs[name]
    if not shapes:
        return
    print(f"scaling of {kind}: time ratio at ten times the size (goal: at most {SCALING_GOAL:.0f});")
    print("the scan's own ratios show what the memory hierarchy adds")
    print(f"{'shape':32} {'100KB ms':>9} {'1MB ms':>9} {'10MB ms':>9} {'1M/100K':>8} {'10M/1M':>7}"
          f" {'scan 1M/100K':>13} {'scan 10M/1M':>12}")
    worst = 0.0
    for shape, by_size in shapes.items():
        times = [seconds(by_size[s]) * 1e3 if s in by_size else float("nan") for s in sizes]
        scans = [runs.get(f"scan/{shape}/{s}") for s in sizes]
        scan_times = [seconds(b) if b else float("nan") for b in scans]
        r1, r2 = times[1] / times[0], times[2] / times[1]
        s1, s2 = scan_times[1] / scan_times[0], scan_times[2] / scan_times[1]
        worst = max([worst] + [r for r in (r1, r2) if r == r])
        flag = "  <-- above goal" if max(r1, r2) > SCALING_GOAL else ""
        print(f"{shape:32} {times[0]:9.2f} {times[1]:9.2f} {times[2]:9.2f} {r1:8.1f} {r2:7.1f}"
              f" {s1:13.1f} {s2:12.1f}{flag}")
    print(f"worst ratio: {worst:.1f}")
    print()


def window_table(runs):
    names = [n[len("window/checkInput/"):] for n in runs if n.startswith("window/checkInput/")]
    if not names:
        return
    print("window: Check Input against setPlainText of the same text (goal: ratio at most 1)")
    print(f"{'input':28} {'setPlainText ms':>16} {'Check Input ms':>15} {'ratio':>7} {'faults':>8}")
    for name in names:
        check = runs["window/checkInput/" + name]
        load = runs.get("window/setPlainText/" + name)
        load_ms = seconds(load) * 1e3 if load else float("nan")
        check_ms = seconds(check) * 1e3
        faults = int(check.get("faults", 0))
        print(f"{name:28} {load_ms:16.1f} {check_ms:15.1f} {check_ms / load_ms:7.2f} {faults:8d}")
    print()


def lsp_table(runs):
    prefix = "lsp/changeToDiagnostics/"
    # wall-clock runs carry "/real_time" in their names
    names = [n[len(prefix):] for n in runs if n.startswith(prefix)]
    if not names:
        return

    def ms(kind, name):
        b = runs.get(f"lsp/{kind}/{name}")
        return seconds(b) * 1e3 if b else float("nan")

    has_before = any(n.startswith("lsp/changeToDiagnosticsBefore/") for n in runs)
    print("language server: one-character didChange to its publishDiagnostics, against one")
    print(f"brackwise-check run on the same page (goal: ratio at most {LSP_GOAL:.0f}); the change's")
    print("time holds the client's parse of the publication, also timed alone (client parse)")
    if has_before:
        print("before: the same changes answered by BRACKWISE_LSP_BEFORE, in the same run")
    header = f"{'input':28} {'brackwise-check ms':>19} {'change ms':>10} {'ratio':>7}"
    if has_before:
        header += f" {'before ms':>10} {'before ratio':>13}"
    header += f" {'client parse ms':>16} {'faults':>8}"
    print(header)
    for name in names:
        change_ms = ms("changeToDiagnostics", name)
        check_ms = ms("checkProgram", name)
        ratio = change_ms / check_ms
        line = f"{name.removesuffix('/real_time'):28} {check_ms:19.1f} {change_ms:10.1f} {ratio:7.2f}"
        if has_before:
            before_ms = ms("changeToDiagnosticsBefore", name)
            line += f" {before_ms:10.1f} {before_ms / check_ms:13.2f}"
        faults = int(runs[prefix + name].get("faults", 0))
        line += f" {ms('clientParse', name):16.1f} {faults:8d}"
        if ratio > LSP_GOAL:
            line += "  <-- above goal"
        print(line)
    print()


def before_table(runs, before):
    names = [n for n in runs if n.split("/")[0] in ("check", "bytes") and n in before]
    if not names:
        return
    print("engine against the build before, run alternately in the same run: time ratio")
    print(f"(after / before; goal on real pages: at most {BEFORE_GOAL:.2f})")
    print(f"{'benchmark':52} {'before ms':>10} {'after ms':>10} {'ratio':>7}")
    for name in names:
        after_ms, before_ms = seconds(runs[name]) * 1e3, seconds(before[name]) * 1e3
        ratio = after_ms / before_ms
        real = "page:" in name or "qt-docs" in name
        flag = "  <-- above goal" if real and ratio > BEFORE_GOAL else ""
        print(f"{name:52} {before_ms:10.2f} {after_ms:10.2f} {ratio:7.3f}{flag}")
    print()


def main():
    args = sys.argv[1:]
    before_paths = []
    if "--before" in args:
        at = args.index("--before")
        args, before_paths = args[:at], args[at + 1:]
    runs = load(args)
    engine_table(runs)
    if before_paths:
        before_table(runs, load(before_paths))
    scaling_table(runs)
    scaling_table(runs, "bytes")
    window_table(runs)
    lsp_table(runs)


if __name__ == "__main__":
    main()
