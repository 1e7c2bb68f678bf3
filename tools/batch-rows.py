#!/usr/bin/env python3
"""Random batch inputs for comparing two builds of densimo-cli batch byte for
byte: rows over every table's range and beyond, corrections per row, volumes,
texts that are no value, full-width figures and unit marks.
Usage: batch-rows.py KIND ROWS SEED > file.csv
KIND: reading, reading-volume, reading-corrections, density15-volume."""
import random
import sys

kind, rows, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
TABLES = ["1A", "1B", "1D", "1b", "１Ｄ", "1A (原油)", "1X", ""]
FULL = str.maketrans("0123456789.-", "０１２３４５６７８９．－")


def number(low, high, decimals):
    value = rng.uniform(low, high)
    text = f"{value:.{decimals}f}"
    roll = rng.random()
    if roll < 0.02:
        return text.translate(FULL)
    if roll < 0.04:
        return rng.choice(["", "abc", text + "x", text.replace(".", ","), " " + text + " "])
    return text


def reading():
    return number(0.15, 1.25, rng.choice([3, 4, 4, 4, 5]))


def temperature():
    t = number(-25, 155, rng.choice([0, 1, 1, 2]))
    return t + rng.choice(["", "", "", " ℃", "°C"]) if rng.random() < 0.05 else t


def correction(limit, decimals):
    if rng.random() < 0.5:
        return ""
    return number(-limit * 1.1, limit * 1.1, decimals)


head = {
    "reading": "table,reading,temperature",
    "reading-volume": "table,reading,temperature,volume",
    "reading-corrections": "table,reading,temperature,thermometer_correction,"
                           "meniscus_correction,scale_correction,hydrometer_temperature,volume",
    "density15-volume": "table,density15,temperature,thermometer_correction,volume",
}[kind]
out = [head]
for _ in range(rows):
    cells = [rng.choice(TABLES) if rng.random() < 0.05 else rng.choice(TABLES[:3])]
    if kind == "density15-volume":
        cells += [number(0.55, 1.25, rng.choice([3, 4, 5, 6])), temperature(), correction(5, 2)]
    else:
        cells += [reading(), temperature()]
    if kind == "reading-corrections":
        cells += [correction(5, 2), correction(0.01, 4), correction(0.01, 4),
                  rng.choice(["", "", "15", "20", "25"])]
    if kind != "reading":
        cells.append(rng.choice([number(0, 100000, rng.choice([0, 1, 3])), "10,000", "-5", "1e4"]))
    out.append(",".join(cells))
sys.stdout.write("\n".join(out) + "\n")
