#!/usr/bin/env python3
"""Writes every report of the check set (check_reports.py's) through the command-line tool and checks what
a reader of the printed page sees, on the document model: formulas typeset (no ^, _ or * in any text, a
symbol's Chinese index a lowered run).

check_layout.py TUNNELCALC-CLI OUTPUT-FOLDER"""
import os
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_reports import PROJECT, REPORTS, W  # noqa: E402


def paragraphs(root):
    """Each paragraph's text, its runs joined, a lowered or raised run's text in braces."""
    for p in root.iter(W + "p"):
        text = ""
        for r in p.iter(W + "r"):
            raised = r.find(f"{W}rPr/{W}vertAlign") is not None
            run = "".join(t.text or "" for t in r.iter(W + "t"))
            text += "{" + run + "}" if raised and run else run
        yield text


# A one-letter symbol with a Chinese index on the line (Q周1 rather than Q with 周1 lowered).
FLAT_SYMBOL = re.compile(r"(?<![A-Za-z{])[A-Za-z][\u4e00-\u9fff]")


def text_faults(package):
    faults = []
    for part in package.namelist():
        if part.startswith("word/") and part.endswith(".xml") and part.split("/")[-1].startswith(
                ("document", "header", "footer")):
            for text in paragraphs(ET.fromstring(package.read(part))):
                if any(c in text for c in "^_*"):
                    faults.append(f"{part}: formula typed as text: {text[:80]}")
                if FLAT_SYMBOL.search(text):
                    faults.append(f"{part}: a symbol's index not lowered: {FLAT_SYMBOL.search(text).group()}")
    return faults


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cli, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    failures = []
    for name, (args, _, _) in REPORTS.items():
        path = os.path.join(out, name + "-layout.docx")
        run = subprocess.run([cli] + args + ["--report", path] + PROJECT, capture_output=True)
        if run.returncode != 0:
            failures.append(f"{name}: the tool failed: {run.stderr.decode()}")
            continue
        with zipfile.ZipFile(path) as package:
            failures += [f"{name} {fault}" for fault in text_faults(package)]
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
