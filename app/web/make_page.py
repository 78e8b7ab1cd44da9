#!/usr/bin/env python3
"""Writes the one self-contained page: the page template with the compiled program inlined.

    make_page.py page.html tumbrix.js tumbrix.html
"""
import re
import sys

MARK = "<!-- the program -->"


def without_notes(page):
    """The page as the browser needs it: its comments, which are for its readers, and the
    indentation of its lines left out; the program's mark stays."""
    page = re.sub(r"<!--(?!" + re.escape(MARK[4:-3]) + r"-->).*?-->\n?", "", page, flags=re.S)
    page = re.sub(r"<style>.*?</style>", lambda style: re.sub(r"/\*.*?\*/\n?", "", style[0], flags=re.S),
                  page, flags=re.S)
    lines = (line.strip() for line in page.split("\n"))
    return "\n".join(line for line in lines if line and not line.startswith("//")) + "\n"


def main(template_path, program_path, page_path):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    with open(program_path, encoding="utf-8") as f:
        program = f.read()
    if template.count(MARK) != 1:
        sys.exit(f"{template_path}: needs the line {MARK!r} exactly once")
    template = without_notes(template)
    # A script element ends at the first "</script" in it, wherever that stands.
    program = program.replace("</script", "<\\/script")
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(template.replace(MARK, "<script>\n" + program + "\n</script>"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_page.py page.html tumbrix.js tumbrix.html")
    main(*sys.argv[1:])
