#!/usr/bin/env python3
"""Runs the clock benchmarks with repetitions and prints a Markdown report.

    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
    cmake --build build/release
    python3 bench/report.py --build-dir build/release

Every figure is the median over the repetitions of one run, and every ratio
divides two medians of that same run, so the machine is the same on both
sides. Repetitions of different benchmarks are interleaved at random, so a
change in the machine's load during the run falls on both sides of a ratio.
Python's standard library only.
"""

import argparse
import datetime
import json
import os
import platform
import re
import subprocess
import sys

# Each entry point, the calls it is required to make (written out in the
# benchmark), and what a user might call instead. Keys are benchmark names
# in bench/clocks_benchmark.cpp.
SYSTEM_RAW = ("raw_gettimeofday", "gettimeofday")
STEADY_RAW = ("raw_timebase_and_ticks",
              "mach_timebase_info + mach_absolute_time")
THREAD_RAW = ("raw_port_and_thread_info",
              "pthread_self + pthread_mach_thread_np + thread_info")
PROCESS_RAW = ("raw_times_and_sysconf", "times + sysconf(_SC_CLK_TCK)")

STD_SYSTEM = [("std_system_now", "std::chrono::system_clock::now()")]
STD_STEADY = [("std_steady_now", "std::chrono::steady_clock::now()")]
STD_THREAD = [("std_clock_thread_cputime",
               "clock_gettime(CLOCK_THREAD_CPUTIME_ID)"),
              ("os_getrusage_thread", "getrusage(RUSAGE_THREAD)")]
STD_PROCESS = [("std_clock_process_cputime",
                "clock_gettime(CLOCK_PROCESS_CPUTIME_ID)"),
               ("std_getrusage_self", "getrusage(RUSAGE_SELF)")]

# The calls each clock is required to make and the alternatives, by the
# clock's name; the clocks themselves, and the names of their benchmarks,
# are what orvel_bench prints in its context (the list of the clocks in
# test/support/clocks.hpp).
CLOCK_CALLS = {
    "system_clock": (SYSTEM_RAW, STD_SYSTEM),
    "steady_clock": (STEADY_RAW, STD_STEADY),
    "thread_clock": (THREAD_RAW, STD_THREAD),
    "process_real_cpu_clock": (PROCESS_RAW, STD_PROCESS),
    "process_user_cpu_clock": (PROCESS_RAW, STD_PROCESS),
    "process_system_cpu_clock": (PROCESS_RAW, STD_PROCESS),
    "process_cpu_clock": (PROCESS_RAW, STD_PROCESS),
}

# [(clock, name of its now() benchmark)], set from the run's context.
CLOCKS = []


def clocks_of(doc):
    """The clocks orvel_bench printed: "name benchmark;name benchmark..."."""
    line = doc.get("context", {}).get("clocks", "")
    clocks = [tuple(e.split(" ", 1)) for e in line.split(";") if e]
    if not clocks:
        sys.exit("orvel_bench printed no clocks in its context: rebuild it")
    for clock, _ in clocks:
        if clock not in CLOCK_CALLS:
            sys.exit("report.py has no required calls for %s (CLOCK_CALLS)"
                     % clock)
    return clocks


def form_name(benchmark, form):
    """now(ec)'s or now(throws())'s benchmark: the form before any <...>."""
    name, lt, arg = benchmark.partition("<")
    return name + form + lt + arg


def entry_rows():
    """(label, benchmark, raw or None, [alternatives]) for every form."""
    rows = []
    for clock, key in CLOCKS:
        raw, alts = CLOCK_CALLS[clock]
        rows.append((clock + "::now()", key, raw, alts))
        rows.append((clock + "::now(ec)", form_name(key, "_ec"), raw, alts))
        rows.append((clock + "::now(throws())", form_name(key, "_throws"),
                     raw, alts))
        if clock == "system_clock":
            rows.append(("system_clock::to_time_t", "orvel_to_time_t", None,
                         [("std_to_time_t",
                           "std::chrono::system_clock::to_time_t")]))
            rows.append(("system_clock::from_time_t", "orvel_from_time_t",
                         None, [("std_from_time_t",
                                 "std::chrono::system_clock::from_time_t")]))
    return rows


# The Linux layer's calls beside the kernel calls it makes for them.
LAYER_ROWS = [
    (STEADY_RAW, [("os_clock_monotonic", "clock_gettime(CLOCK_MONOTONIC)")]),
    (THREAD_RAW, [("std_clock_thread_cputime",
                   "clock_gettime(CLOCK_THREAD_CPUTIME_ID)")]),
]

# What a user reads at a glance: each clock beside the call a user would
# make instead for the same answer.
USER_ROWS = [
    ("system_clock::now()", "orvel_system_now",
     "std_system_now", "std::chrono::system_clock::now()"),
    ("steady_clock::now()", "orvel_steady_now",
     "std_steady_now", "std::chrono::steady_clock::now()"),
    ("thread_clock::now()", "orvel_thread_now",
     "std_clock_thread_cputime", "clock_gettime(CLOCK_THREAD_CPUTIME_ID)"),
    ("process_user_cpu_clock::now()",
     "orvel_process_now<orvel::process_user_cpu_clock>",
     "std_getrusage_self", "getrusage(RUSAGE_SELF)"),
    ("process_cpu_clock::now()",
     "orvel_process_now<orvel::process_cpu_clock>",
     "std_getrusage_self", "getrusage(RUSAGE_SELF)"),
]

FAILURES = [("steady_failure", "steady_clock (timebase fails)"),
            ("thread_failure", "thread_clock (thread_info fails)"),
            ("process_failure", "process_cpu_clock (times fails)")]

ENTRY_TARGET = 1.05
STD_TARGET = 1.05
EC_TARGET = 1.03
THROWS_TARGET = 1.02
RAW_EC_TARGET = 1.05
COMBINED_TARGET = 0.4
THROW_TARGET = 1.5
SCALING_TARGET = 0.9
# The threaded benchmarks: ours, its label, and the peers beside it.
SCALING_ROWS = [
    ("orvel_steady_now", "steady_clock::now()",
     [("std_steady_now", "`std::chrono::steady_clock`")]),
    ("orvel_thread_now", "thread_clock::now()",
     [("std_clock_thread_cputime", "`clock_gettime(CLOCK_THREAD_CPUTIME_ID)`"),
      ("os_getrusage_thread", "`getrusage(RUSAGE_THREAD)`")]),
]
# What a reading costs as the program grows: each clock with N threads
# alive in the process (the reading one, the rest idle), as
# <key>_alive/threads:N.
ALIVE_ROWS = [("orvel_process_now", "process_cpu_clock::now()"),
              ("orvel_thread_now", "thread_clock::now()"),
              ("orvel_steady_now", "steady_clock::now()"),
              ("orvel_system_now", "system_clock::now()")]
# The clocks read by k threads at once, the CPU time of a call against one
# thread's: the process clock's calls meet at a lock of the whole process,
# the thread clock's do not.
CONTENDED_ROWS = [("orvel_process_now", "process_cpu_clock::now()"),
                  ("orvel_thread_now", "thread_clock::now()")]
# The thread clock against the kernel call of the same precision, and the
# steady clock against the standard library's. getrusage(RUSAGE_THREAD) is
# shown beside the thread clock without a target: it is cheaper because it
# answers less (the time as last accounted at a tick), so it is no yardstick.
THREAD_TARGETS = [("std_clock_thread_cputime",
                   "clock_gettime(CLOCK_THREAD_CPUTIME_ID)", 1.05)]
THREAD_COARSE = ("os_getrusage_thread", "getrusage(RUSAGE_THREAD), coarse")
STEADY_STD_TARGETS = [("orvel_steady_now", "now()", 1.02),
                      ("orvel_steady_now_ec", "now(ec)", 1.05)]


def xml_escape(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def ratio_chart(bars, target, caption,
                axis="ratio of medians, entry point / its required platform "
                     "calls (dashed: target)"):
    """An SVG bar chart, as text: one horizontal bar per (label, ratio), with
    lines at 1 and at the target. Standard library only: the SVG is written
    out directly."""
    label_w, plot_w, bar_h, gap, top, bottom = 300, 380, 14, 4, 34, 30
    top_ratio = max([target * 1.2] + [r * 1.05 for _, r in bars])
    height = top + len(bars) * (bar_h + gap) + bottom
    width = label_w + plot_w + 60

    def x(r):
        return label_w + plot_w * r / top_ratio

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d" font-family="sans-serif" font-size="11">'
           % (width, height, width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="18" font-size="13">%s</text>'
           % (8, xml_escape(caption))]
    for i, (label, r) in enumerate(bars):
        y = top + i * (bar_h + gap)
        colour = "#3b7dd8" if r <= target else "#d8533b"
        out.append('<text x="%d" y="%d" text-anchor="end">%s</text>'
                   % (label_w - 6, y + bar_h - 3, xml_escape(label)))
        out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>'
                   % (label_w, y, x(r) - label_w, bar_h, colour))
        out.append('<text x="%.1f" y="%d">%.2f</text>'
                   % (x(r) + 4, y + bar_h - 3, r))
    axis_y = top + len(bars) * (bar_h + gap)
    for value, dash in [(1.0, ""), (target, ' stroke-dasharray="4 3"')]:
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="black"'
                   '%s/>' % (x(value), top - 4, x(value), axis_y, dash))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%.2f</text>'
                   % (x(value), axis_y + 14, value))
    out.append('<text x="%d" y="%d">%s</text>'
               % (label_w, axis_y + 26, xml_escape(axis)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def read_text(path, default="unknown"):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return default


def cache_value(build_dir, name):
    text = read_text(os.path.join(build_dir, "CMakeCache.txt"), "")
    m = re.search(r"^%s:[A-Z]+=(.*)$" % re.escape(name), text, re.M)
    return m.group(1) if m else ""


def compiler_version(compiler):
    if not compiler:
        return "unknown compiler"
    try:
        out = subprocess.run([compiler, "--version"], capture_output=True,
                             text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return os.path.basename(compiler)
    first = out.splitlines()[0] if out else compiler
    m = re.search(r"(\d+\.\d+(\.\d+)?)\S*\s*$", first)
    if "clang" in first:
        name = "clang++"
    elif "Free Software Foundation" in out:
        name = "g++"
    else:
        name = os.path.basename(compiler)
    return "%s %s" % (name, m.group(1)) if m else name


def run_benchmark(exe, args):
    cmd = [exe, "--benchmark_format=json",
           "--benchmark_repetitions=%d" % args.repetitions,
           "--benchmark_report_aggregates_only=true",
           "--benchmark_enable_random_interleaving=true",
           "--benchmark_min_time=%s" % args.min_time]
    print("running %s" % " ".join(cmd), file=sys.stderr)
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        sys.stderr.write(out.stderr)
        sys.exit("%s failed with status %d" % (exe, out.returncode))
    return json.loads(out.stdout)


UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(doc):
    """run_name -> (median CPU time per call in ns, median items per second).

    A call's cost is the calling thread's own CPU time (user and kernel), so
    that the time a busy machine keeps the benchmark off the CPU does not
    count; the threaded runs report their rate over real time instead."""
    result = {}
    for b in doc.get("benchmarks", []):
        if b.get("aggregate_name") != "median":
            continue
        ns = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
        result[b["run_name"]] = (ns, b.get("items_per_second"))
    return result


def growth_table(heading, columns, per_call):
    """Markdown rows of a thread count N against each column's CPU time per
    call and its multiple of the time at N = 1. columns: (key, label);
    per_call: key -> {N: ns per call}."""
    counts = sorted(set(n for key, _ in columns
                        for n in per_call.get(key, {})))
    if not counts:
        return []
    lines = ["| %s | %s |" % (heading, " | ".join(
                 "`%s` | x 1 thread" % label for _, label in columns)),
             "|---:|" + "---:|---:|" * len(columns)]
    for n in counts:
        cells = []
        for key, _ in columns:
            row = per_call.get(key, {})
            if n in row and 1 in row:
                cells.append("%s | %s" % (fmt_ns(row[n]),
                                          fmt_ratio(row[n] / row[1])))
            else:
                cells.append(" | ")
        lines.append("| %d | %s |" % (n, " | ".join(cells)))
    return lines + [""]


def fmt_ns(ns):
    if ns >= 100:
        return "%.0f ns" % ns
    if ns >= 10:
        return "%.1f ns" % ns
    return "%.2f ns" % ns


def fmt_ratio(r):
    return "%.2f" % r


def verdict(ok):
    return "yes" if ok else "**no**"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir",
                        default=os.path.join(here, "..", "build", "release"),
                        help="a Release build of the project "
                             "(default: build/release)")
    # Many short repetitions rather than a few long ones: on a shared or
    # virtual machine load comes in bursts, and the median drops them.
    parser.add_argument("--repetitions", type=int, default=40,
                        help="repetitions of each benchmark (default 40)")
    parser.add_argument("--min-time", default="0.05",
                        help="seconds per repetition (default 0.05)")
    parser.add_argument("--chart", metavar="SVG",
                        help="also write the chart of every entry point's "
                             "ratio to its required calls to SVG")
    parser.add_argument("--summary-chart", metavar="SVG",
                        help="also write the chart of each clock's ratio to "
                             "the call a user would make instead to SVG")
    parser.add_argument("--save-json", metavar="DIR",
                        help="also keep the raw JSON of each program in DIR")
    args = parser.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    clocks_exe = os.path.join(build_dir, "bench", "orvel_bench")
    failure_exe = os.path.join(build_dir, "bench", "orvel_bench_failure")
    if not os.access(clocks_exe, os.X_OK):
        sys.exit("no %s: build the project first" % clocks_exe)

    docs = {"orvel_bench": run_benchmark(clocks_exe, args)}
    CLOCKS[:] = clocks_of(docs["orvel_bench"])
    if os.access(failure_exe, os.X_OK):
        docs["orvel_bench_failure"] = run_benchmark(failure_exe, args)
    if args.save_json:
        os.makedirs(args.save_json, exist_ok=True)
        for name, doc in docs.items():
            with open(os.path.join(args.save_json, name + ".json"), "w") as f:
                json.dump(doc, f, indent=1)

    m = {}
    for doc in docs.values():
        m.update(medians(doc))

    def ns(name):
        return m[name][0]

    build_type = cache_value(build_dir, "CMAKE_BUILD_TYPE") or "unset"
    compiler = compiler_version(cache_value(build_dir, "CMAKE_CXX_COMPILER"))
    when = datetime.datetime.now(datetime.timezone.utc)
    cores = os.cpu_count() if not hasattr(os, "sched_getaffinity") \
        else len(os.sched_getaffinity(0))
    source = read_text(
        "/sys/devices/system/clocksource/clocksource0/current_clocksource")
    out = []
    out.append("Run %s, %d cores (nproc), clock source %s, Linux %s, %s %s; "
               "median of %d repetitions of %s s, CPU time per call."
               % (when.strftime("%Y-%m-%d %H:%M UTC"), cores, source,
                  platform.release(), compiler, build_type,
                  args.repetitions, args.min_time))
    if build_type != "Release":
        out.append("")
        out.append("Warning: not a Release build; these figures say little.")
    out.append("")

    # The summary: each clock beside what a user would call instead.
    out.append("| Clock | Cost | Instead | Cost | Ratio |")
    out.append("|---|---:|---|---:|---:|")
    for label, key, alt_key, alt_label in USER_ROWS:
        out.append("| `%s` | %s | `%s` | %s | %s |" % (
            label, fmt_ns(ns(key)), alt_label, fmt_ns(ns(alt_key)),
            fmt_ratio(ns(key) / ns(alt_key))))
    out.append("")

    # Entry points against their required calls and the alternatives.
    out.append("| Entry point | Median | Required platform calls | Median "
               "| Ratio (target <= %.2f) | Instead | Median | Ratio |"
               % ENTRY_TARGET)
    out.append("|---|---:|---|---:|---:|---|---:|---:|")
    for label, key, raw, alts in entry_rows():
        t = ns(key)
        if raw:
            r = t / ns(raw[0])
            raw_cells = "%s | %s | %s %s" % (
                raw[1], fmt_ns(ns(raw[0])), fmt_ratio(r),
                verdict(r <= ENTRY_TARGET))
        else:
            raw_cells = "none | | "
        for i, (alt_key, alt_label) in enumerate(alts):
            first = ("`%s` | %s" % (label, fmt_ns(t))) if i == 0 else " | "
            cells = raw_cells if i == 0 else " | | "
            out.append("| %s | %s | %s | %s | %s |" % (
                first, cells, alt_label, fmt_ns(ns(alt_key)),
                fmt_ratio(t / ns(alt_key))))
    out.append("")

    # What the layer costs over the kernel calls it makes.
    out.append("| Linux layer's calls | Median | Kernel calls under them "
               "| Median | Ratio |")
    out.append("|---|---:|---|---:|---:|")
    for (raw_key, raw_label), kernel in LAYER_ROWS:
        for i, (k_key, k_label) in enumerate(kernel):
            first = ("%s | %s" % (raw_label, fmt_ns(ns(raw_key)))) \
                if i == 0 else " | "
            out.append("| %s | %s | %s | %s |" % (
                first, k_label, fmt_ns(ns(k_key)),
                fmt_ratio(ns(raw_key) / ns(k_key))))
    out.append("")

    # The remaining targets.
    out.append("| Check | Measured | Target | Met |")
    out.append("|---|---:|---:|---|")
    for clock, key in [("system_clock", "system_now")]:
        std_key = "std_" + key
        r = ns("orvel_" + key) / ns(std_key)
        out.append("| `%s::now()` / `std::chrono::%s::now()` | %s | <= %.2f "
                   "| %s |" % (clock, clock, fmt_ratio(r), STD_TARGET,
                               verdict(r <= STD_TARGET)))
    for key, form, target in STEADY_STD_TARGETS:
        r = ns(key) / ns("std_steady_now")
        out.append("| `steady_clock::%s` / `std::chrono::steady_clock::now()` "
                   "| %s | <= %.2f | %s |" % (form, fmt_ratio(r), target,
                                              verdict(r <= target)))
    for form, key in [("now()", "orvel_thread_now"),
                      ("now(ec)", "orvel_thread_now_ec")]:
        for alt_key, alt_label, target in THREAD_TARGETS:
            r = ns(key) / ns(alt_key)
            out.append("| `thread_clock::%s` / `%s` | %s | <= %.2f | %s |"
                       % (form, alt_label, fmt_ratio(r), target,
                          verdict(r <= target)))
        coarse_key, coarse_label = THREAD_COARSE
        out.append("| `thread_clock::%s` / `%s` | %s | none | |"
                   % (form, coarse_label, fmt_ratio(ns(key) / ns(coarse_key))))
    for clock, plain in CLOCKS:
        r = ns(form_name(plain, "_ec")) / ns(plain)
        out.append("| `%s::now(ec)` / `now()` | %s | <= %.2f | %s |"
                   % (clock, fmt_ratio(r), EC_TARGET, verdict(r <= EC_TARGET)))
    for clock, plain in CLOCKS:
        r = ns(form_name(plain, "_throws")) / ns(plain)
        out.append("| `%s::now(throws())` / `now()` | %s | <= %.2f | %s |"
                   % (clock, fmt_ratio(r), THROWS_TARGET,
                      verdict(r <= THROWS_TARGET)))
    # The two clocks read in user space, whose error_code form shows the
    # library's own work beside one kernel call.
    for clock, key, raw_key, raw_label in [
            ("system_clock", "orvel_system_now_ec", "raw_gettimeofday",
             "gettimeofday"),
            ("steady_clock", "orvel_steady_now_ec", "os_clock_monotonic",
             "clock_gettime(CLOCK_MONOTONIC)")]:
        r = ns(key) / ns(raw_key)
        out.append("| `%s::now(ec)` / `%s` | %s | <= %.2f | %s |"
                   % (clock, raw_label, fmt_ratio(r), RAW_EC_TARGET,
                      verdict(r <= RAW_EC_TARGET)))
    r = ns("orvel_process_now<orvel::process_cpu_clock>") / \
        ns("orvel_three_process_clocks")
    out.append("| `process_cpu_clock::now()` / the three single clocks "
               "(%s) | %s | <= %.2f | %s |"
               % (fmt_ns(ns("orvel_three_process_clocks")), fmt_ratio(r),
                  COMBINED_TARGET, verdict(r <= COMBINED_TARGET)))
    out.append("")

    # The throwing path against the standard exception.
    if "orvel_bench_failure" in docs:
        out.append("| Failing `now(throws())` | Handler | Ours "
                   "| `std::system_error` thrown in the handler's function "
                   "| Ratio (target <= %.2f) "
                   "| `std::system_error` thrown one call down | Ratio |"
                   % THROW_TARGET)
        out.append("|---|---|---:|---:|---:|---:|---:|")
        for key, label in FAILURES:
            for read_what, how in [("false", "catches"),
                                   ("true", "catches, reads what()")]:
                ours = ns("orvel_throw<%s, %s>" % (key, read_what))
                theirs = ns("std_throw<%s, %s>" % (key, read_what))
                below = ns("std_throw_below<%s, %s>" % (key, read_what))
                r = ours / theirs
                out.append("| %s | %s | %s | %s | %s %s | %s | %s |" % (
                    label, how, fmt_ns(ours), fmt_ns(theirs), fmt_ratio(r),
                    verdict(r <= THROW_TARGET), fmt_ns(below),
                    fmt_ratio(ours / below)))
    else:
        out.append("The throwing path was not measured: its benchmark needs "
                   "the tests' fake platform (build with the tests on).")
    out.append("")

    # Thread scaling: aggregate rate at k threads over the rate at one, for
    # the steady clock and the thread clock beside the calls a user would
    # make instead.
    scaling = {}
    for name, (_, rate) in m.items():
        g = re.match(r"(\w+)_threads/real_time/threads:(\d+)$", name)
        if g and rate:
            scaling.setdefault(g.group(1), {})[int(g.group(2))] = rate
    for ours_key, label, peers in SCALING_ROWS:
        ours = scaling.get(ours_key, {})
        ks = sorted(ours)
        if not ks or 1 not in ours:
            continue
        out.append("| Threads k | `%s` readings/s | k-thread / 1-thread "
                   "| Target (%.1f k) | Met | %s |"
                   % (label, SCALING_TARGET,
                      " | ".join("%s k-thread / 1-thread" % p
                                 for _, p in peers)))
        out.append("|---:|---:|---:|---:|---|" + "---:|" * len(peers))
        for k in ks:
            s = ours[k] / ours[1]
            cells = []
            for peer_key, _ in peers:
                theirs = scaling.get(peer_key, {})
                cells.append(fmt_ratio(theirs[k] / theirs[1])
                             if k in theirs and 1 in theirs else "")
            out.append("| %d | %.1f M | %s | %.1f | %s | %s |" % (
                k, ours[k] / 1e6, fmt_ratio(s), SCALING_TARGET * k,
                verdict(s >= SCALING_TARGET * k), " | ".join(cells)))
        out.append("")

    # What a reading costs as the program grows: the CPU time of a call
    # with N threads alive, and with k threads reading at once.
    alive, contended = {}, {}
    for name, (t, _) in m.items():
        g = re.match(r"(\w+)_alive/threads:(\d+)$", name)
        if g:
            alive.setdefault(g.group(1), {})[int(g.group(2))] = t
        g = re.match(r"(\w+)_threads/real_time/threads:(\d+)$", name)
        if g:
            contended.setdefault(g.group(1), {})[int(g.group(2))] = t
    out.extend(growth_table("Threads alive", ALIVE_ROWS, alive))
    out.extend(growth_table("Threads reading at once", CONTENDED_ROWS,
                            contended))

    if args.summary_chart:
        bars = [("%s / %s" % (label.split("::")[0], alt_label),
                 ns(key) / ns(alt_key))
                for label, key, alt_key, alt_label in USER_ROWS]
        with open(args.summary_chart, "w") as f:
            f.write(ratio_chart(
                bars, ENTRY_TARGET,
                "Each clock against the call you would make instead, %s"
                % when.strftime("%Y-%m-%d %H:%M UTC"),
                axis="ratio of medians, our clock / the call instead "
                     "(dashed: 1.05)"))

    if args.chart:
        bars = [(label, ns(key) / ns(raw[0]))
                for label, key, raw, _ in entry_rows() if raw]
        with open(args.chart, "w") as f:
            f.write(ratio_chart(
                bars, ENTRY_TARGET,
                "Each entry point against the platform calls it must make, "
                "%s" % when.strftime("%Y-%m-%d %H:%M UTC")))

    print("\n".join(out))


if __name__ == "__main__":
    main()
