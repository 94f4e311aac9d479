#!/usr/bin/env python3
"""Writes every calculator's report through the command-line tool (the worked examples and the cases with
their own conclusions), then checks each as Word, python-docx and LibreOffice would read it: element order
by the WordprocessingML schema, python-docx opening it with its pictures, LibreOffice converting it with no
placeholder left. Exit 77 (skipped) when python-docx or LibreOffice is missing.

check_reports.py TUNNELCALC-CLI OUTPUT-FOLDER"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
WP = "{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}"
PIC = "{http://schemas.openxmlformats.org/drawingml/2006/picture}"

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
with open(os.path.join(DATA, "cli", "blasting_example.args"), encoding="utf-8") as args:
    BLASTING = args.read().splitlines()
VIBRATION = ["vibration", "编辑框5_炸药总量=100", "编辑框5_距离R=50", "编辑框5_系数K=200", "编辑框5_衰减系数=1.5",
             "组合框5=6"]
VENTILATION = ["ventilation", "编辑框1_隧道开挖面积=100", "编辑框1_隧道开挖进尺=3", "编辑框1_隧道最大作业人数=50",
               "编辑框1_隧道通风长度=1000", "编辑框3_挖机数量=1", "编辑框3_装载机数量=1", "编辑框3_自卸车重载数=2",
               "编辑框3_自卸空载数=2"]
# The example fan of the ventilation window's library, as its file holds it.
FANS = ["--fans", os.path.join(DATA, "reports", "tof-fans.csv")]
PERIOD = ["period", "组合框1_围岩等级0=1", "编辑框1_各类围岩长度0=100", "编辑框1_每循环进尺0=2", "编辑框1_每循环用时0=8",
          "组合框1_围岩等级1=0", "编辑框1_各类围岩长度1=100", "编辑框1_每循环进尺1=2.5", "编辑框1_每循环用时1=7",
          "组合框1_围岩等级2=5", "编辑框1_各类围岩长度2=850", "编辑框1_每循环进尺2=1.2", "编辑框1_每循环用时2=10"]

RECORDS = os.path.join(DATA, "reports", "zdgl-records.csv")
SITE_LAW = ["sitelaw", RECORDS, "--distance", "50", "--charge", "20"]

# name: (arguments, a text the report must show, pictures in it)
REPORTS = {
    "bpo": (BLASTING, "不满足：炮眼布置：断面面积与轮廓面积相差18.3%", 6),
    "yinx": (VIBRATION, "爆破振动满足安全要求", 0),
    "tof": (VENTILATION + FANS, "拟选风机示例风机（高速）验算满足", 1),
    "tof-3000": ([a.replace("=1000", "=3000") for a in VENTILATION] + FANS, "须另选在风量4030m³/min时全压不低于7290Pa的风机", 1),
    "gqi": (PERIOD, "各项合计为各段保留两位小数后的结果之和", 1),
    "bpo-150": (BLASTING[:1] + ["编辑框1_断面面积=150"] + BLASTING[2:], "炮眼数量（个）及装药量（kg）", 6),
    "gqi-2500": ([a.replace("长度2=850", "长度2=2500") for a in PERIOD], "隧道计算总长度2700m", 1),
    "bpo-limit": (BLASTING[:1] + ["编辑框1_断面面积=10"] + BLASTING[2:], "不满足：辅助眼装药量Q辅=-15kg", 6),
    "bpo-undrawable": (BLASTING[:3] + ["编辑框1_开挖面外弧长=8"] + BLASTING[4:], "未能绘制炮眼布置图", 1),
    "yinx-missing": (VIBRATION[:2] + VIBRATION[3:], "爆破参数未填写完整（未填写：爆源距离R）", 0),
    "gqi-invalid": ([a for a in PERIOD if a != "编辑框1_每循环进尺1=2.5"], "第2段（Ⅲ级围岩）的段长", 1),
    "zdgl": (SITE_LAW, "根据12组参与回归的监测数据", 1),
}

# Child order of the property elements the engine and the templates write (ECMA-376 part 1, sequences).
ORDER = {
    "pPr": "pStyle keepNext keepLines pageBreakBefore framePr widowControl numPr suppressLineNumbers pBdr shd tabs "
           "suppressAutoHyphens kinsoku wordWrap overflowPunct topLinePunct autoSpaceDE autoSpaceDN bidi "
           "adjustRightInd snapToGrid spacing ind contextualSpacing mirrorIndents suppressOverlap jc textDirection "
           "textAlignment textboxTightWrap outlineLvl divId cnfStyle rPr sectPr pPrChange",
    "rPr": "rStyle rFonts b bCs i iCs caps smallCaps strike dstrike outline shadow emboss imprint noProof "
           "snapToGrid vanish webHidden color spacing w kern position sz szCs highlight u effect bdr shd fitText "
           "vertAlign rtl cs em lang eastAsianLayout specVanish oMath",
    "tblPr": "tblStyle tblpPr tblOverlap bidiVisual tblStyleRowBandSize tblStyleColBandSize tblW jc tblCellSpacing "
             "tblInd tblBorders shd tblLayout tblCellMar tblLook tblCaption tblDescription",
    "tcPr": "cnfStyle tcW gridSpan hMerge vMerge tcBorders shd noWrap tcMar textDirection tcFitText vAlign hideMark",
    "sectPr": "headerReference|footerReference footnotePr endnotePr type pgSz pgMar paperSrc pgBorders lnNumType "
              "pgNumType cols formProt vAlign noEndnote titlePg textDirection bidi rtlGutter docGrid "
              "printerSettings",
}
FIRST = {"p": "pPr", "r": "rPr", "tbl": "tblPr", "tc": "tcPr", "tr": "trPr"}
INLINE = [WP + "extent", WP + "effectExtent", WP + "docPr", WP + "cNvGraphicFramePr",
          "{http://schemas.openxmlformats.org/drawingml/2006/main}graphic"]


def rank(parent):
    ranks = {}
    for i, names in enumerate(ORDER[parent].split()):
        for name in names.split("|"):
            ranks[W + name] = i
    return ranks


RANKS = {W + parent: rank(parent) for parent in ORDER}


def order_faults(xml):
    faults = []
    for element in ET.fromstring(xml).iter():
        children = list(element)
        names = [c.tag for c in children]
        if element.tag in RANKS:
            ranks = RANKS[element.tag]
            known = [ranks[n] for n in names if n in ranks]
            unknown = [n for n in names if n not in ranks]
            if known != sorted(known) or unknown:
                faults.append(f"{element.tag[len(W):]}: {[n.split('}')[1] for n in names]}")
        local = element.tag[len(W):] if element.tag.startswith(W) else None
        if local in FIRST:
            first = W + FIRST[local]
            if first in names and names.index(first) != 0:
                faults.append(f"{local}: {FIRST[local]} is not first")
        if local == "tbl" and names[:2] != [W + "tblPr", W + "tblGrid"]:
            faults.append("tbl: tblPr and tblGrid do not come first")
        if element.tag == WP + "inline":
            at = [INLINE.index(n) for n in names if n in INLINE]
            if at != sorted(at) or len(at) != len(names):
                faults.append(f"inline: {names}")
    return faults


# The example project of every report's title block and sign-off table, so that the pages show them filled
# (and do not change with the day they are made on).
PROJECT = ["--project", "工程名称=沪昆高速公路某段改扩建工程", "--project", "隧道名称=大岭隧道",
           "--project", "起止里程=K12+300～K13+450", "--project", "施工部位=进口上台阶",
           "--project", "施工工区=进口工区", "--project", "通风阶段=独头掘进 0～1500 m",
           "--project", "编制单位=某某隧道工程有限公司",
           "--project", "文件编号=DL-SG-JS-017", "--project", "版本=B", "--project", "计算=张三", "--project", "复核=李四",
           "--project", "审核=王五", "--project", "计算日期=2026年11月28日"]


def write_report(cli, args, path):
    """One report of the set through the tool, with the example project; what went wrong, if anything."""
    run = subprocess.run([cli] + args + ["--report", path] + PROJECT, capture_output=True)
    return f"the tool failed: {run.stderr.decode()}" if run.returncode != 0 else None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cli, out = sys.argv[1], os.path.abspath(sys.argv[2])
    try:
        import docx
    except ImportError:
        print("python3-docx is not installed")
        sys.exit(77)
    if not shutil.which("soffice") or not shutil.which("pdftotext"):
        print("LibreOffice or pdftotext is not installed")
        sys.exit(77)
    os.makedirs(out, exist_ok=True)
    failures = []
    files = {}
    for name, (args, shown, pictures) in REPORTS.items():
        path = os.path.join(out, name + ".docx")
        if failure := write_report(cli, args, path):
            failures.append(f"{name}: {failure}")
            continue
        files[name] = path
        with zipfile.ZipFile(path) as package:
            if package.testzip() is not None:
                failures.append(f"{name}: a damaged zip entry")
            for part in package.namelist():
                if part.endswith(".xml") and part.startswith("word/"):
                    failures += [f"{name} {part}: {f}" for f in order_faults(package.read(part))]
        document = docx.Document(path)
        if len(document.inline_shapes) != pictures:
            failures.append(f"{name}: python-docx finds {len(document.inline_shapes)} pictures, not {pictures}")
    profile = tempfile.mkdtemp(prefix="tc-reports-")
    try:
        subprocess.run(["timeout", "600", "soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                        "--convert-to", "pdf", "--outdir", out] + list(files.values()),
                       capture_output=True, check=False)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    for name, path in files.items():
        pdf = path[:-len(".docx")] + ".pdf"
        if not os.path.exists(pdf):
            failures.append(f"{name}: LibreOffice did not convert it")
            continue
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.decode()
        flat = "".join(text.split())
        for left in ("编辑框", "组合框", "计算书_", "〔"):
            if left in flat:
                failures.append(f"{name}: '{left}' is left in the PDF")
        if "".join(REPORTS[name][1].split()) not in flat:
            failures.append(f"{name}: the PDF does not show '{REPORTS[name][1]}'")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
