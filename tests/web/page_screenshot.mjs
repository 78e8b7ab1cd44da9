// Takes the README's pictures of the page: a few scripted moves at the pinned start second, in a
// desktop's window or, with --phone, on a phone's screen (360 x 640 at device scale 2, touch).
//   TUMBRIX_PAGE=build-web/tumbrix.html node tests/web/page_screenshot.mjs [docs/web.png]
//   TUMBRIX_PAGE=build-web/tumbrix.html node tests/web/page_screenshot.mjs --phone [docs/phone.png]
import { launchBrowser, openGame, typeInPage } from "./harness.mjs";

const phone = process.argv[2] === "--phone";
const out = process.argv[phone ? 3 : 2] ?? (phone ? "docs/phone.png" : "docs/web.png");
const browser = await launchBrowser();
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone
    ? { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
    : { width: 640, height: 900, deviceScaleFactor: 1 });
  await openGame(browser, { context, page });
  // A frame after each key, as the desktop game draws between keys: a row cleared by one drop
  // is gone before the next piece falls.
  for (const key of "Left Left Left Down Down Right Right Right Down Up Right Right Down Left Up".split(" ")) {
    await typeInPage(page, key);
  }
  await page.screenshot({ path: out });
  console.log(`page_screenshot: ${out}`);
} finally {
  await browser.close();
}
