#!/usr/bin/env python3
"""Proves brackwise-check --fix safe on pages, in one run.

The pages: faulty ones made from a seed (stray, missing and misnested end
tags, a bare '<', in a valid document), and every page of the corpora of
bench/compare-with-nu where the Nu HTML Checker finds an error. Each page is
copied and fixed with --fix; then on each page:
  - brackwise-check reports none of the kinds --fix fixes;
  - Nu reports no error that it did not report before (its messages compared
    by their words, each as many times as before at most);
  - Nu's structural errors (as bench/nucompare.py sorts them) drop, by 90%
    at least over all pages;
  - parse5 reads the same text nodes, in order; but where a stray </p> made
    an empty paragraph, which goes with it, so that the text on both sides of
    it may now be one node: the text itself is still the same.

Called by bench/fix-check, which installs Nu, parse5 and the pages:
    fixcheck.py CHECK NU_JAR NU_CACHE PARSE5_DIR SAMPLE NU_JOBS GENERATED SEED DETAILS
                -- NAME=DIR[:DIR...]...
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from collections import Counter

from nucompare import NuVerdict, corpus_pages, nu_verdicts, shown

# The kinds --fix fixes: from brackwise-check's own help of --fix-kinds.
FIXED_KINDS = ("stray-closing-tag", "unclosed-element", "omitted-end-tag", "bare-less-than")


# --- generated pages ---

BLOCKS = ("div", "section", "p", "ul", "table", "blockquote")
INLINES = ("b", "i", "em", "strong", "span", "a", "code")
WORDS = ("lorem", "ipsum", "dolor", "sit", "amet", "é", "😀", "a < b", "x<y", "1 <= 2")


def generated_body(rnd, depth=0):
    """A valid body: blocks holding inlines and text."""
    parts = []
    for _ in range(rnd.randint(1, 4)):
        kind = rnd.choice(BLOCKS) if depth < 3 else "p"
        if kind == "ul":
            items = "".join(f"<li>{inline_run(rnd)}</li>\n" for _ in range(rnd.randint(1, 3)))
            parts.append(f"<ul>\n{items}</ul>\n")
        elif kind == "table":
            rows = "".join("<tr>" + "".join(f"<td>{inline_run(rnd)}</td>"
                                            for _ in range(rnd.randint(1, 3))) + "</tr>\n"
                           for _ in range(rnd.randint(1, 3)))
            parts.append(f"<table>\n{rows}</table>\n")
        elif kind == "p":
            parts.append(f"<p>{inline_run(rnd)}</p>\n")
        else:
            parts.append(f"<{kind}>\n{generated_body(rnd, depth + 1)}</{kind}>\n")
    return "".join(parts)


def inline_run(rnd, depth=0):
    parts = []
    for _ in range(rnd.randint(1, 3)):
        if depth < 2 and rnd.random() < 0.5:
            tag = rnd.choice(INLINES)
            attributes = ' href="#x"' if tag == "a" else ""
            parts.append(f"<{tag}{attributes}>{inline_run(rnd, depth + 1)}</{tag}>")
        else:
            word = rnd.choice(WORDS)
            parts.append(word.replace("<", "&lt;"))
    return " ".join(parts)


END_TAG = re.compile(r"</([a-z]+)>")


def with_faults(rnd, body):
    """The body with faults put in: end tags dropped, doubled, swapped with
    the next one, and a '<' left bare."""
    out = []
    last = 0
    ends = list(END_TAG.finditer(body))
    skip_next = False
    for index, end in enumerate(ends):
        out.append(body[last:end.start()])
        last = end.end()
        if skip_next:
            skip_next = False
            continue
        roll = rnd.random()
        if roll < 0.08:
            continue  # dropped
        if roll < 0.14:
            out.append(end.group(0) * 2)  # a stray copy
        elif roll < 0.19 and index + 1 < len(ends) and ends[index + 1].start() == end.end():
            out.append(ends[index + 1].group(0) + end.group(0))  # misnested
            last = ends[index + 1].end()
            skip_next = True
        else:
            out.append(end.group(0))
    out.append(body[last:])
    text = "".join(out)
    # A '<' before white space or '=' starts no tag: some such are left bare.
    escaped = [m.start() for m in re.finditer(r"&lt;(?=[ =])", text)]
    for at in sorted(rnd.sample(escaped, min(len(escaped), rnd.randint(0, 2))), reverse=True):
        text = text[:at] + "<" + text[at + 4:]
    return text


def generated_pages(folder, count, seed):
    rnd = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    pages = []
    for number in range(count):
        body = with_faults(rnd, generated_body(rnd))
        page = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                f"<title>page {number}</title>\n</head>\n<body>\n{body}</body>\n</html>\n")
        path = os.path.join(folder, f"generated-{number:05}.html")
        with open(path, "w", encoding="utf-8", newline="") as out:
            out.write(page)
        pages.append(path)
    return pages


# --- the runs ---

def brackwise_json(check, pages, options=()):
    """brackwise-check's report on each page, from an empty folder."""
    faults = {}
    with tempfile.TemporaryDirectory() as empty:
        for start in range(0, len(pages), 500):
            result = subprocess.run([check, "--no-config", "--format", "json", *options,
                                     *pages[start:start + 500]], capture_output=True, cwd=empty)
            if result.returncode not in (0, 1):
                sys.exit("fix-check: brackwise-check failed: " +
                         shown(result.stderr.decode(errors="replace"), 400))
            for entry in json.loads(result.stdout)["files"]:
                faults[entry["path"]] = entry["faults"]
    return faults


def fix(check, pages):
    with tempfile.TemporaryDirectory() as empty:
        for start in range(0, len(pages), 500):
            result = subprocess.run([check, "--no-config", "--fix", "-q",
                                     *pages[start:start + 500]], capture_output=True, cwd=empty)
            if result.returncode not in (0, 1):
                sys.exit("fix-check: brackwise-check --fix failed: " +
                         shown(result.stderr.decode(errors="replace"), 400))


def parse5_readings(parse5_dir, pages):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as listing:
        listing.write("\n".join(pages) + "\n")
    try:
        result = subprocess.run(["node", os.path.join(parse5_dir, "fixtext.mjs"), listing.name],
                                capture_output=True, text=True, cwd=parse5_dir)
    finally:
        os.unlink(listing.name)
    if result.returncode != 0:
        sys.exit("fix-check: parse5 failed: " + shown(result.stderr, 400))
    return [json.loads(line) for line in result.stdout.splitlines()]


def nu_errors(messages, up_to=None):
    """Nu's errors by their words; up_to: only those on lines up to it."""
    return Counter(m.get("message", "") for m in messages if m.get("type") == "error" and
                   (up_to is None or m.get("lastLine", 0) <= up_to))


def nu_stop(messages):
    """The line where Nu stopped reading a page, or None when it read it all."""
    for message in messages:
        if message.get("subType") == "fatal":
            return message.get("lastLine", 0)
    return None


def non_blank(texts):
    return [text for text in texts if text.strip()]


# Nu's words for an element in a parent whose content may not hold it.
MISPLACED = re.compile(r"Element “[^”]+” not allowed as child of element “([^”]+)” .*")


def closed_by_fix(found):
    """The elements whose end tag --fix puts in: those of the unclosed elements
    and omitted end tags brackwise-check found, by name."""
    return {fault["tag"].strip("<>/").split(None, 1)[0].lower() for fault in found
            if fault["kind"] in ("unclosed-element", "omitted-end-tag") and fault["tag"].strip("<>/")}


class Tally:
    def __init__(self):
        self.pages = 0
        self.changed = 0
        self.fixed_left = Counter()   # faults of the fixed kinds after --fix, by kind
        self.left_pages = []          # (page, fault)
        self.new_nu = []              # (page, message, before, after)
        self.revealed_nu = []         # the same, in an element HTML kept open
        self.structural_before = 0
        self.structural_after = 0
        self.structural_left = []     # (page, Nu's message)
        # The same on the pages where brackwise-check found a fault that --fix
        # fixes: on the others it has nothing to fix.
        self.fixable_pages = 0
        self.fixable_before = 0
        self.fixable_after = 0
        # parse5's text: changed, or the same in other nodes.
        self.text_changed = []        # (page, why)
        self.blank_joins = 0          # blank text nodes split or joined
        self.paragraph_joins = 0      # text nodes joined where a stray </p>'s empty <p> went
        self.formatting_joins = 0     # text split or joined where HTML made a misnested
                                      # formatting element again
        self.blank_moves = 0          # blank text moved: white space after </body>
        self.stopped = 0              # pages where Nu stopped early before the fix

    def add(self, page, copy, before_nu, after_nu, reading_before, reading_after, found, left):
        self.pages += 1
        with open(page, "rb") as a, open(copy, "rb") as b:
            self.changed += a.read() != b.read()
        for fault in left:
            if fault["kind"] in FIXED_KINDS:
                self.fixed_left[fault["kind"]] += 1
                self.left_pages.append((page, fault))
        # Where Nu stopped on the page before, what it finds after that line
        # in the fixed page was never compared: --fix adds no line.
        stop = nu_stop(before_nu)
        self.stopped += stop is not None
        after_nu = [m for m in after_nu if stop is None or m.get("lastLine", 0) <= stop]
        before_errors = nu_errors(before_nu)
        kept_open = closed_by_fix(found)
        for message, count in nu_errors(after_nu).items():
            if count <= before_errors.get(message, 0):
                continue
            # An element's children where HTML put them, in an element whose
            # end tag did not come and now comes where HTML ended it: what Nu
            # says of the page as browsers build it, which it had not said
            # because of an error it gave before in that subtree.
            misplaced = MISPLACED.match(message)
            revealed = bool(misplaced) and misplaced.group(1).lower() in kept_open
            (self.revealed_nu if revealed else self.new_nu).append(
                (page, message, before_errors.get(message, 0), count))
        structural_before = len(NuVerdict(before_nu).structural)
        structural_after = len(NuVerdict(after_nu).structural)
        self.structural_before += structural_before
        self.structural_after += structural_after
        fixable = any(fault["kind"] in FIXED_KINDS for fault in found)
        if fixable:
            self.fixable_pages += 1
            self.fixable_before += structural_before
            self.fixable_after += structural_after
        self.structural_left.extend((page, fixable, m)
                                    for _, _, m in NuVerdict(after_nu).structural)
        texts_before, texts_after = reading_before["texts"], reading_after["texts"]
        if texts_before == texts_after:
            return
        if "".join(texts_before) == "".join(texts_after):
            fewer_empty = reading_after["emptyParagraphs"] < reading_before["emptyParagraphs"]
            if non_blank(texts_before) == non_blank(texts_after):
                self.blank_joins += 1
            elif fewer_empty:
                self.paragraph_joins += 1
            else:
                self.formatting_joins += 1
        elif "".join(non_blank(texts_before)) == "".join(non_blank(texts_after)):
            self.blank_moves += 1
        else:
            self.text_changed.append((page, "the text differs"))


def report(name, tally, details, goals):
    drop = 100 * (1 - tally.structural_after / tally.structural_before) \
        if tally.structural_before else 100.0
    left = sum(tally.fixed_left.values())
    print(f"{name}: {tally.pages} pages, {tally.changed} changed by --fix")
    print(f"  Nu's structural errors: {tally.structural_before} before, "
          f"{tally.structural_after} after ({drop:.1f}% fewer)")
    fixable_drop = 100 * (1 - tally.fixable_after / tally.fixable_before) \
        if tally.fixable_before else 100.0
    print(f"    on the {tally.fixable_pages} pages where brackwise-check finds a fault of a kind"
          f" --fix fixes: {tally.fixable_before} before, {tally.fixable_after} after"
          f" ({fixable_drop:.1f}% fewer)")
    print(f"  faults of the fixed kinds left: {left}"
          + (" (" + ", ".join(f"{k} {n}" for k, n in tally.fixed_left.most_common()) + ")"
             if left else ""))
    new_pages = {p for p, *_ in tally.new_nu + tally.revealed_nu}
    print(f"  pages with a new Nu error: {len(new_pages)}; on"
          f" {len({p for p, *_ in tally.revealed_nu})} of them, children newly called"
          f" misplaced in an element whose end tag HTML never saw and --fix put where HTML"
          f" ended it; other new errors on {len({p for p, *_ in tally.new_nu})}")
    print(f"  pages whose parse5 text changed: {len(tally.text_changed) + tally.blank_moves}, in"
          f" white space alone on {tally.blank_moves} (moved from the element left open to the"
          f" body, after </body>); the same text in other"
          f" text nodes: {tally.blank_joins} (blank nodes split or joined),"
          f" {tally.paragraph_joins} (joined where a stray </p>'s empty paragraph went),"
          f" {tally.formatting_joins} (split or joined where HTML made a misnested formatting"
          f" element again)")
    if tally.stopped:
        print(f"  pages where Nu stopped early before the fix: {tally.stopped} (compared up to"
              f" that line)")
    goals.goal(f"{name}: faults of the fixed kinds left after --fix", left, 0, True)
    goals.goal(f"{name}: pages with an error Nu did not report before", len(new_pages), 0, True)
    goals.goal(f"{name}: Nu's structural errors fewer by", drop, 90, False, "%")
    goals.goal(f"{name}: pages whose parse5 text changed", len(tally.text_changed) +
               tally.blank_moves, 0, True)
    if details:
        for page, fault in tally.left_pages[:details]:
            print(f"    left: {shown(page, 200)}:{fault['line']}:{fault['column']} "
                  f"{fault['kind']} {shown(fault['tag'])}")
        for page, message, before, after in tally.new_nu[:details]:
            print(f"    new Nu error: {shown(page, 200)}: {shown(message, 160)} "
                  f"({before} -> {after})")
        for page, message, before, after in tally.revealed_nu[:details]:
            print(f"    misplaced in an element left open: {shown(page, 200)}: "
                  f"{shown(message, 160)} ({before} -> {after})")
        for page, why in tally.text_changed[:details]:
            print(f"    text: {shown(page, 200)}: {why}")
        left_on_fixable = [(p, m) for p, fixable, m in tally.structural_left if fixable]
        for page, message in left_on_fixable[:details]:
            print(f"    Nu's structural error left where brackwise-check found a fault to fix: "
                  f"{shown(page, 200)}:{message.get('lastLine', '?')}: "
                  f"{shown(message.get('message', ''), 120)}")


class Goals:
    def __init__(self):
        self.missed = 0

    def goal(self, label, value, goal, at_most, unit=""):
        met = value <= goal if at_most else value >= goal
        self.missed += not met
        sign = "<=" if at_most else ">="
        print(f"  {label:66} {value:8.2f}{unit}  (goal {sign} {goal}{unit}: "
              f"{'met' if met else 'MISSED'})")


def run_set(name, pages, args, scratch, goals):
    check, jar, nu_cache, parse5_dir, jobs, details = args
    folder = os.path.join(scratch, name)
    copies = []
    for index, page in enumerate(pages):
        suffix = os.path.splitext(page)[1].lower()
        copy = os.path.join(folder, f"{index:06}{suffix}")
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(page, copy)
        copies.append(copy)
    fix(check, copies)
    found = brackwise_json(check, pages)
    left = brackwise_json(check, copies)
    verdicts = nu_verdicts(jar, nu_cache, pages + copies, jobs)
    readings = parse5_readings(parse5_dir, pages + copies)
    tally = Tally()
    for index, (page, copy) in enumerate(zip(pages, copies)):
        tally.add(page, copy, verdicts[page], verdicts[copy], readings[index],
                  readings[len(pages) + index], found.get(page, []), left.get(copy, []))
    report(name, tally, details, goals)
    return tally


def main():
    check, jar, nu_cache, parse5_dir, sample, jobs, generated, seed, details = sys.argv[1:10]
    rest = sys.argv[10:]
    words = rest[rest.index("--") + 1:]
    details = int(details)
    goals = Goals()
    with tempfile.TemporaryDirectory() as scratch:
        args = (check, jar, nu_cache, parse5_dir, int(jobs), details)
        made = generated_pages(os.path.join(scratch, "made"), int(generated), int(seed))
        print(subprocess.run([check, "--version"], capture_output=True,
                             text=True).stdout.strip())
        run_set("generated", made, args, scratch, goals)
        corpora = corpus_pages(words, int(sample))
        pages = [page for corpus in corpora for page in corpus[3]]
        verdicts = nu_verdicts(jar, nu_cache, pages, int(jobs))
        faulty = [page for page in pages if nu_errors(verdicts[page])]
        print(f"corpora: {len(pages)} pages ({sample or 'all'} a corpus), "
              f"{len(faulty)} with a Nu error")
        run_set("corpora", faulty, args, scratch, goals)
    print()
    print("all goals met" if goals.missed == 0 else f"{goals.missed} goals missed")


if __name__ == "__main__":
    main()
