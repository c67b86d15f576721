#!/usr/bin/env node
// The web page in headless Chromium, as a phone would run it: real touch events
// on the canvas, the page's own query hook to see what the game did.
//
//   node tests/web/run.mjs [--only NAME[,NAME...]]
//
// The page comes from build/web (GARAGE_WEB_DIR overrides); pictures go to
// build/web-test (GARAGE_WEB_TEST_DIR). Exit status 0 when every case passed,
// 1 when one failed, 77 (skipped) when there is no page to test.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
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
const { bandColours, pagePicture } = tools;
const { TouchScreen, untilInPage, gameFrames } = tools;
const { faultCases } = await import('./fault-cases.mjs');

// The page's option for tests: each browser frame runs this many frames of the
// fixed 1/60 s step, so a long walk plays faster than real time. The cases that
// leave it out play in real time, with the real frame time.
const FAST_STEPS = 30;
function fast(search = '') {
  return `${search}${search ? '&' : '?'}test-steps=${FAST_STEPS}`;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function near(got, want, tolerance, what) {
  const close = typeof got === 'number' && Math.abs(got - want) <= tolerance;
  check(close, `${what}: got ${got}, want ${want} ± ${tolerance}`);
}

// Run in the page before its scripts: window.open only records what it was asked to open.
function recordOpenedPages() {
  window.openedPages = [];
  window.open = (...args) => {
    window.openedPages.push(args);
    return null;
  };
}

// The test scene's hum loops from the start; AL_PLAYING is 0x1012.
function playingVoices(page) {
  return page.evaluate(() => Object.values(AL.currentCtx.sources).filter((s) => s.state === 0x1012).length);
}

function turnPicture(page) {
  return page.evaluate(() => getComputedStyle(document.getElementById('turn-device')).display);
}

// scale 'css' makes a picture of the page's CSS pixels (a third of the phone's): quicker, to look at only.
// A phone's first visit to the page at address, once the game shows: a browser of its own, no cache, no worker.
async function firstVisit(env, address) {
  const context = await browser.newContext(PHONE_LANDSCAPE);
  env.adopt(context);
  const page = await context.newPage();
  await page.goto(address);
  await waitForGame(page);
  return page;
}

async function picture(page, name, scale = 'device') {
  const file = path.join(pictureDir, name);
  await page.screenshot({ path: file, scale });
  return file;
}

// A phone's page whose first data package is held back until release() is called.
async function openHeldOnItsData(env, search) {
  const browserContext = await browser.newContext(PHONE_LANDSCAPE);
  env.adopt(browserContext);
  const page = await browserContext.newPage();
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route('**/garage.data', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(url + search);
  return { page, release };
}

const cases = [
  {
    name: 'tyre-and-paint',
    about: 'a finger picks a tyre on the second page and a colour, then drags the paint gun up and down',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, fast('?scene=4'));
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
      // No ads here: an interstitial would hold the game (the 'ads' case shows them).
      const game = await env.open(PHONE_LANDSCAPE, '?ads=nofill');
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
    name: 'ads',
    about: 'the test network fills the banner and the menu panel; a touch on the banner asks a grown-up; ' +
      'after play an interstitial holds the game until a touch closes it',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, fast('?ads=fill'));
      const { page } = game;
      await waitForQuery(page, 'NativePanelChild.active', (v) => v === true, 30000);
      await waitForQuery(page, 'playButton.scalex', (v) => Math.abs(v - 1) < 0.001, 10000);
      await picture(page, 'ads-banner-and-panel.png');
      check((await query(page, 'covered')) === false, 'something covers the menu before play');

      // The banner runs across the top: a touch on it asks a grown-up, whose board closes by touch.
      await page.touchscreen.tap(12, 12);
      await waitForQuery(page, 'covered', (v) => v === true, 5000);
      check((await query(page, 'gate')) === true, 'a touch on the banner does not ask a grown-up');
      await picture(page, 'ads-parental-gate.png');
      await page.touchscreen.tap(await query(page, 'closex'), await query(page, 'closey'));
      await waitForQuery(page, 'covered', (v) => v === false, 5000);

      const play = await screenPosition(page, 'playButton');
      await page.touchscreen.tap(play.x, play.y);
      await waitForQuery(page, 'covered', (v) => v === true, 5000);
      await picture(page, 'ads-interstitial.png');
      const held = await query(page, 'time');
      await page.waitForTimeout(600);
      near(await query(page, 'time'), held, 0.001, 'game time under the interstitial');
      await page.touchscreen.tap(await query(page, 'closex'), await query(page, 'closey'));
      await waitForQuery(page, 'covered', (v) => v === false, 5000);
      await waitForQuery(page, 'scene', (v) => v === 1, 30000);
      game.expectNoErrors();
    },
  },
  {
    name: 'loading-bar',
    about: 'a loading bar shows while the data downloads and goes when the game shows',
    async run(env) {
      const { page, release } = await openHeldOnItsData(env, '');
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
    name: 'later-scenes',
    about: 'the first frame does not wait for later scenes\' data; a scene whose data is late waits behind the loading overlay, then opens',
    async run(env) {
      let release;
      const held = new Promise((resolve) => (release = resolve));
      // No ads: an interstitial would hold the game.
      const game = await env.open(PHONE_LANDSCAPE, fast('?ads=nofill'), null, async (context, page) => {
        await page.route('**/lift.data', async (route) => {
          await held;
          // An attempt the page gave up on while it was held has no request left to answer.
          await route.continue().catch(() => {});
        });
      });
      const { page } = game;
      check(await page.evaluate(() => garage.assetsComing()), 'the lift\'s data is held back, yet nothing is coming');
      await waitForQuery(page, 'playButton.enabled', (v) => v === true, 30000);
      const play = await screenPosition(page, 'playButton');
      const tapped = await query(page, 'time');
      await page.touchscreen.tap(play.x, play.y);
      // The menu leaves for the lift 8 s of game time after play: 10 s on, it still waits.
      await waitForQuery(page, 'time', (t) => t > tapped + 10, 30000);
      check((await query(page, 'scene')) === 0, 'the lift opened without its data');
      check((await query(page, 'Loading.scalex')) === 1, 'the loading overlay is not up while the lift waits');
      release();
      await waitForQuery(page, 'scene', (v) => v === 1, 15000);
      const [firstFrame, liftAsked] = await page.evaluate(() => [
        garage.firstFrameMs,
        performance.getEntriesByType('resource').find((e) => e.name.endsWith('/lift.data')).startTime,
      ]);
      check(liftAsked >= firstFrame, `the lift's data was asked for at ${liftAsked} ms, before the first frame (${firstFrame} ms)`);
      await page.waitForTimeout(3000);  // the message board has arrived
      check((await distinctColours(page, await picture(page, 'phone-lift-late.png'))) >= 16, 'the late lift is blank');
      game.expectNoErrors();
    },
  },
  {
    name: 'store-page',
    about: 'the rate-us button asks a grown-up, then opens the store page in a new tab, with no handle back to the game',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '', recordOpenedPages);
      const { page } = game;
      await waitForQuery(page, 'rateusButton.enabled', (v) => v === true, 30000);
      const button = await screenPosition(page, 'rateusButton');
      await page.touchscreen.tap(button.x, button.y);
      await waitForQuery(page, 'gate', (v) => v === true, 5000);
      check((await page.evaluate(() => window.openedPages.length)) === 0, 'the store page opened before the question');
      // A grown-up reads "Press seven, two, nine" and presses those keys.
      const words = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine'];
      const prompt = await query(page, 'gate.prompt');
      for (const word of prompt.replace(/^Press /, '').split(', ')) {
        const digit = words.indexOf(word);
        check(digit >= 0, `the question reads "${prompt}"`);
        await page.touchscreen.tap(await query(page, `gate.key${digit}.screenx`), await query(page, `gate.key${digit}.screeny`));
        await page.waitForTimeout(100);
      }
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
    about: 'upright, a phone shows the turn-your-device picture; the canvas follows every resize and turn',
    async run(env) {
      const upright = await env.open(PHONE_PORTRAIT);
      check((await turnPicture(upright.page)) !== 'none', 'a phone held upright is not asked to turn');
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
      check((await turnPicture(page)) === 'none', 'a phone on its side is asked to turn');
      // The banner's band comes with the first banner: the view is measured once it is there.
      await waitForQuery(page, 'bannerbottom', (v) => v > 0, 30000);
      const sideways = await playAt();
      // A smaller phone on its side: the game maps touches in the new size.
      await page.setViewportSize({ width: 740, height: 360 });
      await drawn(740, 360);
      const smaller = await playAt();
      check(smaller[0] < 740 && smaller[1] < 360 && (smaller[0] !== sideways[0] || smaller[1] !== sideways[1]),
            `on a smaller screen, play is still mapped to ${sideways} (now ${smaller})`);
      // Upright and back: the game waits behind the picture, then follows the turn back.
      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForFunction(() => garage.covered, null, { timeout: 5000 });
      check((await turnPicture(page)) !== 'none', 'turned upright, the phone is not asked to turn');
      await page.setViewportSize({ width: 844, height: 390 });
      await drawn(844, 390);
      await page.waitForFunction(() => !garage.covered, null, { timeout: 5000 });
      const back = await playAt();
      near(back[0], sideways[0], 0.5, 'playButton.screenx after turning back');
      near(back[1], sideways[1], 0.5, 'playButton.screeny after turning back');
      check((await turnPicture(page)) === 'none', 'turned back, the phone is still asked to turn');
      game.expectNoErrors();
    },
  },
  {
    name: 'portrait-pause',
    about: 'behind the turn-your-device picture game time and sound stand still; turned back, both go on',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      check((await playingVoices(page)) > 0, 'the test scene plays no sound to pause');
      await page.setViewportSize({ width: 390, height: 844 });
      await page.waitForFunction(() => garage.covered, null, { timeout: 5000 });
      await page.waitForTimeout(100);
      const before = await query(page, 'time');
      await page.waitForTimeout(700);
      near(await query(page, 'time'), before, 0.02, 'game time behind the picture');
      check((await playingVoices(page)) === 0, 'sound goes on behind the turn-your-device picture');
      await page.setViewportSize({ width: 844, height: 390 });
      await waitForQuery(page, 'time', (v) => v > before + 0.3, 10000);
      check((await playingVoices(page)) > 0, 'sound does not come back when the phone is turned back');
      game.expectNoErrors();
    },
  },
  {
    name: 'narrow-desktop',
    about: 'a narrow desktop window without touch shows the game with the backdrop around it, not the turn picture',
    async run(env) {
      const game = await env.open({ viewport: { width: 420, height: 760 } });
      const { page } = game;
      check((await turnPicture(page)) === 'none', 'a desktop window is asked to turn a device');
      check(!(await page.evaluate(() => garage.covered)), 'the game waits behind a picture on a desktop');
      const start = await query(page, 'time');
      await waitForQuery(page, 'time', (v) => v > start + 0.5, 10000);
      const file = await picture(page, 'desktop-narrow.png');
      check((await distinctColours(page, file)) >= 16, 'the narrow window shows no game');
      // Above and below the design area the backdrop shows, not a black band.
      const bands = await bandColours(page, file, [0.03, 0.97]);
      for (const [row, colour] of bands)
        check(colour.some((c) => c > 40), `row ${row} of the narrow window is black: ${colour}`);
      game.expectNoErrors();
    },
  },
  {
    name: 'rim-taps',
    about: 'on a phone, play and rate-us answer taps near the rims of their round faces, not past them',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '', recordOpenedPages);
      const { page } = game;
      // The start-up has set both touch boxes to 1 x 1 units and the buttons have bounced in.
      await waitForQuery(page, 'playButton.has.ButtonEffect', (v) => v === true, 30000);
      await waitForQuery(page, 'playButton.scalex', (v) => Math.abs(v - 1) < 0.001, 10000);
      const play = await screenPosition(page, 'playButton');
      const star = await screenPosition(page, 'rateusButton');
      const unit = (star.x - play.x) / ((await query(page, 'rateusButton.x')) - (await query(page, 'playButton.x')));
      // The faces drawn: play 0.83 units in radius (60 px here), the star's button 0.56 (40 px).
      const starRadius = 0.56 * unit, playRadius = 0.83 * unit;
      // Rate-us answers by asking a grown-up first. A busy machine may take a few
      // frames to answer a tap: wait for the question (up to ms) rather than for a
      // fixed time, so that a late answer is not counted for the next tap.
      const answered = async (ms) => {
        for (const deadline = Date.now() + ms; Date.now() < deadline; await page.waitForTimeout(30))
          if ((await query(page, 'gate')) === true) return true;
        return (await query(page, 'gate')) === true;
      };
      const cancel = async () => {
        await page.touchscreen.tap(await query(page, 'closex'), await query(page, 'closey'));
        await waitForQuery(page, 'gate', (v) => v === false, 3000);
      };
      const results = [];
      for (let i = 0; i < 8; ++i) {
        const a = (i * Math.PI) / 4, r = (starRadius * 38) / 40;
        await page.touchscreen.tap(star.x + Math.cos(a) * r, star.y + Math.sin(a) * r);
        const hit = await answered(3000);
        results.push([`rate-us ${r.toFixed(0)} px at ${i * 45}°`, hit]);
        if (hit) await cancel();
      }
      // The corner of the square around the star is past its round face.
      const corner = 0.5 * unit;
      await page.touchscreen.tap(star.x + corner, star.y - corner);
      const cornerAnswered = await answered(1000);
      if (cornerAnswered) await cancel();
      check((await page.evaluate(() => window.openedPages.length)) === 0,
            'rate-us opened the store page without a grown-up answering');
      // Play's rim on the diagonal, where a 1 x 1 box reaches only 51 px.
      const r = (playRadius * 58) / 60;
      await page.touchscreen.tap(play.x - r * Math.SQRT1_2, play.y - r * Math.SQRT1_2);
      const playAnswered = await waitForQuery(page, 'Loading.scalex', (v) => v === 1, 3000).then(() => true, () => false);
      results.push([`play ${r.toFixed(0)} px at 225°`, playAnswered]);
      console.log('    rim taps: ' + results.map(([what, hit]) => `${what} ${hit ? 'hit' : 'MISSED'}`).join('; ') +
                  `; rate-us square corner ${cornerAnswered ? 'ANSWERED' : 'no answer'}`);
      for (const [what, hit] of results) check(hit, `the tap on the rim (${what}) did nothing`);
      check(!cornerAnswered, 'a tap in the corner of the square around the rate-us star answered');
      game.expectNoErrors();
    },
  },
  {
    name: 'safe-area',
    about: 'on a notched phone the design area and the sound button keep clear of the notch; the backdrop fills it',
    async run(env) {
      const insets = { top: 0, left: 47, bottom: 21, right: 47 };
      const game = await env.open(PHONE_LANDSCAPE, '', null, async (context, page) => {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      });
      const { page } = game;
      const safe = await page.evaluate(() => garage.safeArea);
      check(safe.left === 47 && safe.right === 47 && safe.bottom === 21 && safe.top === 0,
            `the page measures the safe area as ${JSON.stringify(safe)}`);
      await waitForQuery(page, 'character.x', (v) => Math.abs(v + 2.924811) < 0.001, 30000);
      // Where the design area is on the screen, from two objects' places in the world and on the screen.
      const a = { x: await query(page, 'character.x'), y: await query(page, 'character.y') };
      const b = { x: await query(page, 'rateusButton.x'), y: await query(page, 'rateusButton.y') };
      const sa = await screenPosition(page, 'character'), sb = await screenPosition(page, 'rateusButton');
      const unit = (sb.x - sa.x) / (b.x - a.x);
      const left = sa.x - (a.x + 4.8) * unit, right = sa.x + (4.8 - a.x) * unit;
      const top = sa.y - (2.7 - a.y) * unit, bottom = sa.y + (a.y + 2.7) * unit;
      const area = [left, top, right, bottom].map((v) => v.toFixed(1)).join(', ');
      check(left >= 47 - 0.5 && right <= 844 - 47 + 0.5 && top >= -0.5 && bottom <= 390 - 21 + 0.5,
            `the design area (${area}) reaches into the notch or the home bar`);
      const button = await page.evaluate(() => document.getElementById('sound').getBoundingClientRect().toJSON());
      check(button.right <= 844 - 47 && button.top >= 0, `the sound button (${JSON.stringify(button)}) is under the notch`);
      // The strips by the notch show the backdrop, not black.
      const file = await picture(page, 'phone-notched.png');
      const strip = await page.evaluate((image) => {
        const width = Math.floor((image.width * 40) / 844);
        let dark = 0;
        for (let y = 0; y < image.height; ++y)
          for (let x = 0; x < width; ++x) {
            const i = (y * image.width + x) * 4;
            if (image.data[i] + image.data[i + 1] + image.data[i + 2] < 60) ++dark;
          }
        return dark / (width * image.height);
      }, await pagePicture(page, file));
      check(strip < 0.2, `the strip by the notch is ${Math.round(strip * 100)}% black`);
      game.expectNoErrors();
    },
  },
  {
    name: 'sound-button',
    about: 'the sound button and the M key switch the sound off and on; the choice is kept for the next visit',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '?test-scene');
      const { page } = game;
      const gain = () => page.evaluate(() => AL.currentCtx.gain.gain.value);
      const pressed = () => page.evaluate(() => document.getElementById('sound').getAttribute('aria-pressed'));
      check((await gain()) === 1 && (await pressed()) === 'true', 'the sound does not start on');
      const box = await page.evaluate(() => document.getElementById('sound').getBoundingClientRect().toJSON());
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForFunction(() => !garage.soundOn, null, { timeout: 5000 });
      check((await gain()) === 0, 'the sound button left the sound on');
      check((await pressed()) === 'false', 'the button does not show that the sound is off');
      check((await query(page, 'scene')) === 0 && (await playingVoices(page)) > 0,
            'the tap on the sound button reached the game');
      // The next visit starts silent.
      await page.reload();
      await waitForGame(page);
      check(!(await page.evaluate(() => garage.soundOn)) && (await gain()) === 0, 'the next visit forgot the sound was off');
      // The M key switches it back on.
      await page.keyboard.press('m');
      await page.waitForFunction(() => garage.soundOn, null, { timeout: 5000 });
      check((await gain()) === 1, 'the M key left the sound off');
      check((await page.evaluate(() => localStorage.getItem('little-garage.sound'))) === 'on', 'the M key is not kept');
      game.expectNoErrors();
    },
  },
  {
    name: 'page-font',
    about: 'the page\'s own texts are drawn in the game\'s font, which the page ships',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE);
      const { page } = game;
      const font = await page.evaluate(async () => {
        await document.fonts.ready;
        const family = getComputedStyle(document.getElementById('loading-text')).fontFamily;
        const faces = [...document.fonts].map((f) => [f.family.replace(/"/g, ''), f.status]);
        const fetched = performance.getEntriesByType('resource').map((e) => new URL(e.name))
          .filter((u) => u.origin === location.origin && u.pathname.endsWith('.ttf')).map((u) => u.pathname);
        return { family, faces, fetched,
                 usable: document.fonts.check('bold 18px "Little Garage Quicksand"', 'Opening the garage…') };
      });
      const first = font.family.split(',')[0].replace(/"/g, '').trim();
      check(first === 'Little Garage Quicksand', `the loading text is set in ${font.family}`);
      check(font.faces.some(([family, status]) => family === first && status === 'loaded'),
            `the page's font did not load: ${JSON.stringify(font.faces)}`);
      check(font.fetched.includes('/fonts/quicksand-bold.ttf'), `the font came from ${font.fetched.join(', ') || 'nowhere'}`);
      check(font.usable, 'the page\'s font cannot draw its own texts');
      game.expectNoErrors();
    },
  },
  {
    name: 'context-loss',
    about: 'a lost WebGL context comes back with every texture: the game draws as before and goes on meanwhile',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE);
      const { page } = game;
      await waitForQuery(page, 'playButton.enabled', (v) => v === true, 30000);
      const before = await distinctColours(page, await picture(page, 'context-before.png'));
      await page.evaluate(() => {
        window.lostContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
        window.lostContext.loseContext();
      });
      const lostAt = await query(page, 'time');
      await waitForQuery(page, 'time', (v) => v > lostAt + 0.3, 10000);  // the game goes on without a picture
      await page.evaluate(() => window.lostContext.restoreContext());
      await page.waitForFunction(() => !document.getElementById('canvas').getContext('webgl').isContextLost(), null,
                                 { timeout: 5000 });
      await page.waitForTimeout(500);
      const after = await distinctColours(page, await picture(page, 'context-after.png'));
      check(after >= 16 && after >= before / 2,
            `after the context came back the picture has ${after} colours (${before} before): textures lost`);
      const glError = await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getError());
      check(glError === 0, `WebGL reports error ${glError} after the restore`);
      game.expectNoErrors();
    },
  },
  {
    name: 'content-policy',
    about: 'the page runs under a Content Security Policy with no inline script or handler, and breaks none of it',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, '', () => {
        window.policyViolations = [];
        document.addEventListener('securitypolicyviolation', (e) =>
          window.policyViolations.push(`${e.violatedDirective}: ${e.blockedURI}`));
      });
      const { page } = game;
      await waitForQuery(page, 'playButton.enabled', (v) => v === true, 30000);
      const found = await page.evaluate(() => ({
        policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content || '',
        inlineScripts: document.querySelectorAll('script:not([src])').length,
        handlers: [...document.querySelectorAll('*')].flatMap((e) =>
          [...e.attributes].filter((a) => a.name.startsWith('on')).map((a) => `${e.tagName}.${a.name}`)),
        violations: window.policyViolations,
      }));
      check(/script-src 'self'/.test(found.policy) && !/unsafe-inline/.test(found.policy),
            `the page's policy is "${found.policy}"`);
      check(found.inlineScripts === 0, `${found.inlineScripts} inline scripts`);
      check(found.handlers.length === 0, `inline handlers: ${found.handlers.join(', ')}`);
      check(found.violations.length === 0, `the policy was broken: ${found.violations.join('; ')}`);
      game.expectNoErrors();
    },
  },
  {
    name: 'full-screen',
    about: 'the first tap on a phone asks for full screen, once; full screen locks landscape and keeps the screen awake while shown; a desktop click never does',
    async run(env) {
      // What the page asks of the browser, recorded; full screen and hiding are played by the test.
      const recordAsks = () => {
        window.fullScreenAsks = 0;
        window.orientationLocks = [];
        window.wakeRequests = 0;
        window.wakeReleases = 0;
        let fullScreen = null;
        let visibility = 'visible';
        Object.defineProperty(document, 'fullscreenElement', { get: () => fullScreen });
        Object.defineProperty(document, 'visibilityState', { get: () => visibility });
        window.playFullScreen = (on) => {
          fullScreen = on ? document.documentElement : null;
          document.dispatchEvent(new Event('fullscreenchange'));
        };
        window.playVisibility = (shown) => {
          visibility = shown ? 'visible' : 'hidden';
          document.dispatchEvent(new Event('visibilitychange'));
        };
        Element.prototype.requestFullscreen = function () {
          window.fullScreenAsks += 1;
          window.playFullScreen(true);
          return Promise.resolve();
        };
        if (screen.orientation) {
          screen.orientation.lock = (how) => {
            window.orientationLocks.push(how);
            return Promise.resolve();
          };
        }
        Object.defineProperty(navigator, 'wakeLock', {
          value: {
            request: async () => {
              window.wakeRequests += 1;
              const lock = new EventTarget();
              lock.release = async () => {
                window.wakeReleases += 1;
                lock.dispatchEvent(new Event('release'));
              };
              return lock;
            },
          },
        });
      };
      const asked = (page) => page.evaluate(() => ({
        fullScreen: window.fullScreenAsks, locks: window.orientationLocks.join(','),
        requests: window.wakeRequests, releases: window.wakeReleases,
      }));
      const settle = (page) => page.waitForTimeout(100);
      const phone = await env.open(PHONE_LANDSCAPE, '?test-scene', recordAsks);
      await phone.page.touchscreen.tap(40, 40);
      await phone.page.touchscreen.tap(60, 40);
      await settle(phone.page);
      let got = await asked(phone.page);
      check(got.fullScreen === 1, `two taps on a phone asked for full screen ${got.fullScreen} times`);
      check(got.locks === 'landscape', `full screen locked the orientation as "${got.locks}"`);
      check(got.requests === 1 && got.releases === 0, `full screen asked to stay awake ${got.requests} times`);
      await phone.page.evaluate(() => window.playVisibility(false));
      await settle(phone.page);
      got = await asked(phone.page);
      check(got.releases === 1, 'the wake lock stays while the page is hidden');
      await phone.page.evaluate(() => window.playVisibility(true));
      await settle(phone.page);
      got = await asked(phone.page);
      check(got.requests === 2, 'the wake lock does not come back with the page');
      await phone.page.evaluate(() => window.playFullScreen(false));
      await settle(phone.page);
      got = await asked(phone.page);
      check(got.releases === 2, 'the wake lock stays after full screen ends');
      await phone.page.evaluate(() => window.playVisibility(false));
      await phone.page.evaluate(() => window.playVisibility(true));
      await settle(phone.page);
      got = await asked(phone.page);
      check(got.requests === 2, 'out of full screen, a page shown again asked to stay awake');
      phone.expectNoErrors();
      const desktop = await env.open({ viewport: { width: 1024, height: 576 } }, '?test-scene', recordAsks);
      await desktop.page.mouse.click(40, 40);
      await settle(desktop.page);
      got = await asked(desktop.page);
      check(got.fullScreen === 0, `a desktop click asked for full screen ${got.fullScreen} times`);
      check(got.requests === 0 && got.locks === '', 'a desktop click locked the orientation or the screen');
      const manifest = JSON.parse(await desktop.page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.text())));
      check(manifest.display === 'fullscreen', `the installed app opens as "${manifest.display}"`);
      const maskable = manifest.icons.filter((i) => i.purpose === 'maskable');
      check(maskable.map((i) => i.sizes).join(' ') === '192x192 512x512', 'the maskable icons are not both there');
      for (const icon of maskable) {
        const fetched = await desktop.page.evaluate((src) => fetch(src).then((r) => r.ok && r.headers.get('content-type')), icon.src);
        check(fetched === 'image/png', `${icon.src} does not come as a PNG (${fetched})`);
      }
      desktop.expectNoErrors();
    },
  },
  {
    name: 'offline-copies',
    about: 'two copies of the game on one site keep an offline cache each, named for their paths',
    async run(env) {
      const { mkdtempSync, symlinkSync, rmSync } = await import('node:fs');
      const { tmpdir } = await import('node:os');
      const site = mkdtempSync(path.join(tmpdir(), 'garage-site-'));
      symlinkSync(pageDir, path.join(site, 'a'));
      symlinkSync(pageDir, path.join(site, 'b'));
      const served = await startServer(site);
      try {
        const context = await browser.newContext(PHONE_LANDSCAPE);
        env.adopt(context);
        const page = await context.newPage();
        const names = () => page.evaluate(() => caches.keys());
        for (const copy of ['a/', 'b/']) {
          await page.goto(served.url + copy);
          await waitForGame(page);
          await page.evaluate(() => navigator.serviceWorker.ready);
          await page.waitForFunction(async (copy) => (await caches.keys()).some((n) => n.includes(`/${copy}`)), copy,
                                     { timeout: 10000, polling: 100 });
        }
        const kept = await names();
        for (const copy of ['/a/', '/b/'])
          check(kept.some((n) => n.startsWith(`little-garage:${copy}:`)), `no offline cache for ${copy}: ${kept.join(', ')}`);
      } finally {
        served.server.close();
        rmSync(site, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'first-visit',
    about: 'a first visit downloads each file of the page once: the offline cache is filled without a second download, ' +
      'and without the test scene\'s data',
    async run(env) {
      const served = await startServer(pageDir);
      try {
        const page = await firstVisit(env, served.url);
        // Ready once installed: its cache is filled by then.
        await page.evaluate(() => navigator.serviceWorker.ready);
        const cached = await page.evaluate(async () => {
          const cache = await caches.open((await caches.keys()).find((n) => n.startsWith('little-garage:')));
          return (await cache.keys()).map((r) => new URL(r.url).pathname);
        });
        check(cached.includes('/garage.wasm') && cached.includes('/lift.data'), `the cache keeps ${cached.join(', ')}`);
        check(!cached.includes('/test-scene.data'), 'the offline cache keeps the test scene\'s data');
        const downloads = {};
        for (const { file, status } of served.served) if (status === 200) downloads[file] = (downloads[file] || 0) + 1;
        const again = Object.entries(downloads).filter(([, n]) => n > 1).map(([file, n]) => `${file} ${n} times`);
        check(again.length === 0, `downloaded more than once: ${again.join(', ')}`);
        check(!downloads['test-scene.data'], 'the first visit downloaded the test scene\'s data');
      } finally {
        served.server.close();
      }
    },
  },
  {
    name: 'offline-update',
    about: 'a new build\'s worker fills its cache past the HTTP cache and waits for the next visit to take over',
    async run(env) {
      const { mkdtempSync, cpSync, readFileSync, writeFileSync, rmSync } = await import('node:fs');
      const { tmpdir } = await import('node:os');
      const site = mkdtempSync(path.join(tmpdir(), 'garage-update-'));
      cpSync(pageDir, site, { recursive: true });
      // A server that lets the browser keep files for an hour, as many do.
      const served = await startServer(site, 0, { cacheSeconds: 3600 });
      try {
        const page = await firstVisit(env, served.url);
        const first = await page.evaluate(async () => (await navigator.serviceWorker.ready).active.scriptURL);
        // The second visit is served by the worker.
        await page.reload();
        await waitForGame(page);
        check(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), 'the second visit has no worker');
        // The next build: a changed style sheet, and so a new worker.
        const css = path.join(site, 'style.css'), worker = path.join(site, 'sw.js');
        writeFileSync(css, readFileSync(css, 'utf8') + '\n/* the next build */\n');
        writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
        const state = await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration.update();
          const incoming = registration.installing || registration.waiting;
          if (incoming && incoming.state === 'installing')
            await new Promise((done) => incoming.addEventListener('statechange', done));
          await new Promise((done) => setTimeout(done, 300));
          const names = await caches.keys();
          const next = names.find((n) => n.endsWith(':next'));
          const kept = next && (await (await caches.open(next)).match('style.css'));
          return {
            waiting: Boolean(registration.waiting),
            active: registration.active && registration.active.scriptURL,
            activeState: registration.active && registration.active.state,
            names,
            css: kept ? await kept.text() : null,
          };
        });
        check(state.waiting, `the new worker did not wait for the next visit (the active one is ${state.activeState})`);
        check(state.active === first && state.activeState === 'activated', 'the old worker was pushed out mid-visit');
        check(state.css !== null, `the new worker made no cache of its own: ${state.names.join(', ')}`);
        check(state.css.includes('the next build'), 'the new worker cached the old style sheet from the HTTP cache');
      } finally {
        served.server.close();
        rmSync(site, { recursive: true, force: true });
      }
    },
  },
  {
    name: 'compressed',
    about: 'the page is served gzip-compressed to browsers that take it, and plain to those that do not',
    async run() {
      const { request } = await import('node:http');
      const { gunzipSync } = await import('node:zlib');
      const { readFileSync } = await import('node:fs');
      const get = (file, headers) => new Promise((resolve, reject) => {
        request(url + file, { headers }, (response) => {
          const chunks = [];
          response.on('data', (c) => chunks.push(c));
          response.on('end', () => resolve({ headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject).end();
      });
      for (const file of ['garage.wasm', 'garage.data', 'lift.data', 'garage-packages.js', 'garage.js', 'index.html']) {
        const plain = readFileSync(path.join(pageDir, file));
        const packed = await get(file, { 'Accept-Encoding': 'gzip, deflate, br' });
        check(packed.headers['content-encoding'] === 'gzip', `${file} is not sent compressed`);
        check(packed.body.length < plain.length, `${file} compressed is ${packed.body.length} bytes of ${plain.length}`);
        check(gunzipSync(packed.body).equals(plain), `${file} compressed is not the file`);
        const refused = await get(file, { 'Accept-Encoding': 'gzip;q=0, identity' });
        check(!refused.headers['content-encoding'] && refused.body.equals(plain), `${file} is compressed for a client that refused gzip`);
      }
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
      check((await playingVoices(page)) > 0, 'the test scene plays no sound to pause');
      await setHidden(true);
      const before = await query(page, 'time');
      await page.waitForTimeout(600);
      near(await query(page, 'time'), before, 0.02, 'game time while hidden');
      check((await playingVoices(page)) === 0, 'sound goes on while the page is hidden');
      await setHidden(false);
      await waitForQuery(page, 'time', (v) => v > before + 0.3, 10000);
      check((await playingVoices(page)) > 0, 'sound does not come back with the page');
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
    name: 'diagnostic-tyre-drag',
    about: 'the diagnostic scene played by touch: three unit checks, the checker, then a large tyre dragged onto the balancing machine',
    async run(env) {
      const game = await env.open(PHONE_LANDSCAPE, fast('?scene=3'));
      const { page } = game;
      check((await query(page, 'scene')) === 3, 'the page does not start at the diagnostic scene');
      const tapWhenReady = async (name, timeoutMs) => {
        await waitForQuery(page, `${name}.enabled`, (v) => v === true, timeoutMs);
        const at = await screenPosition(page, name);
        await page.touchscreen.tap(at.x, at.y);
        await waitForQuery(page, `${name}.enabled`, (v) => v === false, 5000);
      };
      // Each check takes 9.2 s of game time; the battery's brings the checker after 11.2 s.
      await tapWhenReady('controlUnitButton', 20000);
      await tapWhenReady('motorButton', 20000);
      await tapWhenReady('batteryButton', 20000);
      await tapWhenReady('batteryChecker', 25000);
      await tapWhenReady('nextButton', 35000);
      await waitForQuery(page, 'tyreLarge1.has.Drag', (v) => v === true, 15000);
      check((await query(page, 'DiagnosticMachine.exists')) === false, 'the machine is still there for the tyres');

      const from = await screenPosition(page, 'tyreLarge1');
      const to = await screenPosition(page, 'rect1');
      const finger = new TouchScreen(game);
      await finger.start(from.x, from.y);
      const steps = 16;
      for (let i = 1; i <= steps; ++i)
        await finger.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      check((await query(page, 'tyreLarge1.has.Drag')) === false, 'the tyre on the machine can still be dragged');
      await finger.end(to.x, to.y);
      await waitForQuery(page, 'machineSound.playing', (v) => v === true, 5000);
      near(await query(page, 'tyreLarge1.localx'), 1.495203, 0.001, 'tyreLarge1.localx on the machine');
      near(await query(page, 'tyreLarge1.localy'), -0.29, 0.001, 'tyreLarge1.localy on the machine');
      check((await distinctColours(page, await picture(page, 'phone-tyre-spinning.png'))) >= 16,
            'the balancing is blank');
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
      // Loaded means the later scenes' packages too, which come after the first frame.
      await page.waitForFunction(() => !garage.assetsComing(), null, { timeout: 30000 });
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('little-garage:')));
        return (await cache.keys()).map((r) => new URL(r.url).pathname);
      });
      // Every data package the build wrote, the later scenes' too.
      const { readFileSync } = await import('node:fs');
      const packages = [...readFileSync(path.join(pageDir, 'garage-packages.js'), 'utf8')
        .matchAll(/data: '([^']+)',\s*role: '(first|later)'/g)].map((m) => '/' + m[1]);
      check(packages.includes('/lift.data'), `garage-packages.js lists no lift package (${packages.join(', ')})`);
      for (const file of ['/garage.wasm', '/garage.js', '/garage-packages.js', '/index.html', ...packages])
        check(cached.includes(file), `the offline cache has no ${file} (it has ${cached.join(', ')})`);
      await context.setOffline(true);
      await page.reload();
      await waitForGame(page);
      check((await query(page, 'scene')) === 0, 'offline, the page does not start the game');
      game.expectNoErrors();
    },
  },
  {
    name: 'languages',
    about: 'the page and the game speak ?lang=de from the progress screen to the end, the browser\'s own language without it, and English for a code the game does not speak',
    async run(env) {
      // The progress screen, held on its data: German words, and the page says it is German.
      const { page, release } = await openHeldOnItsData(env, '?lang=de');
      await page.waitForFunction(() => document.getElementById('loading-text').textContent !== '');
      const progress = await page.evaluate(() => document.getElementById('loading-text').textContent);
      check(progress === 'Die Werkstatt lädt…', `the progress screen says "${progress}"`);
      check((await page.evaluate(() => document.documentElement.lang)) === 'de', 'the page is not marked German');
      const label = await page.evaluate(() => document.getElementById('sound').getAttribute('aria-label'));
      check(label === 'Ton an' || label === 'Ton aus', `the sound button is called "${label}"`);
      release();
      await waitForGame(page);
      const loadingWords = await query(page, 'loadingText.text');
      check(loadingWords === 'Lädt...', `the menu's loading overlay says "${loadingWords}"`);

      // The end scene's board, in German from the address, in the browser's French without it.
      const cases = [
        [{ ...PHONE_LANDSCAPE }, '?lang=de&scene=6&ads=nofill', 'Dein Auto ist fertig!'],
        [{ ...PHONE_LANDSCAPE, locale: 'fr-FR' }, '?scene=6&ads=nofill', 'Ta voiture est prête\u00a0!'],
        [{ ...PHONE_LANDSCAPE, locale: 'fr-FR' }, '?lang=xx&scene=6&ads=nofill', 'Your car is ready!'],
      ];
      for (const [options, search, board] of cases) {
        const said = [];
        const game = await env.open(options, search, null, (context, p) => p.on('console', (m) => said.push(m.text())));
        const shown = await query(game.page, 'msgText.text');
        check(shown === board, `${search} with ${options.locale || 'no locale'}: the board says "${shown}"`);
        if (search.includes('lang=xx')) {
          check(said.some((line) => line.includes('language "xx" is not one the game speaks: English')),
            'the game did not say once that it does not speak "xx"');
        }
        game.expectNoErrors();
      }
    },
  },
];

cases.push(...faultCases({ check, picture }));

// The repair scene played by touch up to the first nail on the plate: over a
// minute of game time, faster than real time on the page, and still a test of
// its own: `--only repair-by-touch`.
cases.push({
  name: 'repair-by-touch',
  slow: true,
  about: 'in the repair scene, CDP touch drags scrub the mud away and carry a nail from a tyre to the plate',
  async run(env) {
    const game = await env.open(PHONE_LANDSCAPE, fast('?scene=2'));
    const { page } = game;
    const tapOn = async (name) => {
      const at = await screenPosition(page, name);
      await page.touchscreen.tap(at.x, at.y);
    };
    const isTrue = (v) => v === true;
    // One finger takes the tool to each area in turn and rubs there until its watched sprite is clean.
    const scrub = async (tool, rows) => {
      const finger = new TouchScreen(game);
      let at = await screenPosition(page, tool);
      await finger.start(at.x, at.y);
      for (const [area, watched] of rows) {
        const to = await screenPosition(page, area);
        for (let i = 1; i <= 6; ++i) await finger.move(at.x + ((to.x - at.x) * i) / 6, at.y + ((to.y - at.y) * i) / 6);
        at = to;
        const started = Date.now();
        for (let k = 0; (await query(page, `${watched}.alpha`)) > 0; ++k) {
          check(Date.now() - started < 20000, `${tool} rubbed ${area} for 20 s and ${watched} is still there`);
          await finger.move(to.x + (k % 2 ? 6 : -6), to.y + (k % 3) - 1, 8);
        }
      }
      await finger.end(at.x, at.y);
    };
    // The scissors carried onto an area; the drag lets go of them when they get there.
    const carry = async (area, nail, holder) => {
      await waitForQuery(page, 'sizor.has.Drag', isTrue, 10000);
      const finger = new TouchScreen(game);
      const from = await screenPosition(page, 'sizor');
      const to = await screenPosition(page, area);
      await finger.start(from.x, from.y);
      for (let i = 1; i <= 8; ++i) await finger.move(from.x + ((to.x - from.x) * i) / 8, from.y + ((to.y - from.y) * i) / 8);
      await finger.end(to.x, to.y);
      await waitForQuery(page, `${nail}.parent`, (v) => v === holder, 5000);
    };

    await waitForQuery(page, 'pipe.has.Drag1', isTrue, 30000);
    await tapOn('pipe');
    await waitForQuery(page, 'waterSound.playing', isTrue, 3000);
    await waitForQuery(page, 'sponch.has.Drag', isTrue, 15000);
    await scrub('sponch', [['rectMud1', 'mudCar1']]);
    check((await query(page, 'state.mud2')) === true, 'the first mud area, scrubbed clean, does not arm the second');
    await picture(page, 'repair-scrubbed.png');
    await scrub('sponch', [['rectMud2', 'mud3'], ['rectMud3', 'mud1'], ['rectMud4', 'mudCar2']]);
    await waitForQuery(page, 'brush.has.Drag', isTrue, 10000);
    await scrub('brush', [['rectWhitener1', 'whitener1'], ['rectWhitener2', 'whitener2']]);
    await waitForQuery(page, 'machine.y', (v) => Math.abs(v + 2.609998) < 0.001, 5000);
    for (let spot = 1; spot <= 3; ++spot) {
      await waitForQuery(page, 'btnMachine.enabled', isTrue, 15000);
      await tapOn('btnMachine');
      await waitForQuery(page, `damage${spot}.alpha`, (v) => v === 0, 15000);
    }
    for (const handle of ['handle', 'handle', 'handle2']) {
      await waitForQuery(page, `${handle}.enabled`, isTrue, 15000);
      await tapOn(handle);
      await waitForQuery(page, `${handle}.enabled`, (v) => v === false, 3000);
    }
    await waitForQuery(page, 'sprayBottle.has.Drag', isTrue, 15000);
    await waitForQuery(page, 'sprayBottle.x', (v) => Math.abs(v - 4.14) < 0.001, 5000);
    await scrub('sprayBottle', [['rectStain1', 'stain1'], ['rectStain2', 'stain2']]);
    await carry('rect_sizor', 'nail4', 'sizor');
    await carry('rect_plate', 'nail4', 'plate');
    check((await query(page, 'state.nail_1')) === 1, 'one nail taken, but the count says otherwise');
    await picture(page, 'repair-nail-on-plate.png');
    game.expectNoErrors();
  },
});

// The whole game by touch: each scene's own walkthrough (the one autoplay
// plays) read line by line and done with real touches on the page: taps,
// presses, held fingers carried to a target, waits on what the game shows.
// Its seven scenes are over four minutes of game time: the page runs them on
// the fixed step, several frames to a browser frame, and still it is a test of its own.
const WALK_SCENES = ['main_menu', 'lift', 'repair', 'diagnostic', 'tyre_choice', 'paint', 'end'];
function walkValue(text) {
  if (text === 'true' || text === 'false') return text === 'true';
  if (text.startsWith('"')) return text.slice(1, -1);
  return Number(text);
}
// tapPoint(name), when given, says where a tap on the object goes (its centre otherwise);
// beforeLine(), when given, runs before each line and while the walk waits (to close a full-screen ad).
async function playWalk(game, scene, { tapPoint = null, beforeLine = null } = {}) {
  const { page } = game;
  const lines = readFileSync(path.join(here, '../../content/scenes', `${scene}.walk`), 'utf8').split('\n');
  const finger = new TouchScreen(game);
  let at = null;
  for (const raw of lines) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    if (beforeLine) await beforeLine();
    const [command, ...args] = line.split(/\s+/);
    const where = `${scene}.walk: ${line}`;
    if (command === 'until' || command === 'expect') {
      const [what, op, value, seconds] = args;
      const want = walkValue(value);
      // A busy software renderer may draw few frames a second: leave it room.
      const timeoutMs = command === 'expect' ? 0 : 3000 * Number(seconds ?? 30) + 5000;
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        // A full-screen ad may come while the walk waits: beforeLine closes it meanwhile.
        const slice = beforeLine && timeoutMs > 0 ? Math.min(500, Math.max(0, deadline - Date.now())) : timeoutMs;
        const failure = await untilInPage(page, what, op, want, slice).then(() => null, (e) => e);
        if (!failure) break;
        if (!beforeLine || timeoutMs === 0 || Date.now() >= deadline) throw new Error(`${where}: ${failure.message}`);
        await beforeLine();
      }
    } else if (command === 'frames' || command === 'hold') {
      await gameFrames(page, Number(args[0]));
    } else if (command === 'wait') {
      await gameFrames(page, Math.round(60 * Number(args[0])));
    } else if (command === 'tap') {
      const p = tapPoint ? await tapPoint(args[0]) : await screenPosition(page, args[0]);
      await finger.start(p.x, p.y);
      await finger.end(p.x, p.y);
    } else if (command === 'press') {
      at = await screenPosition(page, args[0]);
      await finger.start(at.x, at.y);
    } else if (command === 'moveto') {
      const to = await screenPosition(page, args[0]);
      // A move every few frames: each costs the browser a round trip or two.
      const frames = Number(args[1] ?? 1);
      const steps = Math.max(1, Math.round(frames / 5));
      for (let i = 1; i <= steps; ++i) {
        const [x, y] = [at.x + ((to.x - at.x) * i) / steps, at.y + ((to.y - at.y) * i) / steps];
        await finger.move(x, y, Math.max(1, Math.round(frames / steps)));
      }
      at = to;
    } else if (command === 'release') {
      await finger.end(at.x, at.y);
      at = null;
    } else if (command === 'screenshot') {
      // A picture takes the browser a moment: one game frame to a browser frame
      // meanwhile, so that no more of the scene passes than in real time.
      await page.evaluate(() => garage.awaitStep(() => true));
      await picture(page, `whole-game-${args[0]}`, 'css');
      await page.evaluate(() => garage.awaitStep(null));
    } else {
      throw new Error(`${where}: the browser walk does not know "${command}"`);
    }
  }
}

cases.push({
  name: 'whole-game-by-touch',
  slow: true,
  about: 'the whole game by touch on a phone, from the play button through every scene to the end scene\'s replay',
  async run(env) {
    const game = await env.open(PHONE_LANDSCAPE, fast('?ads=nofill'));
    const { page } = game;
    for (const [index, scene] of WALK_SCENES.entries()) {
      check((await query(page, 'scene')) === index, `${scene}: the game is in scene ${await query(page, 'scene')}`);
      const [wall, gameTime] = [Date.now(), await query(page, 'time')];
      await playWalk(game, scene);
      console.log(`    ${scene}: ${((Date.now() - wall) / 1000).toFixed(1)} s ` +
                  `(${((await query(page, 'time')) - gameTime).toFixed(1)} s of game)`);
    }
    check((await query(page, 'state.blue')) === true && (await query(page, 'state.tyre7')) === true,
      'the end scene came without the walkthrough\'s blue paint and tyre 7');
    check((await query(page, 'car.image')) === 'car08', `the end shows the car in ${await query(page, 'car.image')}`);
    await picture(page, 'whole-game-end.png');
    const replay = await screenPosition(page, 'reloadButton');
    await page.touchscreen.tap(replay.x, replay.y);
    await waitForQuery(page, 'scene', (v) => v === 1, 5000);
    game.expectNoErrors();
  },
});

// The buttons a child reaches for first at the top of a phone's screen: each
// next button and each colour is tapped on its upper half, where the banner lay
// before it had a band of its own, at two phone sizes with the banner shown.
const COLOURS = [['btnGreen', 'green'], ['btnRed', 'red'], ['btnSkyBlue', 'skyBlue'], ['btnBrown', 'brown'],
  ['btnPink', 'pink'], ['btnBlack', 'black'], ['btnBlue', 'blue']];
// A point halfway between the top of what the object draws and its middle.
async function upperHalf(page, name) {
  const top = await query(page, `${name}.screentop`), bottom = await query(page, `${name}.screenbottom`);
  const left = await query(page, `${name}.screenleft`), right = await query(page, `${name}.screenright`);
  return { x: (left + right) / 2, y: top + (bottom - top) / 4 };
}
async function tapUpperHalf(game, finger, name) {
  const { page } = game;
  const p = await upperHalf(page, name);
  const band = await query(page, 'bannerbottom');
  check(band > 0, `no banner's band while tapping ${name}`);
  check(p.y > band, `${name}'s upper half (y ${p.y.toFixed(1)}) lies under the banner's band (${band})`);
  await finger.start(p.x, p.y);
  await finger.end(p.x, p.y);
  check((await query(page, 'covered')) === false, `a tap on ${name}'s upper half opened something over the game`);
}
// A full-screen ad (the tyre shop and the end scene ask for one) is looked at and closed.
async function closeCoveringAd(page) {
  if ((await query(page, 'covered')) !== true) return;
  await page.touchscreen.tap(await query(page, 'closex'), await query(page, 'closey'));
  await waitForQuery(page, 'covered', (v) => v === false, 5000);
}
for (const viewport of [{ width: 844, height: 390 }, { width: 960, height: 432 }]) {
  cases.push({
    name: `upper-halves-${viewport.width}x${viewport.height}`,
    slow: true,
    about: `at ${viewport.width}x${viewport.height} under a banner, every next button and every colour answers a tap on its upper half`,
    async run(env) {
      const game = await env.open({ ...PHONE_LANDSCAPE, viewport }, fast('?ads=fill'));
      const { page } = game;
      const finger = new TouchScreen(game);
      await waitForQuery(page, 'bannerbottom', (v) => v > 0, 30000);
      // The sound button sits below the band, never in it.
      const sound = await page.evaluate(() => document.getElementById('sound').getBoundingClientRect().toJSON());
      check(sound.top >= (await query(page, 'bannerbottom')), `the sound button (top ${sound.top}) lies in the banner's band`);
      check(await page.evaluate(() => garage.loadScene(1)), 'the page cannot load scene 1');
      await waitForQuery(page, 'scene', (v) => v === 1, 10000);
      const options = {
        tapPoint: async (name) => (/^nextButton\d*$/.test(name) ? upperHalf(page, name) : screenPosition(page, name)),
        beforeLine: () => closeCoveringAd(page),
      };
      for (const scene of ['lift', 'repair', 'diagnostic', 'tyre_choice']) {
        const index = await query(page, 'scene');
        await playWalk(game, scene, options);
        await waitForQuery(page, 'scene', (v) => v === index + 1, 10000);
      }
      // Every colour, each painted on before the next can be picked.
      await waitForQuery(page, 'indication.alpha', (v) => v === 1, 30000);
      await picture(page, `upper-halves-${viewport.width}-paint.png`);
      for (const [button, flag] of COLOURS) {
        await waitForQuery(page, `${button}.enabled`, (v) => v === true, 30000);
        await tapUpperHalf(game, finger, button);
        await waitForQuery(page, `state.${flag}`, (v) => v === true, 5000);
        const gun = await screenPosition(page, 'paintPipe');
        await finger.start(gun.x, gun.y);
        await finger.end(gun.x, gun.y);
        await waitForQuery(page, 'nextButton.enabled', (v) => v === true, 30000);
      }
      await playWalk(game, 'paint', { ...options, tapPoint: async (name) => (/^btn(Blue)$/.test(name)
        ? upperHalf(page, name) : options.tapPoint(name)) });
      await waitForQuery(page, 'scene', (v) => v === 6, 10000);
      game.expectNoErrors();
    },
  });
}

const only = process.argv.indexOf('--only') >= 0 ? process.argv[process.argv.indexOf('--only') + 1] : null;
mkdirSync(pictureDir, { recursive: true });
const { server, url } = await startServer(pageDir);
const browser = await launchChromium();
let passed = 0,
  failed = 0;
try {
  for (const c of cases) {
    if (only ? !only.split(',').includes(c.name) : c.slow) continue;
    const contexts = [];
    const env = {
      browser,
      url,
      adopt: (context) => contexts.push(context),
      open: async (options, search = '', initScript = null, beforeLoad = null) => {
        const game = await openGame(browser, url, options, search, initScript, beforeLoad);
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
