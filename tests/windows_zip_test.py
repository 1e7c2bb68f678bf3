#!/usr/bin/env python3
"""The zip for Windows as a clerk opens it: the readme is UTF-8 with a BOM and
CRLF line ends, carries this version and release date (its newest history
entry too), has no placeholder left, and its 収録ファイル section names
exactly the files the zip holds.
Usage: windows_zip_test.py DENSIMO_EXE DENSIMO_CLI_EXE VERSION RELEASE_DATE SOURCE_DIR"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

window, cli, version, date, root = sys.argv[1:6]
README = "はじめにお読みください.txt"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def section(lines, heading):
    """The lines below '■ heading' up to the next blank line."""
    start = lines.index("■ " + heading) + 1
    end = lines.index("", start) if "" in lines[start:] else len(lines)
    return lines[start:end]


with tempfile.TemporaryDirectory() as out:
    made = subprocess.run([os.path.join(root, "tools", "windows-zip.sh"), window, cli, version, out],
                          check=True, capture_output=True, text=True).stdout.split()[-1]
    with zipfile.ZipFile(made) as archive:
        folder = "densimo-%s-windows-x86_64/" % version
        names = archive.namelist()
        check(all(n.startswith(folder) for n in names), "everything in one folder: %s" % names)
        held = sorted(n[len(folder):] for n in names if n != folder)
        raw = archive.read(folder + README)

check(raw.startswith(b"\xef\xbb\xbf"), "the readme has no BOM")
check(b"\r\n" in raw and not re.search(rb"[^\r]\n", raw), "the readme's lines do not all end in CRLF")
text = raw[3:].decode("utf-8")
check(not re.search(r"@[A-Z_]+@", text), "a placeholder is left")
lines = text.split("\r\n")
check(lines[0] == "Densimo（デンシモ）Version %s（%s）" % (version, date), "title: " + lines[0])
history = section(lines, "更新履歴")
check(history and history[0] == "%s  Version %s" % (date, version),
      "the newest history entry is not this release: %s" % history[:1])
listed = sorted(line.split()[0] for line in section(lines, "収録ファイル"))
check(listed == held, "収録ファイル lists %s, the zip holds %s" % (listed, held))
for heading in ("動作環境", "連絡先", "免責事項"):
    check(section(lines, heading), "no " + heading)
check("1903" in "".join(section(lines, "動作環境")), "動作環境 without Windows 10 1903")

if failures:
    sys.exit("FAILED: " + "; ".join(failures))
print("the zip holds %d files, all listed in its readme" % len(held))
