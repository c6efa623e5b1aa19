#!/usr/bin/env python3
"""Measures brackwise-check on real templates, per template language, in one run.

- False faults: every fault on a template as it ships counts as false (these
  templates render in production), per 100 files.
- Mutation recall: in each file one opening or one closing tag of an element
  is deleted (a fixed seed per file); the mutant is found when the check
  reports a fault that the file as it ships does not have there, within 3
  lines of the deletion or of the tag at the element's other end (where a
  checker must report a long element that lost one of its tags: the
  deletion leaves no trace where it was). The share found within 3 lines of
  the deletion itself is shown beside it.
- Speed: all the files of a language put together into one page, checked
  with its template language against a plain check of the same bytes; in
  instructions (callgrind) and in time.

Called by bench/compare-templates, which installs the packages:
    templatebench.py CHECK CORPUS_DIR WORK_DIR [--details] [--before CHECK]
"""

import argparse
import json
import os
import random
import re
import subprocess
import sys
import time
from collections import Counter, defaultdict

# Where each language's templates lie: (folder, file name pattern). A folder
# that is missing is left out, and said so.
RUBY_GEMS = "/usr/share/rubygems-integration/all/gems"
PYTHON = "/usr/lib/python3/dist-packages"
CORPUS = {
    "django": [(f"{PYTHON}/django", r".*/templates/.*\.html$")],
    "jinja": [("/usr/share/sphinx/themes", r".*\.html$"),
              (f"{PYTHON}/mkdocs/themes", r".*\.html$"),
              ("/usr/share/jupyter/nbconvert/templates", r".*\.html\.j2$"),
              (f"{PYTHON}/pelican/themes", r".*\.html$")],
    "twig": [("/usr/share/phpmyadmin/templates", r".*\.twig$")],
    "erb": [(RUBY_GEMS, r".*\.html\.erb$"),
            ("{corpus}/redmine/usr/share/redmine/app/views", r".*\.html\.erb$")],
    "liquid": [(RUBY_GEMS, r".*/(jekyll|minima)[^/]*/(.*/)?_(layouts|includes)/.*\.html$"),
               (RUBY_GEMS, r".*/jekyll-[^/]*/lib/[^/]*\.html$")],
    # Atom and RSS feeds are XML.
    "mustache": [("/usr/share/mediawiki", r".*/(?!Atom|RSS)[^/]*\.mustache$")],
    "go": [("{corpus}/hugo/tpl/tplimpl/embedded/templates", r".*\.html$"),
           ("{corpus}/hugo/docs/layouts", r".*\.html$"),
           ("{corpus}/hugo/docs/themes", r".*/layouts/.*\.html$")],
    "vue": [("{corpus}/npm", r".*\.vue$")],
}

# The template constructs of each language, for the choice of tags to delete
# only: a tag inside one of them, in a comment or in raw text is not a tag of
# the page. A plain approximation, apart from the engine on purpose.
CURLY = [r"\{#.*?#\}", r"\{%-?\s*comment\s*-?%\}.*?\{%-?\s*endcomment\s*-?%\}",
         r"\{%.*?%\}", r"\{\{.*?\}\}"]
MUSTACHE = [r"\{\{!--.*?--\}\}", r"\{\{\{.*?\}\}\}", r"\{\{.*?\}\}"]
CONSTRUCTS = {
    "django": CURLY, "jinja": CURLY, "twig": CURLY, "liquid": CURLY,
    "mustache": MUSTACHE, "handlebars": MUSTACHE,
    "erb": [r"<%.*?%>"], "ejs": [r"<%.*?%>"],
    "go": [r"\{\{.*?\}\}"], "vue": [r"\{\{.*?\}\}"], "php": [r"<\?.*?\?>"],
}
HTML_MASKS = [r"<!--.*?-->", r"<(script|style|textarea|title|svg|math)\b.*?</\1\s*>"]

# Elements whose tags are deleted: the double tags of the built-in lists but
# for those whose tags HTML lets one leave out and those with raw text.
DELETED = set("""a abbr address article aside audio b bdi bdo big blockquote button canvas
cite code data datalist del details dfn dialog div dl em fieldset figcaption figure font footer
form h1 h2 h3 h4 h5 h6 header i iframe ins kbd label legend main mark meter nav noscript object
ol output picture pre progress q ruby s samp section select small span strike strong sub
summary sup table time tt u ul var video hgroup map menu search""".split())
TAG = re.compile(r"<(/?)([A-Za-z][A-Za-z0-9]*)(?=[\s/>])")
NEAR_LINES = 3


def corpus_files(corpus_dir):
    """Each language's files, sorted, each file once."""
    files = {}
    for language, places in CORPUS.items():
        found = set()
        for folder, pattern in places:
            folder = folder.format(corpus=corpus_dir)
            if not os.path.isdir(folder):
                print(f"  {language}: {folder} is missing", file=sys.stderr)
                continue
            wanted = re.compile(pattern)
            for root, _, names in os.walk(folder):
                for name in names:
                    path = os.path.join(root, name)
                    if wanted.match(path) and os.path.isfile(path):
                        found.add(os.path.realpath(path))
        files[language] = sorted(found)
    return files


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def masked(language, text):
    """The text with every template construct, comment and raw text turned
    into spaces (line breaks kept); for Vue, all but the template blocks."""
    chars = list(text)

    def blank(start, end):
        for i in range(start, end):
            if chars[i] != "\n":
                chars[i] = " "

    if language == "vue":
        kept = [(m.start(1), m.end(1)) for m in
                re.finditer(r"^<template[^>]*>(.*)^</template>", text, re.S | re.M)]
        at = 0
        for start, end in kept:
            blank(at, start)
            at = end
        blank(at, len(text))
    for pattern in CONSTRUCTS.get(language, []) + HTML_MASKS:
        for m in re.finditer(pattern, text, re.S | re.I):
            blank(m.start(), m.end())
    return "".join(chars)


def candidates(language, text):
    """The tags that may be deleted, each as (start, end, partner): tags of
    DELETED elements in the page's own markup, of names whose openings and
    closings balance in the file; partner is where the tag at the element's
    other end starts, paired by name in text order."""
    plain = masked(language, text)
    found = []
    counts = Counter()
    for m in TAG.finditer(plain):
        name = m.group(2)
        if name not in DELETED:
            continue
        end = plain.find(">", m.end())
        lt = plain.find("<", m.end())
        if end < 0 or (0 <= lt < end):
            continue
        closing = m.group(1) == "/"
        counts[(name, closing)] += 1
        found.append([m.start(), end + 1, name, closing, None])
    open_by_name = defaultdict(list)
    for tag in found:
        if not tag[3]:
            open_by_name[tag[2]].append(tag)
        elif open_by_name[tag[2]]:
            opening = open_by_name[tag[2]].pop()
            opening[4], tag[4] = tag[0], opening[0]
    return [(s, e, partner) for s, e, name, _, partner in found
            if counts[(name, False)] == counts[(name, True)]]


def mutant_of(path, language, text, seed):
    """The file with one tag deleted; the lines (1-based) of the deletion and
    of its partner in the mutant (or None), and how many line breaks the
    deletion took. None when the file has no candidate."""
    tags = candidates(language, text)
    if not tags:
        return None
    start, end, partner = random.Random(f"{seed}:{path}").choice(tags)
    line = text.count("\n", 0, start) + 1
    breaks = text.count("\n", start, end)
    partner_line = None
    if partner is not None:
        partner_line = text.count("\n", 0, partner) + 1
        if partner > start:
            partner_line -= breaks
    return text[:start] + text[end:], line, partner_line, breaks


def supports_template(check):
    out = subprocess.run([check, "--help"], capture_output=True, text=True).stdout
    return "--template" in out


def run_check(check, language, paths, template):
    """Faults per path: lists of (line, kind, tag)."""
    command = [check, "--no-config", "--format", "json"]
    if template:
        command += ["--template", language]
    faults = {}
    for i in range(0, len(paths), 500):
        batch = paths[i:i + 500]
        out = subprocess.run(command + ["--"] + batch, capture_output=True, text=True)
        if out.returncode not in (0, 1):
            sys.exit(f"templatebench: {check} failed ({out.returncode}): {out.stderr.strip()}")
        for entry in json.loads(out.stdout)["files"]:
            faults[entry["path"]] = [(f["line"], f["kind"], f["tag"]) for f in entry["faults"]]
    return faults


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def mutants_of(language, paths, work_dir, seed):
    """Per mutant path: its original, the lines of the deletion and of its
    partner, the line breaks deleted."""
    mutants = {}
    for index, path in enumerate(paths):
        mutant = mutant_of(path, language, read_text(path), seed)
        if mutant is None:
            continue
        text, line, partner_line, breaks = mutant
        target = os.path.join(work_dir, "mutants", language, f"{index:05d}", os.path.basename(path))
        write(target, text)
        mutants[target] = (path, line, partner_line, breaks)
    return mutants


def new_fault_lines(original, mutant, line, breaks):
    """The lines of the mutant's faults that the original has not at the same
    place."""
    before = Counter()
    for fault_line, kind, _ in original:
        shifted = fault_line - breaks if fault_line > line + breaks else fault_line
        before[(shifted, kind)] += 1
    lines = []
    for fault_line, kind, _ in mutant:
        if before[(fault_line, kind)] > 0:
            before[(fault_line, kind)] -= 1
        else:
            lines.append(fault_line)
    return lines


def near(lines, line):
    return line is not None and any(abs(at - line) <= NEAR_LINES for at in lines)


def measure_language(check, language, paths, work_dir, seed, template, details):
    shipped = run_check(check, language, paths, template)
    false_faults = sum(len(shipped.get(p, [])) for p in paths)
    kinds = Counter(kind for p in paths for _, kind, _ in shipped.get(p, []))
    mutants = mutants_of(language, paths, work_dir, seed)
    mutant_faults = run_check(check, language, list(mutants), template)
    missed = []
    found_at_deletion = 0
    for target, (path, line, partner_line, breaks) in mutants.items():
        lines = new_fault_lines(shipped.get(path, []), mutant_faults.get(target, []), line, breaks)
        found_at_deletion += near(lines, line)
        if not (near(lines, line) or near(lines, partner_line)):
            missed.append((path, line))
    if details:
        for p in paths:
            for fault_line, kind, tag in shipped.get(p, []):
                print(f"    false {language}: {p}:{fault_line}: {kind} {shown(tag)}")
        for path, line in missed:
            print(f"    missed {language}: {path}:{line}")
    return {"files": len(paths), "faults": false_faults, "kinds": kinds,
            "mutants": len(mutants), "found": len(mutants) - len(missed),
            "found_at_deletion": found_at_deletion}


def shown(text, limit=60):
    text = text if len(text) <= limit else text[:limit] + "..."
    return "".join(c if c.isprintable() else f"\\x{ord(c):02x}" for c in text)


def joined_page(paths, work_dir, language, megabytes):
    """All the language's files put together, repeated to at least megabytes."""
    texts = [read_text(p) for p in paths]
    one = "\n".join(texts)
    copies = max(1, int(megabytes * 1_000_000 / max(1, len(one.encode("utf-8")))) + 1)
    target = os.path.join(work_dir, "joined", f"{language}.html")
    write(target, "\n".join([one] * copies))
    return target


def instructions(command):
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] +
                         command, capture_output=True, text=True)
    m = re.search(r"Collected : (\d+)", out.stderr)
    if not m:
        sys.exit(f"templatebench: no instruction count for {command}: {out.stderr[-400:]}")
    return int(m.group(1))


def seconds(command, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def speed(check, language, page, runs):
    """Instructions and seconds of the template check and of the plain check."""
    plain = [check, "--no-config", "-j", "1", "--", page]
    template = [check, "--no-config", "-j", "1", "--template", language, "--", page]
    return {"template": (instructions(template), seconds(template, runs)),
            "plain": (instructions(plain), seconds(plain, runs))}


def ratio(a, b):
    return a / b if b else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check")
    parser.add_argument("corpus_dir")
    parser.add_argument("work_dir")
    parser.add_argument("--before", help="an earlier brackwise-check to measure in the same run")
    parser.add_argument("--details", action="store_true")
    parser.add_argument("--seed", default="26")
    parser.add_argument("--speed-mb", type=float, default=4)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--languages", default="")
    args = parser.parse_args()

    files = corpus_files(args.corpus_dir)
    if args.languages:
        files = {k: v for k, v in files.items() if k in args.languages.split(",")}
    programs = [("this build", args.check)]
    if args.before:
        programs.append(("before", args.before))
    total = sum(len(v) for v in files.values())
    print(f"{total} template files in {sum(1 for v in files.values() if v)} languages; "
          f"seed {args.seed}")
    goals_met = True
    for label, check in programs:
        template = supports_template(check)
        print(f"\n{label}: {check}" + ("" if template else " (no --template: plain checks)"))
        print(f"  {'language':<10}{'files':>6}{'faults':>8}{'per 100':>9}  (goal <= 2)"
              f"{'mutants':>9}{'found':>7}{'recall':>8}  (goal >= 95%)  at the deletion")
        for language, paths in files.items():
            if not paths:
                continue
            r = measure_language(check, language, paths, os.path.join(args.work_dir, label),
                                 args.seed, template, args.details)
            per100 = 100 * r["faults"] / r["files"]
            recall = 100 * ratio(r["found"], r["mutants"])
            at_deletion = 100 * ratio(r["found_at_deletion"], r["mutants"])
            kinds = ", ".join(f"{k} {n}" for k, n in r["kinds"].most_common())
            print(f"  {language:<10}{r['files']:>6}{r['faults']:>8}{per100:>9.1f}  "
                  f"{'met' if per100 <= 2 else 'MISSED':<10}{r['mutants']:>9}{r['found']:>7}"
                  f"{recall:>7.1f}%  {'met' if recall >= 95 else 'MISSED':<14}"
                  f"{at_deletion:>6.1f}%")
            if kinds:
                print(f"  {'':<10}{kinds}")
            if label == "this build" and (per100 > 2 or recall < 95):
                goals_met = False
    if args.speed_mb > 0 and supports_template(args.check):
        print(f"\nspeed: each language's files put together, repeated to {args.speed_mb} MB, "
              f"-j 1; template check / plain check of the same bytes (goal <= 1.5)")
        print(f"  {'language':<10}{'instructions':>14}{'time':>8}")
        for language, paths in files.items():
            if not paths:
                continue
            page = joined_page(paths, args.work_dir, language, args.speed_mb)
            s = speed(args.check, language, page, args.runs)
            by_count = ratio(s["template"][0], s["plain"][0])
            by_time = ratio(s["template"][1], s["plain"][1])
            print(f"  {language:<10}{by_count:>14.2f}{by_time:>8.2f}  "
                  f"({s['template'][0]:,} / {s['plain'][0]:,} instructions)")
            if by_count > 1.5:
                goals_met = False
    print("\nall goals met" if goals_met else "\nsome goals missed")


if __name__ == "__main__":
    main()
