// The game's picture as the engine painted it, read the same way in every engine: where the
// canvas is in device pixels, a screenshot of the viewport cut to that box, and ImageMagick's
// count of the pixels two pictures differ in.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

// Runs in the page: the canvas's box in device pixels of the viewport.
export function canvasBox() {
  const box = document.getElementById("canvas").getBoundingClientRect();
  const ratio = window.devicePixelRatio;
  return { x: box.x * ratio, y: box.y * ratio, width: box.width * ratio, height: box.height * ratio, ratio };
}

// Cuts `box` (device pixels, rounded to the nearest whole) out of the viewport picture `shot`.
export async function cropTo(shot, box, file) {
  const [x, y, width, height] = [box.x, box.y, box.width, box.height].map(Math.round);
  await run("convert", [shot, "-crop", `${width}x${height}+${x}+${y}`, "+repage", `PNG24:${file}`]);
  return file;
}

// The pictures' sizes, then the count of differing pixels.
export async function pixelDifference(a, b) {
  const size = async (file) => (await run("identify", ["-format", "%wx%h", file])).stdout;
  const [sizeA, sizeB] = [await size(a), await size(b)];
  if (sizeA !== sizeB) return `sizes differ: ${sizeA} and ${sizeB}`;
  try {
    await run("compare", ["-metric", "AE", a, b, "null:"]);
    return 0;
  } catch (error) {
    // compare exits 1 when the pictures differ and prints the count on stderr.
    const count = Number.parseInt(error.stderr, 10);
    if (error.code === 1 && Number.isFinite(count)) return count;
    throw error;
  }
}
