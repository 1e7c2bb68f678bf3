#!/usr/bin/env python3
"""Batch against its yardsticks, in paired runs, with the ratios printed:
  - densimo-cli batch against the plain C-style program (densimo_yardstick:
    fgets, strtod, printf on the same calculator) over the same million rows;
  - batch with --also rd60,api,density20 and two corrections against plain batch;
  - optionally an earlier build of densimo-cli against this one (--before);
  - batch's peak memory at 100,000, 1,000,000 and 4,000,000 rows;
  - BM_Batch against the procedure alone over the same rows in memory
    (BM_ProcedureRows), and the malformed rows' throughput (BM_BatchMalformed),
    from densimo_bench.
Runs alternate between the programs compared, so that a machine that slows
down slows both; each figure is the median of RUNS runs.
Usage: bench-batch.py BUILD_DIR [--before OLD_CLI] [--runs N]"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

PRODUCTS = [("1A", 6120, 10740, -180, 1500), ("1B", 6530, 10730, -180, 1500),
            ("1D", 2080, 11640, -200, 1500)]


def decimal(units, places):
    sign = "-" if units < 0 else ""
    units = abs(units)
    whole, frac = divmod(units, 10 ** places)
    return f"{sign}{whole}.{frac:0{places}d}"


def write_rows(path, rows):
    """The rows of BM_Batch's UTF-8 file: the three tables' grids interleaved."""
    grids = []
    for name, rlow, rhigh, tlow, thigh in PRODUCTS:
        grids.append([(name, decimal(r, 4), decimal(t, 1))
                      for r in range(rlow, rhigh + 1, 7) for t in range(tlow, thigh + 1, 13)])
    with open(path, "w", encoding="utf-8") as out:
        out.write("table,reading,temperature\n")
        written, i = 0, 0
        while written < rows:
            for grid in grids:
                if written < rows:
                    out.write(",".join(grid[i % len(grid)]) + "\n")
                    written += 1
            i += 1


def run(command):
    """Wall seconds of one run, output thrown away."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        status = subprocess.run(command, stdout=sink, stderr=sink, check=False).returncode
    seconds = time.perf_counter() - start
    if status not in (0, 1):
        sys.exit(f"bench-batch: {' '.join(command)} failed")
    return seconds


def peak_mb(command):
    """Peak resident memory of one run, by GNU time (a child forked from this
    interpreter would count the interpreter's own pages before exec)."""
    with open(os.devnull, "wb") as sink:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=sink,
                                stderr=subprocess.PIPE, text=True, check=False)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def paired(commands, runs):
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(run(command))
    return {name: statistics.median(t) for name, t in times.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--before")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    cli = os.path.join(args.build, "cli", "densimo-cli")
    yardstick = os.path.join(args.build, "bench", "densimo_yardstick")
    bench = os.path.join(args.build, "bench", "densimo_bench")
    also = ["--also", "rd60,api,density20", "--thermometer-correction", "0.1",
            "--meniscus-interval", "0.0005"]
    with tempfile.TemporaryDirectory() as folder:
        rows = os.path.join(folder, "rows.csv")
        write_rows(rows, 1_000_000)
        commands = {
            "yardstick": [yardstick, rows],
            "batch": [cli, "batch", rows],
            "batch --also": [cli, "batch", *also, rows],
        }
        if args.before:
            commands["before: batch"] = [args.before, "batch", rows]
            commands["before: batch --also"] = [args.before, "batch", *also, rows]
        medians = paired(commands, args.runs)
        print(f"1,000,000 rows, median of {args.runs} paired runs (s):")
        for name, seconds in medians.items():
            print(f"  {name:22} {seconds:.3f}")
        print(f"batch / yardstick             {medians['batch'] / medians['yardstick']:.2f}")
        print(f"batch --also / batch          {medians['batch --also'] / medians['batch']:.2f}")
        if args.before:
            print(f"batch / before                "
                  f"{medians['batch'] / medians['before: batch']:.2f}")
            print(f"before: batch --also / batch  "
                  f"{medians['before: batch --also'] / medians['before: batch']:.2f}")
            print(f"before: batch / yardstick     "
                  f"{medians['before: batch'] / medians['yardstick']:.2f}")
        for count in (100_000, 1_000_000, 4_000_000):
            write_rows(rows, count)
            print(f"peak memory at {count:>9,} rows: {peak_mb([cli, 'batch', rows]):.1f} MB")
    if os.path.exists(bench):
        result = subprocess.run(
            [bench, "--benchmark_filter=BM_Batch/0|BM_ProcedureRows|BM_BatchMalformed",
             "--benchmark_format=json"], capture_output=True, text=True, check=True)
        figures = {b["name"].split("/")[0] + ("/0" if b["name"].startswith("BM_Batch/") else ""): b
                   for b in json.loads(result.stdout)["benchmarks"]}
        batch = figures["BM_Batch/0"]["real_time"]
        alone = figures["BM_ProcedureRows"]["real_time"]
        malformed = figures["BM_BatchMalformed"]["bytes_per_second"] / 1e6
        print(f"BM_Batch {batch:.0f} ms / BM_ProcedureRows {alone:.0f} ms = {batch / alone:.2f}")
        print(f"BM_BatchMalformed {malformed:.1f} MB/s")


if __name__ == "__main__":
    main()
