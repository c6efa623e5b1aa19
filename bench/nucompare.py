#!/usr/bin/env python3
"""Compares brackwise-check with the Nu HTML Checker on real pages, in one run.

Nu's errors are sorted into structural ones (STRUCTURAL below) and the rest.
A page where Nu finds no structural error is clean: every fault that
brackwise-check reports there is a false fault, but for an unknown tag on an
element that Nu calls unknown too; the unclosed elements whose end tag HTML
lets one leave out are counted apart. A page where Nu finds
a stray or unclosed element should get at least one fault.

Called by bench/compare-with-nu, which installs Nu, the pages and the program:
    nucompare.py CHECK NU_JAR CACHE_DIR SAMPLE NU_JOBS [--details] -- NAME=DIR[:DIR...]...
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict
from concurrent.futures import ThreadPoolExecutor

from tidyratios import tree_pages

# Nu's messages about the tag structure, worded as Nu 26.10 words them on the
# corpora (the rarer ones on small pages written to bring them out); its other
# errors (attributes, content models, foster-parented table content, obsolete
# elements, doctype, encoding, CSS...) are not structural. Each row: category,
# whether it counts toward the goal on stray or unclosed elements, pattern.
STRUCTURAL = (
    ("stray end tag", True, r"Stray end tag “[^”]+”\."),
    ("end tag, element not in scope", True,
     r"No “[^”]+” element in scope but a “[^”]+” end tag seen\."),
    ("stray end tag", True, r"End tag “br”\."),
    ("unclosed element", True, r"Unclosed element “[^”]+”\."),
    ("unclosed element", True, r"End tag “[^”]+” seen, but there were open elements\."),
    ("unclosed element", True, r"End tag for  “[^”]+” seen, but there were unclosed elements\."),
    ("unclosed element", True, r"End of file seen and there were open elements\."),
    ("unclosed element", True, r"End of file seen when expecting text or an end tag\."),
    ("unclosed comment", True, r"End of file inside comment\."),
    ("misnested", False, r"End tag “[^”]+” violates nesting rules\."),
    ("misnested", False,
     r"Start tag “[^”]+” seen but an element of the same type was already open\."),
    ("misnested", False, r"Heading cannot be a child of another heading\."),
    ("unescaped <", False,
     r"Bad character “[^”]+” after “<”\. Probable cause: Unescaped “<”\. .*"),
    ("unescaped <", False, r"Saw “<>”\. Probable causes: Unescaped “<” .*"),
    ("unescaped <", False, r"Garbage after “</”\."),
)
STRUCTURAL_RULES = [(name, counted, re.compile(pattern + "$")) for name, counted, pattern in
                    STRUCTURAL]

# Nu's error on an element it does not know: brackwise-check's unknown-tag
# fault on the same element agrees with it and is not counted as false.
UNKNOWN_ELEMENT = re.compile(
    r"The “([^”]+)” element is a completely-unknown element that is not allowed anywhere .*")

# Nu's words for a page it did not check to its end.
STOPPED = re.compile(r"Cannot recover after last error\.")

# Elements whose end tag HTML lets one leave out.
OPTIONAL_END_TAGS = {
    "html", "head", "body", "li", "dt", "dd", "p", "rt", "rp", "optgroup", "option",
    "colgroup", "caption", "thead", "tbody", "tfoot", "tr", "td", "th"}

OPTION = "--allow-omitted-end-tags"
PAGE_SUFFIXES = (".html", ".htm")  # .xhtml is XML to Nu
BATCH = 100  # pages per Nu process


def shown(text, limit=60):
    """Text from a page, safe for a terminal and on one line."""
    text = text if len(text) <= limit else text[:limit] + "..."
    return "".join(c if c.isprintable() else f"\\x{ord(c):02x}" for c in text)


def corpus_pages(words, sample):
    """Each corpus's name, folders, number of pages and its sample. A page
    already in an earlier corpus is left out; the sample is the pages whose
    path under its folder hashes lowest, so it stays the same from run to run."""
    seen = set()
    corpora = []
    for word in words:
        name, _, dirs = word.partition("=")
        folders = dirs.split(":")
        keyed = []
        for folder in folders:
            for page in tree_pages([folder]):
                real = os.path.realpath(page)
                if not page.lower().endswith(PAGE_SUFFIXES) or real in seen:
                    continue
                seen.add(real)
                key = hashlib.sha1(os.path.relpath(page, folder).encode()).hexdigest()
                keyed.append((key, page))
        keyed.sort()
        chosen = keyed if sample == 0 else keyed[:sample]
        corpora.append((name, folders, len(keyed), sorted(page for _, page in chosen)))
    return corpora


def digest_of(page):
    with open(page, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def cache_path(cache, digest):
    return os.path.join(cache, digest[:2], digest + ".json")


def run_nu(jar, scratch, digests):
    """Nu's errors on each page of one batch, or None when Nu failed."""
    files = [os.path.join(scratch, d + ".html") for d in digests]
    result = subprocess.run(
        ["java", "-Xss64m", "-jar", jar, "--format", "json", "--errors-only", "--stdout",
         "--exit-zero-always", "--no-langdetect", "--html"] + files,
        capture_output=True)
    try:
        messages = json.loads(result.stdout)["messages"]
    except (ValueError, KeyError):
        return None
    if result.returncode != 0:
        return None
    verdicts = {d: [] for d in digests}
    for message in messages:
        digest = os.path.basename(message.get("url", "")).removesuffix(".html")
        if digest in verdicts:
            verdicts[digest].append(message)
    return verdicts


def nu_verdicts(jar, cache, pages, jobs):
    """Nu's errors on each page, by its content; Nu checks only the contents
    that are not in the cache, many pages per Java start."""
    digests = {page: digest_of(page) for page in pages}
    missing = {}
    for page, digest in digests.items():
        if not os.path.exists(cache_path(cache, digest)):
            missing.setdefault(digest, page)
    if missing:
        print(f"Nu checks {len(missing)} pages not in its cache", file=sys.stderr)
        with tempfile.TemporaryDirectory() as scratch:
            for digest, page in missing.items():
                with open(page, "rb") as source, \
                        open(os.path.join(scratch, digest + ".html"), "wb") as copy:
                    copy.write(source.read())
            order = sorted(missing)
            batches = [order[i:i + BATCH] for i in range(0, len(order), BATCH)]
            with ThreadPoolExecutor(jobs) as pool:
                for verdicts in pool.map(lambda b: run_nu(jar, scratch, b), batches):
                    if verdicts is None:
                        sys.exit("compare-with-nu: Nu failed on a batch of pages")
                    for digest, messages in verdicts.items():
                        path = cache_path(cache, digest)
                        os.makedirs(os.path.dirname(path), exist_ok=True)
                        with open(path + ".part", "w") as out:
                            json.dump(messages, out)
                        os.replace(path + ".part", path)
    verdicts = {}
    for page, digest in digests.items():
        with open(cache_path(cache, digest)) as stored:
            verdicts[page] = json.load(stored)
    return verdicts


class NuVerdict:
    """Nu's structural errors on one page, sorted into categories."""

    def __init__(self, messages):
        self.structural = []  # (category, counted, message)
        self.unknown_elements = set()
        self.stopped = False
        for message in messages:
            if message.get("type") != "error":
                continue
            text = message.get("message", "")
            if STOPPED.match(text) or message.get("subType") == "fatal":
                self.stopped = True
            unknown = UNKNOWN_ELEMENT.match(text)
            if unknown:
                self.unknown_elements.add(unknown.group(1).lower())
            for name, counted, rule in STRUCTURAL_RULES:
                if rule.match(text):
                    self.structural.append((name, counted, message))
                    break

    def stray_or_unclosed(self):
        return any(counted for _, counted, _ in self.structural)


def brackwise_faults(check, pages, options):
    """brackwise-check's faults on each page, run from an empty folder so that
    no default.txt is read, on a bounded number of pages per command line."""
    faults = {}
    with tempfile.TemporaryDirectory() as empty:
        for start in range(0, len(pages), 1000):
            result = subprocess.run([check, "--format", "json"] + options +
                                    pages[start:start + 1000], capture_output=True, cwd=empty)
            if result.returncode not in (0, 1):
                sys.exit("compare-with-nu: brackwise-check failed: " +
                         shown(result.stderr.decode(errors="replace"), 400))
            for entry in json.loads(result.stdout)["files"]:
                faults[entry["path"]] = entry["faults"]
    return faults


def element_of(tag):
    return tag.strip("<>/").split(None, 1)[0].lower() if tag.strip("<>/") else ""


def is_optional_unclosed(fault):
    return fault["kind"] == "unclosed-element" and element_of(fault["tag"]) in OPTIONAL_END_TAGS


class Tally:
    """One run's figures over a set of pages. With the option, the unclosed
    elements whose end tag may be left out are false faults like the rest."""

    def __init__(self, with_option):
        self.with_option = with_option
        self.clean = 0
        self.clean_faulted = 0
        self.kinds = Counter()
        self.tags = defaultdict(Counter)
        self.optional = Counter()
        self.unknown_to_nu = Counter()  # unknown-tag faults on elements Nu calls unknown
        self.agreed = []  # (page, fault) of those
        self.false = []  # (page, fault)
        self.structural = 0
        self.structural_silent = 0
        self.counted = 0
        self.counted_found = 0
        self.missed = []  # (page, verdict)
        self.categories = Counter()  # pages with a counted error of each category
        self.categories_found = Counter()

    def add(self, page, verdict, faults):
        if not verdict.structural:
            self.clean += 1
            self.clean_faulted += bool(faults)
            for fault in faults:
                if is_optional_unclosed(fault) and not self.with_option:
                    self.optional[element_of(fault["tag"])] += 1
                    continue
                if fault["kind"] == "unknown-tag" and \
                        element_of(fault["tag"]) in verdict.unknown_elements:
                    self.unknown_to_nu[element_of(fault["tag"])] += 1
                    self.agreed.append((page, fault))
                    continue
                self.kinds[fault["kind"]] += 1
                self.tags[fault["kind"]][element_of(fault["tag"])] += 1
                self.false.append((page, fault))
            return
        self.structural += 1
        self.structural_silent += not faults
        if verdict.stray_or_unclosed():
            self.counted += 1
            self.counted_found += bool(faults)
            for name in {name for name, counted, _ in verdict.structural if counted}:
                self.categories[name] += 1
                self.categories_found[name] += bool(faults)
            if not faults:
                self.missed.append((page, verdict))


class Report:
    def __init__(self):
        self.missed = 0

    def goal(self, label, value, goal, at_most, unit=""):
        met = value <= goal if at_most else value >= goal
        self.missed += not met
        sign = "<=" if at_most else ">="
        print(f"  {label:66} {value:7.2f}{unit}  (goal {sign} {goal}{unit}:"
              f" {'met' if met else 'MISSED'})")


def per_thousand(count, pages):
    return 1000 * count / pages if pages else 0.0


def percent(part, whole):
    return 100 * part / whole if whole else 100.0


def print_tally(tally):
    print(f"  {tally.clean} pages where Nu finds no structural error;"
          f" faults on {tally.clean_faulted} of them")
    for kind, count in tally.kinds.most_common():
        top = ", ".join(f"{shown(t or '?', 30)} {n}" for t, n in tally.tags[kind].most_common(8))
        print(f"    {kind:22} {count:6}   {top}")
    if not tally.with_option:
        optional = sum(tally.optional.values())
        top = ", ".join(f"{t} {n}" for t, n in tally.optional.most_common(8))
        print(f"    {'unclosed, end tag optional':22} {optional:6}   {top}".rstrip())
    agreed = sum(tally.unknown_to_nu.values())
    top = ", ".join(f"{shown(t, 30)} {n}" for t, n in tally.unknown_to_nu.most_common(8))
    print(f"    {'unknown to Nu as well':22} {agreed:6}   {top}".rstrip())
    print(f"  {tally.structural} pages where Nu finds a structural error;"
          f" no fault on {tally.structural_silent} of them")
    print(f"  {tally.counted} of them with a stray or unclosed element;"
          f" a fault on {tally.counted_found}")
    for name, count in tally.categories.most_common():
        print(f"    {name:32} on {count:4} pages, a fault on {tally.categories_found[name]:4}")


def print_goals(report, tally):
    """The goal on false faults in each run, the one on detection without the option."""
    aside = "none left aside" if tally.with_option else "optional-end-tag ones aside"
    report.goal(f"false faults per 1,000 clean pages ({aside})",
                per_thousand(len(tally.false), tally.clean), 1, True)
    found = percent(tally.counted_found, tally.counted)
    label = "pages with a Nu stray or unclosed element that get a fault"
    if tally.with_option:
        print(f"  {label:66} {found:7.2f}%")
        return
    report.goal(label, found, 97, False, "%")


def print_corpus_table(corpora, tallies):
    """Each corpus's figures; a goal it misses on its own is marked MISSED."""
    print(f"  {'corpus':16} {'clean':>6} {'false':>6} {'/1000':>8} {'opt.':>6}"
          f" {'struct':>7} {'stray/uncl':>10} {'found':>7}")
    for name, _, _, _ in corpora:
        t = tallies[name]
        rate = per_thousand(len(t.false), t.clean)
        found = percent(t.counted_found, t.counted)
        missed = rate > 1 or (not t.with_option and found < 97)
        print(f"  {name:16} {t.clean:6} {len(t.false):6} {rate:8.2f}"
              f" {sum(t.optional.values()):6} {t.structural:7} {t.counted:10}"
              f" {found:6.1f}%{'  MISSED' if missed else ''}")


def print_faults(title, faults):
    print(f"  {title} (file:line:column kind tag):")
    for page, fault in sorted(faults, key=lambda pf: (pf[0], pf[1]["offset"])):
        print(f"    {shown(page, 200)}:{fault['line']}:{fault['column']} {fault['kind']}"
              f" {shown(fault['tag'])}")


def print_details(tally):
    print_faults("false faults", tally.false)
    print_faults("unknown tags on elements Nu calls unknown too", tally.agreed)
    print("  pages with a Nu stray or unclosed element and no fault (file:line Nu's message):")
    for page, verdict in sorted(tally.missed, key=lambda pv: pv[0]):
        for _, counted, message in verdict.structural:
            if counted:
                print(f"    {shown(page, 200)}:{message.get('lastLine', '?')}"
                      f" {shown(message.get('message', ''), 100)}")


def main():
    check, jar, cache, sample, jobs = sys.argv[1:6]
    rest = sys.argv[6:]
    split = rest.index("--")
    unknown = [arg for arg in rest[:split] if arg != "--details"]
    if unknown:
        sys.exit(f"usage: bench/compare-with-nu [--details] (not {shown(unknown[0])})")
    details = bool(rest[:split])
    words = rest[split + 1:]
    corpora = corpus_pages(words, int(sample))
    pages = [page for corpus in corpora for page in corpus[3]]
    verdicts = nu_verdicts(jar, cache, pages, int(jobs))
    nu_version = subprocess.run(["java", "-jar", jar, "--version"], capture_output=True,
                                text=True).stdout.strip()
    version = subprocess.run([check, "--version"], capture_output=True, text=True).stdout.strip()
    print(f"{version} against the Nu HTML Checker {nu_version},"
          f" {len(pages)} pages ({sample or 'all'} a corpus)")
    for name, folders, total, chosen in corpora:
        print(f"  {name}: {len(chosen)} of {total} pages in {' '.join(folders)}")
    if len(pages) < 1000:
        print(f"  only {len(pages)} pages: the goals are set for at least 1,000")
    judged = {page: NuVerdict(messages) for page, messages in verdicts.items()}
    stopped = [page for page, verdict in judged.items() if verdict.stopped and
               not verdict.structural]
    if stopped:
        print(f"  left out: {len(stopped)} pages where Nu stopped early"
              f" on a non-structural error")
    categories = Counter(name for verdict in judged.values()
                         for name in {name for name, _, _ in verdict.structural})
    print("  Nu's structural errors: " + ", ".join(f"{name} on {count} pages"
                                                 for name, count in categories.most_common()))
    help_text = subprocess.run([check, "--help"], capture_output=True, text=True).stdout
    # No brackwise.toml above a page may change the lists or the option.
    plain = ["--no-config"] if "--no-config" in help_text else []
    runs = [(f"without {OPTION}", plain)]
    if OPTION in help_text:
        runs.append((f"with {OPTION}", plain + [OPTION]))
    report = Report()
    for label, options in runs:
        faults = brackwise_faults(check, pages, options)
        total = Tally(OPTION in options)
        tallies = {}
        for name, _, _, chosen in corpora:
            tallies[name] = Tally(OPTION in options)
            for page in chosen:
                if page in stopped:
                    continue
                for tally in (total, tallies[name]):
                    tally.add(page, judged[page], faults.get(page, []))
        print()
        print(f"brackwise-check {label}:")
        print_tally(total)
        print_goals(report, total)
        print_corpus_table(corpora, tallies)
        if details:
            print_details(total)
    if len(runs) == 1:
        print()
        print(f"brackwise-check {OPTION}: option not available")
        report.missed += 1
    print()
    print("all goals met" if report.missed == 0 else f"{report.missed} goals missed")


if __name__ == "__main__":
    main()
