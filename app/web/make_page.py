#!/usr/bin/env python3
"""Writes the page: the page template with its style sheet, its scripts and the program's script
inlined, the program's wasm beside it, and the same wasm as a script for the page opened from
disk, where no engine lets a page fetch a file beside it but every engine runs a script from
there.

    make_page.py page.html tumbrix.js tumbrix.html shared_values.h
        (reads tumbrix.wasm beside tumbrix.js; writes tumbrix.wasm, tumbrix.wasm.js, the scripts
        loaded after the first frame, tumbrix-later.js, and the page in one file,
        tumbrix-one-file.html, beside tumbrix.html)

The page names its style sheet and scripts as files beside it (<link rel="stylesheet"
href="page.css">, <script src="touch.js"></script>); scripts on lines next to each other become
one script element, in their order. "shared_values.js" is made here from game/shared_values.h:
the values the page's scripts use, as JavaScript constants of the same names.
"""
import base64
import json
import os
import re
import subprocess
import sys

MARK = "<!-- the program -->"
# Scripts the first frame does not need, named on one line of the page:
# <!-- after the first frame: field.js sound.js -->. They go together, tersed, into LATER beside
# the page, which the page loads once its first frame is out (and the page in one file holds).
AFTER_FIRST_FRAME = re.compile(r"<!-- after the first frame: ([\w. ]+) -->\n")
LATER = "tumbrix-later.js"
LOADER = ("firstFrameShown.then(function () { var script = document.createElement(\"script\"); "
          "script.src = \"" + LATER + "\"; document.body.appendChild(script); });\n")
SCRIPTS = re.compile(r'(?:<script src="([\w.]+)"></script>\n)+')
STYLE = re.compile(r'<link rel="stylesheet" href="([\w.]+)">\n')
SHARED = "shared_values.js"


def shared_values(header_path, scripts):
    """The values of game/shared_values.h that the scripts name, as JavaScript constants."""
    with open(header_path, encoding="utf-8") as f:
        header = f.read()
    values = re.findall(r'^constexpr [\w ]+?\b(k\w+)(?:\[\])? = ("[^"\n]*"|-?\d+);', header, flags=re.M)
    used = [f"{name} = {value}" for name, value in values if re.search(r"\b" + name + r"\b", scripts)]
    return "var " + ", ".join(used) + ";\n" if used else ""


def put_together(template, folder, header_path):
    """The template with its style sheet and scripts, files beside it, written into it."""
    def read(name):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            return f.read()
    named = re.findall(r'<script src="([\w.]+)"></script>', template)
    scripts = "".join(read(name) for name in named if name != SHARED)
    def script(name):
        return shared_values(header_path, scripts) if name == SHARED else read(name)
    template = STYLE.sub(lambda link: "<style>\n" + read(link[1]) + "</style>\n", template)
    template = AFTER_FIRST_FRAME.sub(lambda later: "<script>\n" + LOADER + "</script>\n", template)
    return SCRIPTS.sub(lambda group: "<script>\n" + "".join(
        script(name) for name in re.findall(r'src="([\w.]+)"', group[0])) + "</script>\n", template)


def tight_style(style):
    """A style element without its comments, and without the spaces around its punctuation
    (none of its values is a string with those in it)."""
    style = re.sub(r"/\*.*?\*/", "", style, flags=re.S)
    return re.sub(r"\s*([{};,>]|:(?![\w-]+[\s,{]))\s*", r"\1", style).replace(";}", "}")


def without_notes(page):
    """The page as the browser needs it: its comments, which are for its readers, and the
    indentation of its lines left out; the program's mark stays."""
    page = re.sub(r"<!--(?!" + re.escape(MARK[4:-3]) + r"-->).*?-->\n?", "", page, flags=re.S)
    page = re.sub(r"<style>.*?</style>", lambda style: tight_style(style[0]), page, flags=re.S)
    lines = (line.strip() for line in page.split("\n"))
    return "\n".join(line for line in lines if line and not line.startswith("//")) + "\n"


# Terser (Debian's node-terser) in node: the program's script, then each of the page's, of a JSON
# list in, compressed and with their local names made short, out; the names the page's scripts
# share (their top-level ones) stay.
TERSE = """
const terser = require("terser");
let input = "";
process.stdin.on("data", (chunk) => { input += chunk; });
process.stdin.on("end", async () => {
  const out = [];
  const [program, ...scripts] = JSON.parse(input);
  // The program's runtime shares only Module with the page: the rest of its top level is its
  // own, its names made short and what nothing calls (the glue for files, errno, XHR) left out.
  out.push((await terser.minify(program, { ecma: 2017, toplevel: true,
    compress: { passes: 3, top_retain: ["Module"] },
    mangle: { reserved: ["Module"] } })).code);
  for (const code of scripts) {
    out.push((await terser.minify(code, { ecma: 2017, compress: { passes: 2 }, mangle: true })).code);
  }
  process.stdout.write(JSON.stringify(out));
});
"""


def tersed(scripts):
    """The scripts, smaller: some 25 % of the program's runtime and of the page's own scripts."""
    environment = dict(os.environ, NODE_PATH=os.pathsep.join(
        filter(None, [os.environ.get("NODE_PATH"), "/usr/share/nodejs"])))
    done = subprocess.run(["node", "-e", TERSE], input=json.dumps(scripts), capture_output=True, text=True,
                          env=environment)
    if done.returncode != 0:
        sys.exit("make_page.py: terser failed (is node-terser installed?)\n" + done.stderr)
    return json.loads(done.stdout)


def later_scripts(template, folder):
    """The scripts the page loads after its first frame, one after the other."""
    named = AFTER_FIRST_FRAME.search(template)
    text = ""
    for name in named[1].split() if named else []:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text += f.read()
    return text


def main(template_path, program_path, page_path, header_path):
    with open(template_path, encoding="utf-8") as f:
        template = f.read()
    later = later_scripts(template, os.path.dirname(template_path))
    template = put_together(template, os.path.dirname(template_path), header_path)
    with open(program_path, encoding="utf-8") as f:
        program = f.read()
    if template.count(MARK) != 1:
        sys.exit(f"{template_path}: needs the line {MARK!r} exactly once")
    template = without_notes(template)
    opening = "<script>"
    parts = template.split(opening)
    bodies = [part.split("</script>", 1) for part in parts[1:]]
    small = tersed([program] + [body for body, _ in bodies] + [later])
    program, later = small[0], small.pop()
    loader = next((tersed_body for (body, _), tersed_body in zip(bodies, small[1:]) if body.strip() == LOADER.strip()), None)
    template = parts[0] + "".join(opening + body + "</script>" + rest for body, (_, rest) in zip(small[1:], bodies))
    # A script element ends at the first "</script" in it, wherever that stands.
    program = program.replace("</script", "<\\/script")
    with open(page_path, "w", encoding="utf-8") as f:
        f.write(template.replace(MARK, "<script>\n" + program + "\n</script>"))
    wasm = os.path.splitext(program_path)[0] + ".wasm"
    beside = os.path.join(os.path.dirname(page_path), "tumbrix.wasm")
    # Binaryen's optimiser once more over the linked program: what the link's own pass left
    # (some 200 bytes).
    done = subprocess.run(["wasm-opt", "-Oz", wasm, "-o", beside], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("make_page.py: wasm-opt failed (is binaryen installed?)\n" + done.stderr)
    with open(beside, "rb") as f:
        encoded = base64.b64encode(f.read()).decode("ascii")
    carrier = 'tumbrixWasm = "' + encoded + '";\n'
    with open(beside + ".js", "w", encoding="utf-8") as f:
        f.write(carrier)
    with open(os.path.join(os.path.dirname(page_path), LATER), "w", encoding="utf-8") as f:
        f.write(later)
    # The page in one file, to pass around: the wasm's script inlined before the page's first,
    # the later scripts in place of their loader.
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    if loader is not None:
        page = page.replace("<script>" + loader + "</script>", "<script>" + later.replace("</script", "<\\/script") + "</script>")
    with open(os.path.join(os.path.dirname(page_path), "tumbrix-one-file.html"), "w", encoding="utf-8") as f:
        f.write(page.replace("<script>", "<script>" + carrier + "</script><script>", 1))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: make_page.py page.html tumbrix.js tumbrix.html shared_values.h")
    main(*sys.argv[1:])
