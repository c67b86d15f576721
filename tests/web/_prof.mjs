import { launchChromium, PHONE_LANDSCAPE } from './browser.mjs';
import { startServer } from './static-server.mjs';
const { server, url } = await startServer('/tmp/webdev/src/build/web-prof-page');
const browser = await launchChromium();
for (let run = 0; run < 3; ++run) {
const context = await browser.newContext(PHONE_LANDSCAPE);
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
await cdp.send('Profiler.start');
await page.goto(url);
await page.waitForFunction(() => window.garage && garage.ready);
const { profile } = await cdp.send('Profiler.stop');
console.log('first', await page.evaluate(() => garage.firstFrameMs));
// self time per function
const self = new Map(); const byId = new Map(profile.nodes.map(n => [n.id, n]));
const dt = profile.timeDeltas; const total = {};
profile.samples.forEach((id, i) => { const n = byId.get(id); const k = n.callFrame.functionName || '(anon)'; self.set(k, (self.get(k) || 0) + (dt[i] || 0)); });
console.log([...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([k, v]) => `${(v / 1000).toFixed(1)}ms ${k}`).join('\n'));
// inclusive for some
const parent = new Map(); for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
const incl = new Map();
profile.samples.forEach((id, i) => { const seen = new Set(); let cur = id; while (cur) { const k = byId.get(cur).callFrame.functionName; if (!seen.has(k)) { seen.add(k); incl.set(k, (incl.get(k) || 0) + (dt[i] || 0)); } cur = parent.get(cur); } });
console.log('---inclusive');
console.log([...incl.entries()].sort((a, b) => b[1] - a[1]).slice(0, 0).map(([k, v]) => `${(v / 1000).toFixed(1)}ms ${k}`).join('\n'));
await context.close(); }
await browser.close(); server.close();
