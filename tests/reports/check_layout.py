#!/usr/bin/env python3
"""Writes every report of the check set (check_reports.py's) through the command-line tool and checks what
a reader of the printed page sees, on the document model: formulas typeset (no ^, _ or * in any text, a
symbol's Chinese index a lowered run), and the layout rules that keep a page readable wherever it breaks:
no heading, lead-in or caption as the last line of a page (each keeps with what follows it), a table's note
kept with the table, no table row split or left alone on a page (every row kept whole, a short table as one
block, a long one with three rows on either side of a break), a picture kept with its caption.

check_layout.py TUNNELCALC-CLI OUTPUT-FOLDER"""
import os
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_reports import REPORTS, W, write_report  # noqa: E402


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


OFF = {"0", "false", "off"}


def flag(properties, name):
    element = properties.find(W + name) if properties is not None else None
    return None if element is None else element.get(W + "val") not in OFF


class Styles:
    """Paragraph properties as the styles give them, through their basedOn chains."""

    def __init__(self, package):
        self.styles = {}
        if "word/styles.xml" in package.namelist():
            for style in ET.fromstring(package.read("word/styles.xml")).iter(W + "style"):
                self.styles[style.get(W + "styleId")] = style

    def flag(self, style_id, name, depth=0):
        style = self.styles.get(style_id)
        if style is None or depth > 20:
            return False
        own = flag(style.find(W + "pPr"), name)
        if own is not None:
            return own
        based = style.find(W + "basedOn")
        return based is not None and self.flag(based.get(W + "val"), name, depth + 1)

    def paragraph(self, p, name):
        properties = p.find(W + "pPr")
        own = flag(properties, name)
        if own is not None:
            return own
        style = properties.find(W + "pStyle") if properties is not None else None
        return self.flag(style.get(W + "val") if style is not None else "Normal", name)


def text_of(p):
    return "".join(t.text or "" for t in p.iter(W + "t")).strip()


def has_picture(block):
    return block.tag == W + "p" and block.find(f".//{W}drawing") is not None


CAPTION = re.compile(r"^(表|图)\s*\d")


def layout_faults(package):
    styles = Styles(package)
    body = ET.fromstring(package.read("word/document.xml")).find(W + "body")
    blocks = [b for b in body if b.tag in (W + "p", W + "tbl")]
    faults = []

    def keeps(p):
        return styles.paragraph(p, "keepNext")

    for i, block in enumerate(blocks):
        following = blocks[i + 1] if i + 1 < len(blocks) else None
        if block.tag == W + "tbl":
            rows = block.findall(W + "tr")
            name = text_of(blocks[i - 1]) if i else ""
            noted = following is not None and following.tag == W + "p" and text_of(following).startswith("注")
            split = [k + 1 for k, row in enumerate(rows) if not flag(row.find(W + "trPr"), "cantSplit")]
            # A short table moves as one block; a long one keeps three rows on either side of a break.
            n = len(rows)
            kept = [k for k in range(n - 1) if n <= 8 or k < 3 or k >= n - 3] + ([n - 1] if noted else [])
            loose = [k + 1 for k in kept if not all(keeps(p) for p in rows[k].iter(W + "p"))]
            if split:
                faults.append(f"table after '{name[:20]}': rows {split} may split over two pages")
            if loose:
                faults.append(f"table after '{name[:20]}': rows {loose} are not kept with the next row"
                              + (" or the note" if noted else ""))
            continue
        text = text_of(block)
        if not text and not has_picture(block) or following is None:
            continue
        heading = styles.paragraph(block, "outlineLvl")
        # A lead-in ends with a colon, or introduces the table or picture whose caption follows it.
        introduced = following.tag == W + "p" and CAPTION.match(text_of(following)) and i + 2 < len(blocks) and (
            blocks[i + 2].tag == W + "tbl" or has_picture(blocks[i + 2]))
        leads = text.endswith(("：", ":")) or introduced and not CAPTION.match(text) and not has_picture(block)
        caption_above = CAPTION.match(text) and (following.tag == W + "tbl" or has_picture(following))
        picture_above_caption = has_picture(block) and CAPTION.match(text_of(following))
        if (heading or leads or caption_above or picture_above_caption) and not keeps(block):
            faults.append(f"'{text[:30] or '(picture)'}' is not kept with what follows it")
    return faults


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cli, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    failures = []
    for name, (args, _, _) in REPORTS.items():
        path = os.path.join(out, name + "-layout.docx")
        if failure := write_report(cli, args, path):
            failures.append(f"{name}: {failure}")
            continue
        with zipfile.ZipFile(path) as package:
            failures += [f"{name} {fault}" for fault in text_faults(package)]
            failures += [f"{name}: {fault}" for fault in layout_faults(package)]
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
