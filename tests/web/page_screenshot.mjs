// Takes the README's pictures of the page: a few scripted moves at the pinned start second, in a
// desktop's window or, with --phone, on a phone's screen (360 x 640 at device scale 2, touch).
//   TUMBRIX_PAGE=build-web/tumbrix.html node tests/web/page_screenshot.mjs [docs/web.png]
//   TUMBRIX_PAGE=build-web/tumbrix.html node tests/web/page_screenshot.mjs --phone [docs/phone.png]
import { launchEngine } from "./drivers/index.mjs";
import { openGame, typeInPage } from "./harness.mjs";

const phone = process.argv[2] === "--phone";
const out = process.argv[phone ? 3 : 2] ?? (phone ? "docs/phone.png" : "docs/web.png");
const engine = await launchEngine("chromium");
try {
  const tab = await openGame(engine, { viewport: phone ? { width: 360, height: 640, ratio: 2, touch: true }
    : { width: 640, height: 900, ratio: 1 } });
  // A frame after each key, as the desktop game draws between keys: a row cleared by one drop
  // is gone before the next piece falls.
  for (const key of "Left Left Left Down Down Right Right Right Down Up Right Right Down Left Up".split(" ")) {
    await typeInPage(tab, key);
  }
  await tab.page.screenshot({ path: out });
  console.log(`page_screenshot: ${out}`);
} finally {
  await engine.close();
}
