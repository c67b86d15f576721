// The web rows: the page's transfer size (every file once, as a server sends
// it: its .gz copy or gzip -9) and navigation to its first frame in headless Chromium on loopback
// (medians of fresh loads, the two pages taking turns), against an empty
// Emscripten page that only clears its WebGL canvas, built the same way.
//
//   node bench/web.mjs GAME_PAGE_DIR EMPTY_PAGE_DIR [LOADS]
import path from 'node:path';

import { launchChromium, PHONE_LANDSCAPE } from '../tests/web/browser.mjs';
import { waitForGame } from '../tests/web/page-tools.mjs';
import { sentBytes } from '../tests/web/page-size.mjs';
import { startServer } from '../tests/web/static-server.mjs';

const [gameDir, emptyDir] = process.argv.slice(2, 4).map((d) => path.resolve(d));
const loads = Number(process.argv[4] || 5);

const median = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};
const row = (...cells) => console.log(['ROW', ...cells].join('\t'));
const mb = (b) => `${(b / 1e6).toFixed(2)} MB`;

const gameBytes = sentBytes(gameDir), emptyBytes = sentBytes(emptyDir);
row('web page, compressed transfer', mb(gameBytes), `${mb(emptyBytes)} empty page`,
    `${(gameBytes / emptyBytes).toFixed(0)}x`, '<= 2.5 MB', gameBytes <= 2.5e6 ? 'yes' : 'NO');

const servers = await Promise.all([startServer(gameDir), startServer(emptyDir)]);
const browser = await launchChromium();
const times = [[], []];
try {
  for (let i = 0; i <= loads; ++i) {
    for (const side of [0, 1]) {
      // A new context each time: an empty cache and no service worker, as a first visit.
      const context = await browser.newContext(PHONE_LANDSCAPE);
      const page = await context.newPage();
      await page.goto(servers[side].url);
      await waitForGame(page);
      const ms = await page.evaluate(() => garage.firstFrameMs);
      if (i > 0) times[side].push(ms);  // the first round warms the browser and the disk
      await context.close();
    }
  }
} finally {
  await browser.close();
  for (const s of servers) s.server.close();
}
const [game, empty] = times.map(median);
console.log(`web first frame, ${loads} loads each: game ${times[0].map((t) => t.toFixed(0)).join(', ')} ms; ` +
            `empty ${times[1].map((t) => t.toFixed(0)).join(', ')} ms`);
row('web page, navigation to first frame', `${game.toFixed(0)} ms`, `${empty.toFixed(0)} ms empty page`,
    `${(game / empty).toFixed(2)}x`, '<= 1.6x', game / empty <= 1.6 ? 'yes' : 'NO');
