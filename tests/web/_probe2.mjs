import { launchChromium, PHONE_LANDSCAPE } from './browser.mjs';
import { startServer } from './static-server.mjs';
const { server, url } = await startServer('/tmp/webdev/src/build/web');
const browser = await launchChromium();
for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext(PHONE_LANDSCAPE);
  const page = await context.newPage();
  await page.addInitScript(() => { window.__marks = {}; const o = Object.getOwnPropertyDescriptor; 
    let M; Object.defineProperty(window, 'Module', { configurable: true, get: () => M, set: (v) => { M = v; v.preRun = [() => __marks.preRun = performance.now()]; v.onRuntimeInitialized = () => __marks.runtime = performance.now(); } }); });
  await page.goto(url);
  await page.waitForFunction(() => window.garage && garage.ready);
  console.log(await page.evaluate(() => ({ marks: __marks, first: garage.firstFrameMs,
    res: performance.getEntriesByType('resource').map(r => [r.name.split('/').pop(), Math.round(r.startTime), Math.round(r.responseEnd)]),
    dcl: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd })));
  await context.close();
}
await browser.close(); server.close();
