// Takes the README's picture of the page: a few scripted moves at the pinned start second.
//   TUMBRIX_PAGE=build-web/tumbrix.html node tests/web/page_screenshot.mjs [docs/web.png]
import { launchBrowser, openGame, typeInPage } from "./harness.mjs";

const out = process.argv[2] ?? "docs/web.png";
const browser = await launchBrowser();
try {
  const { page } = await openGame(browser);
  await page.setViewport({ width: 640, height: 900, deviceScaleFactor: 1 });
  await typeInPage(page, "Left Left Left Down Down Right Right Right Down Up Right Right Down Left Up");
  await page.screenshot({ path: out });
  console.log(`page_screenshot: ${out}`);
} finally {
  await browser.close();
}
