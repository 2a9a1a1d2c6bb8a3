#!/usr/bin/env python3
"""Prints a Google Benchmark JSON result as ratios to its reference.

In each benchmark executable the reference runs are the ones whose name
contains one of REFERENCE_WORDS (memcpy, malloc, std::mutex, liblzma, ref).
A run is compared with the reference that shares the longest name prefix;
the ratio is time / reference time (lower is better) and, for runs that
report bytes_per_second, throughput / reference throughput.
"""
import json
import os
import sys

REFERENCE_WORDS = ("memcpy", "malloc", "mutex", "liblzma", "ref")


def is_reference(name):
    low = name.lower()
    return any(w in low for w in REFERENCE_WORDS)


def common_prefix(a, b):
    n = 0
    for x, y in zip(a, b):
        if x != y:
            break
        n += 1
    return n


def main(path):
    with open(path) as f:
        data = json.load(f)
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    refs = [b for b in runs if is_reference(b["name"])]
    for b in runs:
        name = b["name"]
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
        if refs and not is_reference(name):
            ref = max(refs, key=lambda r: common_prefix(r["name"], name))
            line += "   ratio %.2fx of %s" % (t / ref["real_time"], ref["name"])
        print(line)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        if os.path.exists(p):
            main(p)
