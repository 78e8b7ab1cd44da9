#!/usr/bin/env python3
"""Writes the one self-contained page: the page template with the compiled program inlined.

    make_page.py page.html tumbrix.js tumbrix.html
"""
import sys

MARK = "<!-- the program -->"


def main(template_path, program_path, page_path):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    with open(program_path, encoding="utf-8") as f:
        program = f.read()
    if template.count(MARK) != 1:
        sys.exit(f"{template_path}: needs the line {MARK!r} exactly once")
    # A script element ends at the first "</script" in it, wherever that stands.
    program = program.replace("</script", "<\\/script")
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(template.replace(MARK, "<script>\n" + program + "\n</script>"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: make_page.py page.html tumbrix.js tumbrix.html")
    main(*sys.argv[1:])
