// Measures the web page: what it costs to download (each file gzip-compressed,
// as 'make serve' sends it: its precompressed .gz copy where 'make web' wrote one) and how long a phone-sized headless Chromium
// takes from navigation to the first frame on the screen (median of five fresh
// loads from a server on 127.0.0.1).
//
//   scripts/web-measure [PAGE_DIR]     (default build/web; 'make web' builds it)
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, PHONE_LANDSCAPE } from './browser.mjs';
import { waitForGame } from './page-tools.mjs';
import { fileCost, pageFiles } from './page-size.mjs';
import { startServer } from './static-server.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const runs = 5;


const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`.padStart(12);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let files;
try {
  files = pageFiles(pageDir);
} catch {
  console.error(`web-measure: there is no page in ${pageDir} ('make web' builds it)`);
  process.exit(1);
}
const main = ['garage.wasm', 'garage.js', 'garage.data'];
for (const f of main) {
  if (!files.includes(f)) {
    console.error(`web-measure: ${pageDir} has no ${f}`);
    process.exit(1);
  }
}
console.log(`transfer size of ${pageDir} (gzip -9)`);
console.log(`${'file'.padEnd(22)}${'on disk'.padStart(12)}${'sent'.padStart(12)}`);
let disk = 0,
  sent = 0,
  rest = [0, 0];
for (const f of [...main, ...files.filter((f) => !main.includes(f)).sort()]) {
  const [size, zipped] = fileCost(pageDir, f);
  disk += size;
  sent += zipped;
  if (main.includes(f)) {
    console.log(`${f.padEnd(22)}${kb(size)}${kb(zipped)}`);
  } else {
    rest[0] += size;
    rest[1] += zipped;
  }
}
const others = files.length - main.length;
console.log(`${'the rest of the page'.padEnd(22)}${kb(rest[0])}${kb(rest[1])}   (${others} files)`);
console.log(`${'total'.padEnd(22)}${kb(disk)}${kb(sent)}   (${(sent / 1e6).toFixed(2)} MB sent)`);

const { server, url } = await startServer(pageDir);
const browser = await launchChromium();
const times = [];
try {
  for (let i = 0; i < runs; ++i) {
    // A new context each time: an empty cache and no service worker, as a first visit.
    const context = await browser.newContext(PHONE_LANDSCAPE);
    const page = await context.newPage();
    await page.goto(url);
    await waitForGame(page);
    times.push(await page.evaluate(() => garage.firstFrameMs));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`navigation to first frame, ${runs} loads: ${times.map((t) => t.toFixed(0)).join(', ')} ms`);
console.log(`median: ${median(times).toFixed(0)} ms`);
