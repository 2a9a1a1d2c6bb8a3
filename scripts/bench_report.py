#!/usr/bin/env python3
"""Prints a Google Benchmark JSON result, each figure beside its own reference.

In each benchmark executable the reference runs are the ones whose name
contains one of REFERENCE_WORDS (memcpy, malloc, mutex, liblzma, ref). A
figure is compared only with a reference of the same arguments (the number
and mode segments of the name: "/1000", "/real_time"), and among those with
the one whose name shares the most leading words with it (words split at
"/" and "_"): BM_Put/1000 goes with BM_Put_ref/1000, never with
BM_Put_ref/16 or BM_PutRemove_ref/1000. How a run repeats ("/iterations:3",
"/repeats:5", "/min_time:...") is not an argument: BM_Put/iterations:3/
real_time goes with BM_Put_ref/real_time. The ratio is time / reference time
(lower is better). A figure without a reference of its own says so, and a
tie between two references is an error.

A run's label (a figure that says what it is beside its goal: "level_3 (the
busiest): ... median 0.40% of 66 ms (goal < 1%) ...") is printed on its own
line under it. A run with the counter no_time set (a heap's peak, say) has no
time of its own: only its name and label are printed.
"""
import json
import os
import re
import sys

REFERENCE_WORDS = ("memcpy", "malloc", "mutex", "liblzma", "ref")


def is_reference(name):
    low = name.lower()
    return any(w in low for w in REFERENCE_WORDS)


ARGUMENT = re.compile(r"^(\d+|real_time|process_time|manual_time|(min_time|repeats|iterations|threads):.*)$")


# How often or how long a run repeats is no argument of what it measures: a
# figure run a fixed number of times still goes with its reference.
RUN_SETTING = re.compile(r"^(min_time|repeats|iterations):")


def split_name(name):
    """(words of the label, argument segments) of a benchmark name."""
    segments = name.split("/")
    args = tuple(s for s in segments if ARGUMENT.match(s) and not RUN_SETTING.match(s))
    label = [s for s in segments if not ARGUMENT.match(s)]
    words = [w for s in label for w in s.split("_") if w]
    return words, args


def shared_words(a, b):
    n = 0
    for x, y in zip(a, b):
        if x != y:
            break
        n += 1
    return n


def reference_of(run, refs):
    """The reference run of `run`, None when it has none; raises on a tie."""
    words, args = split_name(run["name"])
    scored = []
    for r in refs:
        ref_words, ref_args = split_name(r["name"])
        if ref_args == args:
            scored.append((shared_words(words, ref_words), r))
    if not scored:
        return None
    best = max(score for score, _ in scored)
    tied = [r["name"] for score, r in scored if score == best]
    if best == 0:
        return None
    if len(tied) > 1:
        raise ValueError("%s: %d references fit equally well: %s" % (run["name"], len(tied), ", ".join(tied)))
    return next(r for score, r in scored if score == best)


def main(path):
    with open(path) as f:
        data = json.load(f)
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    refs = [b for b in runs if is_reference(b["name"]) and not b.get("error_occurred")]
    failed = False
    for b in runs:
        name = b["name"]
        label = b.get("label", "")
        if b.get("no_time"):
            print("%-60s %s" % (name, label))
            continue
        if b.get("error_occurred"):
            print("%-60s skipped: %s" % (name, b.get("error_message", "")))
            continue
        t = b["real_time"]
        unit = b.get("time_unit", "ns")
        extra = []
        for k, v in b.items():
            if k in ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
                     "iterations", "real_time", "cpu_time", "time_unit", "family_index",
                     "per_family_instance_index", "aggregate_name", "label"):
                continue
            if isinstance(v, (int, float)):
                extra.append("%s=%.4g" % (k, v))
        line = "%-60s %12.1f %s  %s" % (name, t, unit, " ".join(extra))
        if not is_reference(name):
            try:
                ref = reference_of(b, refs)
            except ValueError as e:
                print("bench_report: %s" % e, file=sys.stderr)
                failed = True
                ref = None
            if ref:
                line += "   ratio %.2fx of %s" % (t / ref["real_time"], ref["name"])
            else:
                line += "   (no reference in this run)"
        print(line)
        if label:
            print("    %s" % label)
    return failed


if __name__ == "__main__":
    bad = False
    for p in sys.argv[1:]:
        if os.path.exists(p):
            bad = main(p) or bad
    sys.exit(1 if bad else 0)
