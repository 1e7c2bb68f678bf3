#!/usr/bin/env python3
"""A Japanese manual page, as man shows it, has no space where its source
was wrapped between two Japanese characters (roff joins lines with one).
Usage: man_japanese_test.py SOURCE.scd PAGE.1.gz"""
import os
import re
import subprocess
import sys

JAPANESE = "[\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]"

source, page = sys.argv[1], sys.argv[2]
lines = open(source, encoding="utf-8").read().split("\n")
env = dict(os.environ, MANWIDTH="2000", MANPAGER="cat", PAGER="cat", LANG="C.UTF-8")
shown = subprocess.run(["man", "-l", page], env=env, check=True, capture_output=True,
                       text=True).stdout
shown = re.sub(r".\x08", "", shown)  # overstrikes for bold and underline
wraps = 0
failures = []
for before, after in zip(lines, lines[1:]):
    after = after.strip()
    if not (re.search(JAPANESE + "$", before) and re.match(JAPANESE, after)):
        continue
    wraps += 1
    tail = re.search(JAPANESE + "{1,3}$", before).group()
    head = re.match(JAPANESE + "{1,3}", after).group()
    if tail + " " + head in shown or tail + head not in shown:
        failures.append(tail + "|" + head)
if wraps == 0:
    sys.exit("no wrapped Japanese line in " + source)
if failures:
    sys.exit("a space (or something else) where the source wrapped: " + ", ".join(failures))
print("%d wrapped lines joined without a space" % wraps)
