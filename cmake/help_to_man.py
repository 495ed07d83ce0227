#!/usr/bin/env python3
"""Writes a manual page (roff, section 1) from a program's --help.

usage: help_to_man.py --name NAME --summary TEXT --version V --output FILE PROGRAM

The help has the layout every program of the project prints (engine/cli):
"usage:" lines, paragraphs, then "Commands:", "Options:" and "Examples:"
sections of indented entries and an "Exit codes:" line. Each becomes the
matching section of the page; anything else is kept as a paragraph.
"""

import argparse
import re
import subprocess
import sys


def esc(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def entry(line):
    """Splits "  --opt V   text" into ("--opt V", "text") at the first gap of 2+ spaces."""
    m = re.match(r"\s*(\S.*?)(?:\s{2,}(\S.*))?$", line)
    return m.group(1), m.group(2) or ""


def convert(help_text, name, summary, version):
    lines = help_text.rstrip("\n").split("\n")
    out = [f'.TH {name.upper()} 1 "" "{name} {version}" "User Commands"',
           ".SH NAME", f"{esc(name)} \\- {esc(summary)}"]
    i = 0
    synopsis = []
    while i < len(lines) and (lines[i].startswith("usage: ") or (synopsis and lines[i].startswith("       "))):
        synopsis.append(lines[i][7:].strip())
        i += 1
    if synopsis:
        out.append(".SH SYNOPSIS")
        out.append("\n.br\n".join(esc(s) for s in synopsis))
    section = None
    out.append(".SH DESCRIPTION")
    block = []

    def flush():
        if not block:
            return
        indented = any(b.startswith(" ") for b in block)
        out.append(".PP")
        if indented:
            out.append(".nf")
        out.extend(esc(b) for b in block)
        if indented:
            out.append(".fi")
        block.clear()

    for line in lines[i:]:
        header = re.match(r"^([A-Z][A-Za-z ]+):$", line)
        if header:
            flush()
            section = header.group(1).upper()
            out.append(f".SH {section}")
            continue
        if line.startswith("Exit codes: "):
            flush()
            section = "EXIT STATUS"
            out.append(".SH EXIT STATUS")
            block.append(line[len("Exit codes: "):])
            continue
        if not line.strip():
            flush()
            continue
        if section in ("OPTIONS", "COMMANDS"):
            depth = len(line) - len(line.lstrip())
            words, text = entry(line)
            if section == "COMMANDS" and depth == 2:
                out.append(".TP\n.B " + esc(words))
            elif words.startswith("-") and (text or depth <= 6):
                if section == "COMMANDS":
                    out.append(".RS\n.TP\n.B " + esc(words) + ("\n" + esc(text) if text else "") + "\n.RE")
                else:
                    out.append(".TP\n.B " + esc(words) + ("\n" + esc(text) if text else ""))
            else:
                out.append(esc(line.strip()))
        elif section == "EXAMPLES":
            out.append(".PP\n.nf\n" + esc(line.strip()) + "\n.fi")
        else:
            block.append(line)
    flush()
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--summary", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("program")
    a = parser.parse_args()
    run = subprocess.run([a.program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0 or not run.stdout.startswith("usage: "):
        sys.exit(f"help_to_man: {a.program} --help exited {run.returncode}: {run.stderr.strip()}")
    with open(a.output, "w", encoding="utf-8") as f:
        f.write(convert(run.stdout, a.name, a.summary, a.version))


if __name__ == "__main__":
    main()
