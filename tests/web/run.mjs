#!/usr/bin/env node
// The web page in headless Chromium, as a phone would run it: real touch events
// on the canvas, the page's own query hook to see what the game did.
//
//   node tests/web/run.mjs [--only NAME]
//
// The page comes from build/web (GARAGE_WEB_DIR overrides); pictures go to
// build/web-test (GARAGE_WEB_TEST_DIR). Exit status 0 when every case passed,
// 1 when one failed, 77 (skipped) when there is no page to test.
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SKIPPED = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(process.env.GARAGE_WEB_DIR || path.join(here, '../../build/web'));
const pictureDir = path.resolve(process.env.GARAGE_WEB_TEST_DIR || path.join(here, '../../build/web-test'));

if (!existsSync(path.join(pageDir, 'index.html'))) {
  console.log(`SKIP: there is no web page in ${pageDir} ('make web' builds it)`);
  process.exit(SKIPPED);
}

try {
  await import('playwright-core');
} catch {
  console.log(`FAIL: playwright-core is not installed in ${here} (scripts/install-deps runs npm ci there)`);
  process.exit(1);
}
const { launchChromium, PHONE_LANDSCAPE, PHONE_PORTRAIT } = await import('./browser.mjs');
const { startServer } = await import('./static-server.mjs');
const tools = await import('./page-tools.mjs');
const { openGame, waitForGame, query, waitForQuery, screenPosition, canvasSize, distinctColours } = tools;
const { TouchScreen } = tools;

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function near(got, want, tolerance, what) {
  const close = typeof got === 'number' && Math.abs(got - want) <= tolerance;
  check(close, `${what}: got ${got}, want ${want} ± ${tolerance}`);
}

async function picture(page, name) {
  const file = path.join(pictureDir, name);
  await page.screenshot({ path: file });
  return file;
}

const cases = [
  {
    name: 'tyre-and-paint',
    about: 'a finger picks a tyre on the second page and a colour, then drags the paint gun up and down',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?scene=4');
      const { page } = game;
      const tap = async (name) => {
        const at = await screenPosition(page, name);
        await page.touchscreen.tap(at.x, at.y);
      };
      await waitForQuery(page, 'tyreBase.scalex', (v) => v === 1, 30000);
      await tap('arrowRightButton');
      await waitForQuery(page, 'tyre14.enabled', (v) => v === true, 5000);
      await tap('tyre14');
      await waitForQuery(page, 'state.tyre14', (v) => v === true, 5000);
      check((await query(page, 'default_tyre1.image')) === 'tyre14', 'the wheels did not take tyre 14');
      await waitForQuery(page, 'nextButton.enabled', (v) => v === true, 10000);
      await picture(page, 'phone-tyre.png');
      await tap('nextButton');
      await waitForQuery(page, 'scene', (v) => v === 5, 10000);
      await waitForQuery(page, 'indication.alpha', (v) => v === 1, 30000);
      await tap('btnPink');
      await waitForQuery(page, 'state.pink', (v) => v === true, 5000);
      // The armed gun sprays at the press and follows the finger up and down only.
      const gun = await screenPosition(page, 'paintPipe');
      const home = { x: await query(page, 'paintPipe.x'), y: await query(page, 'paintPipe.y') };
      const finger = new TouchScreen(game);
      await finger.start(gun.x, gun.y);
      await waitForQuery(page, 'pink_paint.playing', (v) => v === true, 5000);
      for (let i = 1; i <= 6; ++i) await finger.move(gun.x + 10 * i, gun.y - 10 * i);
      check((await query(page, 'paintPipe.y')) > home.y + 0.1, 'the gun does not follow the finger up');
      near(await query(page, 'paintPipe.x'), home.x, 0.01, 'paintPipe.x while dragged sideways');
      await finger.end(gun.x + 60, gun.y - 60);
      near(await query(page, 'paintPipe.y'), home.y, 0.01, 'paintPipe.y after the release');
      await waitForQuery(page, 'car.image', (v) => v === 'color07', 10000);
      await picture(page, 'phone-paint.png');
      game.expectNoErrors();
    },
  },
  {
    name: 'play-reaches-lift',
    about: 'on a phone, a touch on play reaches the lift scene; the canvas has the device pixel ratio',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE);
      const { page } = game;
      check((await query(page, 'scene')) === 0, 'the page does not start at the main menu');
      await waitForQuery(page, 'playButton.enabled', (v) => v === true, 30000);
      // The picture once play has bounced in to its full size.
      await waitForQuery(page, 'playButton.scalex', (v) => Math.abs(v - 1) < 0.001, 10000);
      const canvas = await canvasSize(page);
      check(canvas.width === 844 * 3 && canvas.height === 390 * 3,
            `the canvas draws ${canvas.width} x ${canvas.height} pixels, not 2532 x 1170`);
      const colours = await distinctColours(page, await picture(page, 'phone-landscape.png'));
      check(colours >= 16, `the menu picture has ${colours} colours: blank or broken`);

      const play = await screenPosition(page, 'playButton');
      const tapped = await query(page, 'time');
      await page.touchscreen.tap(play.x, play.y);
      // The menu leaves for the lift 8 s of game time after play. Counted in game
      // time: on a busy machine frames slow down, and a frame never counts more than 0.1 s.
      for (;;) {
        const [scene, time] = [await query(page, 'scene'), await query(page, 'time')];
        if (scene === 1) break;
        check(time < tapped + 10, `10 s of game time after the tap on play, the scene is still ${scene}`);
        await page.waitForTimeout(50);
      }
      await page.waitForTimeout(3000);  // the message board has arrived
      check((await distinctColours(page, await picture(page, 'phone-lift.png'))) >= 16, 'the lift is blank');
      game.expectNoErrors();
    },
  },
  {
    name: 'loading-bar',
    about: 'a loading bar shows while the data downloads and goes when the game shows',
    async run(env) {
      const browserContext = await browser.newContext(PHONE_LANDSCAPE);
      env.adopt(browserContext);
      const page = await browserContext.newPage();
      let release;
      const held = new Promise((resolve) => (release = resolve));
      await page.route('**/garage.data', async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(url);
      const bar = () => page.evaluate(() => getComputedStyle(document.getElementById('loading')).display);
      await page.waitForTimeout(300);
      check((await bar()) !== 'none', 'no loading bar while the data downloads');
      check(!(await page.evaluate(() => garage.ready)), 'the game showed before its data came');
      release();
      await page.waitForFunction(() => garage.ready, null, { timeout: 30000 });
      check((await bar()) === 'none', 'the loading bar stays over the game');
    },
  },
  {
    name: 'store-page',
    about: 'the rate-us button opens the store page in a new tab, with no handle back to the game',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '', () => {
        window.openedPages = [];
        window.open = (...args) => {
          window.openedPages.push(args);
          return null;
        };
      });
      const { page } = game;
      await waitForQuery(page, 'rateusButton.enabled', (v) => v === true, 30000);
      const button = await screenPosition(page, 'rateusButton');
      await page.touchscreen.tap(button.x, button.y);
      await page.waitForFunction(() => window.openedPages.length > 0, null, { timeout: 10000 });
      const [address, target, features] = (await page.evaluate(() => window.openedPages))[0];
      check(/^https?:\/\/[^/]/.test(address), `the store page address is ${address}`);
      check(target === '_blank' && features === 'noopener', `opened with ${target}, ${features}`);
      check((await query(page, 'scene')) === 0, 'the store button left the menu');
      game.expectNoErrors();
    },
  },
  {
    name: 'touch-drag',
    about: 'a touch drag carries the test scene ball onto its target, which keeps it',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      const ball = { x: await query(page, 'ball.x'), y: await query(page, 'ball.y') };
      const from = await screenPosition(page, 'ball');
      const to = await screenPosition(page, 'target');
      const finger = new TouchScreen(game);
      await finger.start(from.x, from.y);
      const steps = 12;
      for (let i = 1; i <= steps; ++i) {
        await finger.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
        if (i === steps / 2) {
          const halfway = await query(page, 'ball.x');
          check(halfway > ball.x + 0.5, `halfway, the ball is at x ${halfway}, not past ${ball.x}`);
        }
      }
      await finger.end(to.x, to.y);
      const target = { x: await query(page, 'target.x'), y: await query(page, 'target.y') };
      // Dropped on the target, the ball stays there and shrinks; anywhere else it would go home.
      await waitForQuery(page, 'ball.scalex', (v) => Math.abs(v - 0.6) < 0.01, 10000);
      near(await query(page, 'ball.x'), target.x, 0.05, 'ball.x after the drop');
      near(await query(page, 'ball.y'), target.y, 0.05, 'ball.y after the drop');
      game.expectNoErrors();
    },
  },
  {
    name: 'mouse-drag',
    about: 'without touch, the mouse is a finger: it drags the ball, which goes home when dropped elsewhere',
    async run(env) {
      const game = await env.open({ viewport: { width: 1024, height: 576 } }, '?test-scene');
      const { page } = game;
      const home = await query(page, 'ball.x');
      const from = await screenPosition(page, 'ball');
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(from.x - 200, from.y - 60, { steps: 8 });
      await waitForQuery(page, 'ball.x', (v) => v < home - 1, 5000);
      await page.mouse.up();
      await waitForQuery(page, 'ball.x', (v) => Math.abs(v - home) < 0.01, 10000);
      game.expectNoErrors();
    },
  },
  {
    name: 'audio-gesture',
    about: 'sound is resumed by a touchend or a mouseup (gestures to a browser), not by a touchstart',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      const state = () => page.evaluate(() => AL.currentCtx.audioCtx.state);
      // Emscripten's OpenAL tries a resume once, on the first touchstart or mousedown
      // (which a phone's browser refuses, and headless Chromium allows): use that up first.
      const finger = new TouchScreen(game);
      await finger.start(20, 20);
      await finger.end(20, 20);
      await page.mouse.click(20, 20);
      // Headless Chromium lets audio start by itself: suspend it as a phone's browser would have.
      await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
      check((await state()) === 'suspended', 'the audio context could not be suspended');
      await finger.start(20, 20);
      await page.waitForTimeout(200);
      check((await state()) === 'suspended', 'a touchstart resumed the audio');
      await finger.end(20, 20);
      await page.waitForFunction(() => AL.currentCtx.audioCtx.state === 'running', null, { timeout: 5000 });

      await page.evaluate(() => AL.currentCtx.audioCtx.suspend());
      await page.mouse.move(20, 20);
      await page.mouse.down();
      await page.waitForTimeout(200);
      check((await state()) === 'suspended', 'a mousedown resumed the audio');
      await page.mouse.up();
      await page.waitForFunction(() => AL.currentCtx.audioCtx.state === 'running', null, { timeout: 5000 });
      game.expectNoErrors();
    },
  },
  {
    name: 'rotation',
    about: 'turned upright, a phone shows the turn-your-device picture; the canvas follows every turn',
    async run(env) {
      const upright = await env.open(PHONE_PORTRAIT);
      const shown = (page) =>
        page.evaluate(() => getComputedStyle(document.getElementById('turn-device')).display);
      check((await shown(upright.page)) !== 'none', 'a phone held upright is not asked to turn');
      check((await distinctColours(upright.page, await picture(upright.page, 'phone-portrait.png'))) >= 6,
            'the turn-your-device picture is blank');
      upright.expectNoErrors();

      const game = await env.open(PHONE_LANDSCAPE);
      const { page } = game;
      const drawn = (w, h) =>
        page.waitForFunction(([w, h]) => {
          const c = document.getElementById('canvas');
          return c.width === w * 3 && c.height === h * 3;
        }, [w, h], { timeout: 5000 });
      const playAt = async () => Object.values(await screenPosition(page, 'playButton'));
      check((await shown(page)) === 'none', 'a phone on its side is asked to turn');
      const sideways = await playAt();
      await page.setViewportSize({ width: 390, height: 844 });
      await drawn(390, 844);
      check((await shown(page)) !== 'none', 'turned upright, the phone is not asked to turn');
      const tall = await playAt();
      check(tall[0] < 390 && tall[1] < 844 && (tall[0] !== sideways[0] || tall[1] !== sideways[1]),
            `upright, play is still mapped to ${sideways} on the screen (now ${tall})`);
      await page.setViewportSize({ width: 844, height: 390 });
      await drawn(844, 390);
      // The game maps touches in the new size again: play is back where it was.
      const back = await playAt();
      near(back[0], sideways[0], 0.5, 'playButton.screenx after turning back');
      near(back[1], sideways[1], 0.5, 'playButton.screeny after turning back');
      check((await shown(page)) === 'none', 'turned back, the phone is still asked to turn');
      game.expectNoErrors();
    },
  },
  {
    name: 'hidden-page',
    about: 'while the page is hidden no game time passes; it goes on when the page comes back',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      const setHidden = (hidden) =>
        page.evaluate((hidden) => {
          Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
          Object.defineProperty(document, 'visibilityState', {
            configurable: true,
            get: () => (hidden ? 'hidden' : 'visible'),
          });
          document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
      // The test scene's hum loops from the start; AL_PLAYING is 0x1012.
      const playingVoices = () =>
        page.evaluate(() => Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012).length);
      check((await playingVoices()) > 0, 'the test scene plays no sound to pause');
      await setHidden(true);
      const before = await query(page, 'time');
      await page.waitForTimeout(600);
      near(await query(page, 'time'), before, 0.02, 'game time while hidden');
      check((await playingVoices()) === 0, 'sound goes on while the page is hidden');
      await setHidden(false);
      await waitForQuery(page, 'time', (v) => v > before + 0.3, 10000);
      check((await playingVoices()) > 0, 'sound does not come back with the page');
      game.expectNoErrors();
    },
  },
  {
    name: 'queries',
    about: 'garage.query answers numbers, true/false and text, and throws for what it cannot answer',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      const answers = [
        ['scene', 0],
        ['panel.enabled', true],
        ['label.parent', 'panel'],
        ['panel.parent', ''],
        ['ball.localy', -1.5],
      ];
      for (const [text, want] of answers) {
        const got = await query(page, text);
        check(got === want, `garage.query("${text}") is ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
      }
      const errors = [
        ['nosuch.x', 'no object "nosuch"'],
        ['panel.nosuch', 'nosuch'],
        ['', ''],
      ];
      for (const [text, fragment] of errors) {
        const message = await page.evaluate((text) => {
          try {
            return { value: garage.query(text) };
          } catch (e) {
            return { error: e.message };
          }
        }, text);
        check(message.error !== undefined, `garage.query(${JSON.stringify(text)}) answered ${message.value}`);
        check(message.error.includes(fragment), `garage.query("${text}") threw "${message.error}"`);
      }
      game.expectNoErrors();
    },
  },
  {
    name: 'offline',
    about: 'once loaded, the page starts again with the network gone',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE);
      const { page, context } = game;
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('little-garage-')));
        return (await cache.keys()).map((r) => new URL(r.url).pathname);
      });
      for (const file of ['/garage.wasm', '/garage.data', '/garage.js', '/index.html'])
        check(cached.includes(file), `the offline cache has no ${file} (it has ${cached.join(', ')})`);
      await context.setOffline(true);
      await page.reload();
      await waitForGame(page);
      check((await query(page, 'scene')) === 0, 'offline, the page does not start the game');
      game.expectNoErrors();
    },
  },
];

const only = process.argv.indexOf('--only') >= 0 ? process.argv[process.argv.indexOf('--only') + 1] : null;
mkdirSync(pictureDir, { recursive: true });
const { server, url } = await startServer(pageDir);
const browser = await launchChromium();
let passed = 0,
  failed = 0;
try {
  for (const c of cases) {
    if (only && c.name !== only) continue;
    const contexts = [];
    const env = {
      adopt: (context) => contexts.push(context),
      open: async (options, search = '', initScript = null) => {
        const game = await openGame(browser, url, options, search, initScript);
        contexts.push(game.context);
        return game;
      },
    };
    const started = Date.now();
    try {
      await c.run(env);
      ++passed;
      console.log(`ok ${c.name}: ${c.about} (${Date.now() - started} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${c.name}: ${c.about}\n    ${String(e.message || e).split('\n').join('\n    ')}`);
    } finally {
      for (const context of contexts) await context.close().catch(() => {});
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`pictures: ${pictureDir}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
