#!/usr/bin/env python3
"""Joins the lines of a Japanese scdoc page that were wrapped between two
Japanese characters: roff would join them with a space, which Japanese text
does not have. A line continues the one before only in the same block (the
same indentation); preformatted blocks are left as they are.
Usage: join-japanese.py < PAGE.scd > JOINED.scd"""
import re
import sys

JAPANESE = "\u3000-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef"
ENDS_JAPANESE = re.compile("[" + JAPANESE + "]$")
STARTS_JAPANESE = re.compile("[" + JAPANESE + "]")


def indent(line):
    return line[: len(line) - len(line.lstrip(" \t"))]


def main():
    out = []
    preformatted = False
    for line in sys.stdin.read().split("\n"):
        if line.lstrip().startswith("```"):
            preformatted = not preformatted
        elif (not preformatted and out and ENDS_JAPANESE.search(out[-1])
              and indent(line) == indent(out[-1])
              and STARTS_JAPANESE.match(line.lstrip(" \t"))):
            out[-1] += line.lstrip(" \t")
            continue
        out.append(line)
    sys.stdout.write("\n".join(out))


main()
