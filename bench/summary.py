"""Prints the headline figures of one ./kiln bench run from the JSON files the benchmarks wrote.

usage: summary.py DIR   (DIR holds <bench>.json, one per benchmark program)

A figure measured over several repetitions shows its median and, in brackets, its range.
Figures whose benchmark did not run (filtered out, or failed) show as "-".
"""

import json
import os
import statistics
import sys


def load(folder):
    runs = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        try:
            with open(os.path.join(folder, name)) as f:
                data = json.load(f)
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            runs.setdefault(b.get("run_name", b["name"]), []).append(b)
    return runs


class Figures:
    def __init__(self, runs):
        self.runs = runs

    def values(self, bench, key):
        out = []
        for b in self.runs.get(bench, []):
            v = b.get(key)
            if isinstance(v, (int, float)):
                out.append(float(v))
        return out

    def ms(self, bench):
        """Real time per iteration in milliseconds."""
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        return [float(b["real_time"]) * scale.get(b.get("time_unit", "ns"), 1e-6)
                for b in self.runs.get(bench, [])]


def show(vals, fmt):
    if not vals:
        return "-"
    mid = fmt % statistics.median(vals)
    if len(vals) > 1 and min(vals) != max(vals):
        return "%s [%s-%s]" % (mid, fmt % min(vals), fmt % max(vals))
    return mid


def ratio(num, den):
    return [a / b for a, b in zip(num, den) if b > 0]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    f = Figures(load(sys.argv[1]))
    decode = "BM_ReplyDecode/manual_time"
    encode = "BM_ReplyEncode/manual_time"
    redecode = "BM_ListRedecode/manual_time"
    hosts = "BM_DecodeHostList/5000"
    qt5 = "BM_Qt5SpellingsAtStartUp/iterations:5/manual_time"
    sort = ["BM_StringListSort/%d" % i for i in range(4)]
    worst_sort = [max(t) for t in zip(*(f.ms(s) for s in sort))] if all(
        f.ms(s) for s in sort) else []
    per_mib = {n: [t / n for t in f.ms("BM_StdoutFetch/%d" % n)] for n in (25, 200)}
    rows = [
        ("reply of 50k jobs: unpack / zlib inflate", show(f.values(decode, "unpack/inflate"),
                                                          "%.2f"), "<= 2.0"),
        ("  unpack ms, zlib inflate ms (CPU)", "%s, %s" % (
            show(f.values(decode, "unpack_ms"), "%.0f"),
            show(f.values(decode, "zlib_inflate_ms"), "%.0f")), ""),
        ("  the process's first reply: unpack / zlib inflate",
         show(f.values(decode, "first_unpack/inflate"), "%.2f"), ""),
        ("  frame inflate ms (the library's, into fresh memory)",
         show(f.values(decode, "frame_inflate_ms"), "%.0f"), ""),
        ("  heap held by the decoded reply (MiB)", show(f.values(decode, "held_MiB"), "%.0f"),
         "half of 189"),
        ("  same list decoded again: unpack / zlib inflate",
         show(f.values(redecode, "unpack/inflate"), "%.2f"), ""),
        ("host list of 5000: unpack / zlib inflate", show(f.values(hosts, "unpack/inflate"),
                                                          "%.2f"), "<= 2.0"),
        ("  unpack ms, zlib inflate ms (CPU)", "%s, %s" % (
            show(f.values(hosts, "unpack_ms"), "%.1f"),
            show(f.values(hosts, "zlib_inflate_ms"), "%.1f")), ""),
        ("reply of 50k jobs: pack / zlib deflate", show(f.values(encode, "pack/deflate"), "%.2f"),
         "<= 1.0"),
        ("jobinfo client side / json.loads", show(f.values("jobinfo_dicts", "client/json"),
                                                 "%.2f"), "<= 1.0"),
        ("  its rounds' lowest and highest", "%s, %s" % (
            show(f.values("jobinfo_dicts", "client/json_low"), "%.2f"),
            show(f.values("jobinfo_dicts", "client/json_high"), "%.2f")), ""),
        ("  jobinfo dictionaries / json.loads", show(f.values("jobinfo_dicts", "convert/json"),
                                                    "%.2f"), ""),
        ("  jobinfo end to end / json.loads", show(f.values("jobinfo_dicts", "jobinfo/json"),
                                                  "%.2f"), ""),
        ("hash: 1M sets, 1M gets (ms)", "%s, %s" % (show(f.ms("BM_StringHashSet"), "%.0f"),
                                                    show(f.ms("BM_StringHashGet"), "%.0f")), ""),
        ("list: sort 100k, worst order / random", show(ratio(worst_sort, f.ms(sort[1])), "%.2f"),
         "no blow-up"),
        ("range: 1M frames from text, chunked by 10 (ms)", "%s, %s" % (
            show(f.ms("BM_AddText"), "%.2f"), show(f.ms("BM_Chunk/10"), "%.0f")), ""),
        ("config: 30 doubling references, options / sections (ms)", "%s, %s" % (
            show(f.ms("BM_ConfigDoublingOptions"), "%.0f"),
            show(f.ms("BM_ConfigDoublingSections"), "%.0f")), "well under 1000"),
        ("image: 4096x2160 EXR linear->sRGB read / oiiotool",
         show(ratio(f.ms("BM_ImageReadLinearToSrgb/real_time"),
                    f.ms("BM_OiiotoolLinearToSrgb/real_time")), "%.2f"), "< 1.2"),
        ("log fetch: ms per MiB, 200 MiB / 25 MiB", show(ratio(per_mib[200], per_mib[25]),
                                                        "%.2f"), "about 1 (linear)"),
        ("list models, 100k jobs: flat load / making the records",
         show(ratio(f.ms("BM_FlatModelLoad"), f.ms("BM_MakeJobRecords")), "%.2f"), "<= 1.0"),
        ("  flat load, 2-level tree, Python-level tree (ms)", "%s, %s, %s" % (
            show(f.ms("BM_FlatModelLoad"), "%.0f"), show(f.ms("BM_TreeBuildTwoLevels"), "%.0f"),
            show(f.ms("BM_TreeBuildPythonLevel"), "%.0f")), "under 1000"),
        ("grouping tree, 100k jobs: 1000-row batch, a tenth moving (ms)",
         show(f.ms("BM_TreeBatch/1000"), "%.2f"), "well under 16"),
        ("  that batch / a full rebuild", show(ratio(f.ms("BM_TreeBatch/1000"),
                                                      f.ms("BM_TreeBuildTwoLevels")), "%.4f"), ""),
        ("  100-row batch, 300-id removal, 1000 new jobs nested (ms)", "%s, %s, %s" % (
            show(f.ms("BM_TreeBatch/100"), "%.2f"), show(f.ms("BM_TreeRemove300"), "%.2f"),
            show(f.ms("BM_TreeNewJobsNested/1000"), "%.2f")), "well under 16"),
        ("graph layout, 2000 nodes, CPU / the dot program: chain, random, fan", ", ".join(
            show(f.values("BM_GraphLayout/%d/iterations:1" % k, "ratio"), "%.2f")
            for k in range(3)), "<= 1.0"),
        ("job selection, 100k works: time graphs / a plain loop reading their points",
         show(f.values("BM_SelectionParts/iterations:2", "time_graphs/points"), "%.2f"), "< 4"),
        ("  time graphs ms, frames panel ms", "%s, %s" % (
            show(f.values("BM_SelectionParts/iterations:2", "time_graphs_ms"), "%.0f"),
            show(f.values("BM_SelectionParts/iterations:2", "frames_ms"), "%.0f")), ""),
        ("timeline of 100k history records: read and draw / plain loop",
         show(ratio(f.ms("BM_TimelineReadAndDraw/iterations:2"), f.ms("BM_TimelinePlainLoop")),
              "%.1f"), "< 20"),
        ("reply of 5000 workers: conversion / decode",
         show(f.values("BM_WorkerReplyConversion/manual_time", "convert/decode"), "%.2f"), "< 3"),
        ("reply of 50k jobs: conversion / decode",
         show(f.values("BM_JobReplyConversion/manual_time", "convert/decode"), "%.2f"), "< 2"),
        ("log viewer, 1M lines: filter keystroke / setPlainText of the matches",
         show(f.values("BM_ViewerFilterKeystroke", "keystroke/plain"), "%.2f"), "< 1.2"),
        ("  keystroke ms", show(f.values("BM_ViewerFilterKeystroke", "keystroke_ms"), "%.0f"), ""),
        ("command line, 100k agenda: dictionary text / JSON, start to form",
         show(ratio(f.values("BM_StartToFormDictText100kAgenda/iterations:3", "total_ms"),
                    f.values("BM_StartToFormJson100kAgenda/iterations:3", "total_ms")), "%.2f"),
         "< 3"),
        ("job list, 10k pushed jobs of 100 frames: heap held / their bytes on the wire",
         show(f.values("BM_ListHeldPerJob/iterations:1", "held/wire"), "%.2f"), "<= 1.5"),
        ("  heap held per job, wire bytes per job (KiB)", "%s, %s" % (
            show([v / 1024 for v in f.values("BM_ListHeldPerJob/iterations:1", "held_per_job")],
                 "%.1f"),
            show([v / 1024 for v in f.values("BM_ListHeldPerJob/iterations:1", "wire_per_job")],
                 "%.1f")), ""),
        ("job list of 100k replaced by 100 jobs: heap in use after / before",
         show(f.values("BM_ListHeapAfterReplacement/iterations:1", "after/before"), "%.2f"),
         "<= 1.10"),
        ("  heap in use before, after; the big list held (MiB)", "%s, %s; %s" % (
            show(f.values("BM_ListHeapAfterReplacement/iterations:1", "before_MiB"), "%.1f"),
            show(f.values("BM_ListHeapAfterReplacement/iterations:1", "after_MiB"), "%.1f"),
            show(f.values("BM_ListHeapAfterReplacement/iterations:1", "big_list_MiB"), "%.0f")),
         ""),
        ("farmsim, 10k jobs of 100 frames rendering: heap held (MiB)",
         show(f.values("BM_FarmsimHolds10kJobs/iterations:1", "held_MiB"), "%.0f"), "< 200"),
        ("group refresh, 2000 jobs: one query per job, one for the group (ms)", "%s, %s" % (
            show(f.ms("BM_GroupRefresh/0/real_time"), "%.0f"),
            show(f.ms("BM_GroupRefresh/1/real_time"), "%.0f")), ""),
        ("Qt 5 spellings for plug-ins, made at start-up (ms)",
         show(f.values(qt5, "aliases_ms"), "%.1f"), "under 100"),
        ("  PyQt6 import before them; later, once: Qt namespace, every class (ms)",
         "%s; %s, %s" % (show(f.values(qt5, "binding_ms"), "%.0f"),
                         show(f.values(qt5, "qt_namespace_ms"), "%.0f"),
                         show(f.values(qt5, "every_class_ms"), "%.0f")), ""),
    ]
    width = max(len(r[0]) for r in rows)
    vwidth = max(len(r[1]) for r in rows)
    print("== summary")
    for name, value, target in rows:
        print("%-*s  %-*s  %s" % (width, name, vwidth, value, target))


if __name__ == "__main__":
    main()
