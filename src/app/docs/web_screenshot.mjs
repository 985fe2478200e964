// docs/web-page1.png: page 1 over the field as headless Chromium shows the page, in an
// 800x600 window (the Screen at twice 320x240, letterboxed on black).
//
// usage: node web_screenshot.mjs SITE_DIR NPM_DIR OUTPUT.png NOISE FRAMES

import { launchChromium, openPage, startServer } from '../../../tests/platform/web/browser_support.mjs';

const [siteDir, npmDir, output, noise, frames] = process.argv.slice(2);
const server = await startServer(siteDir);
const chromium = await launchChromium(npmDir);
try {
  const page = await openPage(chromium.browser, `${server.url}?frames=${frames}&noise=${noise}`);
  await page.setViewport({ width: 800, height: 600 });
  await page.waitForFunction(() => window.vuvadeva.done);
  await page.screenshot({ path: output, type: 'png' });
} finally {
  await chromium.close();
  server.stop();
}
