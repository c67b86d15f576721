import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS } from './browser.mjs';
for (const extra of [[], ['--disable-gpu']]) {
  const b = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: [...CHROMIUM_ARGS, ...extra] });
  const p = await (await b.newContext()).newPage();
  await p.setContent('<canvas id=c></canvas>');
  console.log(extra, await p.evaluate(() => { const g = document.getElementById('c').getContext('webgl'); if (!g) return 'no webgl'; const d = g.getExtension('WEBGL_debug_renderer_info'); return d ? g.getParameter(d.UNMASKED_RENDERER_WEBGL) : g.getParameter(g.RENDERER); }));
  await b.close();
}
const b = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-first-run','--disable-background-networking'] });
const p = await (await b.newContext()).newPage(); await p.setContent('<canvas id=c></canvas>');
console.log('no angle flags', await p.evaluate(() => !!document.getElementById('c').getContext('webgl')));
await b.close();
