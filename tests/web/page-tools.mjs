// What the browser tests do with the game page: open it, ask it questions,
// touch it with real touch events, and look at its pictures.
import { readFile } from 'node:fs/promises';

// A new browser context on the page (address search part: '?test-scene'),
// once the game's first frame is on the screen. initScript, when given, runs
// in the page before any of its own scripts; beforeLoad(context, page) runs
// before the page is opened (to emulate a device through the DevTools protocol).
// Console errors and uncaught exceptions are collected for expectNoErrors().
export async function openGame(browser, url, contextOptions, search = '', initScript = null, beforeLoad = null) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  if (beforeLoad) await beforeLoad(context, page);
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.goto(url + search);
  await waitForGame(page);
  return {
    context,
    page,
    errors,
    expectNoErrors() {
      if (errors.length) throw new Error(`the page logged errors:\n${errors.join('\n')}`);
    },
  };
}

// Waits for the game's first frame on the screen; throws when the page says the game cannot start.
export async function waitForGame(page, timeoutMs = 30000) {
  const settled = () => window.garage && (garage.ready || garage.failure);
  await page.waitForFunction(settled, null, { timeout: timeoutMs });
  const failure = await page.evaluate(() => garage.failure);
  if (failure) throw new Error(`the game did not start: ${failure}`);
}

export function query(page, text) {
  return page.evaluate((text) => garage.query(text), text);
}

// Where an object is on the screen, in CSS pixels of the page: what a finger touches.
export async function screenPosition(page, name) {
  return { x: await query(page, `${name}.screenx`), y: await query(page, `${name}.screeny`) };
}

// The canvas's drawing buffer, in device pixels.
export function canvasSize(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { width: canvas.width, height: canvas.height };
  });
}

// Polls until predicate(value) holds; the error names the last value seen.
export async function waitForQuery(page, text, predicate, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await query(page, text);
    if (predicate(value)) return value;
    if (Date.now() > deadline) {
      throw new Error(`${text} is still ${JSON.stringify(value)} after ${timeoutMs} ms`);
    }
    await page.waitForTimeout(50);
  }
}

// A PNG decoded by the browser itself, kept in the page as its ImageData
// (a handle to pass to page.evaluate).
export async function pagePicture(page, file) {
  const png = (await readFile(file)).toString('base64');
  return page.evaluateHandle(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return g.getImageData(0, 0, image.width, image.height);
  }, png);
}

// How many distinct colours a PNG has, so a blank or black picture is told
// from a drawn one. Sampled on a grid.
export async function distinctColours(page, file) {
  return page.evaluate((image) => {
    const seen = new Set();
    const step = Math.max(1, Math.floor(Math.min(image.width, image.height) / 200));
    for (let y = 0; y < image.height; y += step)
      for (let x = 0; x < image.width; x += step) {
        const i = (y * image.width + x) * 4;
        seen.add((image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2]);
      }
    return seen.size;
  }, await pagePicture(page, file));
}

// The colours of a PNG at the middle column of some rows (fractions of its height).
export async function bandColours(page, file, rows) {
  return page.evaluate(([image, rows]) => rows.map((fraction) => {
    const y = Math.min(image.height - 1, Math.floor(fraction * image.height));
    const i = (y * image.width + Math.floor(image.width / 2)) * 4;
    return [y, Array.from(image.data.slice(i, i + 3))];
  }), [await pagePicture(page, file), rows]);
}

// Waits in the page until the game's answer to `what` holds (op one of the
// scenario files' == != < <= > >=; == on numbers allows 0.001). It is asked
// after every game frame (garage.awaitStep): when the page runs several game
// frames to a browser frame (?test-steps), a moment the game passes through in
// a few frames is still seen, in the frame it happens. A timeout of 0 checks once.
export async function untilInPage(page, what, op, want, timeoutMs) {
  await page.evaluate(([what, op, want, timeoutMs]) => new Promise((done, fail) => {
    const compare = {
      '==': (a, b) => (typeof b === 'number' ? Math.abs(a - b) <= 0.001 : a === b),
      '!=': (a, b) => a !== b, '<': (a, b) => a < b, '<=': (a, b) => a <= b, '>': (a, b) => a > b, '>=': (a, b) => a >= b,
    }[op];
    if (!compare) throw new Error(`no comparison "${op}"`);
    const giveUp = performance.now() + timeoutMs;
    garage.awaitStep(() => compare(garage.query(what), want));
    const next = () => {
      let value;
      try {
        value = garage.query(what);
      } catch (e) {
        value = `(${e.message})`;
      }
      if (compare(value, want)) {
        garage.awaitStep(null);
        done();
      } else if (performance.now() >= giveUp) {
        garage.awaitStep(null);
        fail(new Error(`${what} is still ${JSON.stringify(value)} after ${timeoutMs} ms`));
      } else {
        requestAnimationFrame(next);
      }
    };
    next();
  }), [what, op, want, timeoutMs]);
}

// n more frames of game time.
export async function gameFrames(page, n) {
  const until = (await query(page, 'time')) + n / 60 - 1e-6;
  await untilInPage(page, 'time', '>=', until, 60000 + 100 * n);
}

// One finger on the page through the DevTools protocol, the way a touch screen
// sends it: touchstart, touchmoves, touchend. Each step waits for some game
// frames (two unless asked), so that the game sees the finger held between
// moves (where game time stands still, a covered game, for a few browser
// frames). Where the page runs several game frames to a browser frame, it runs
// one while the finger is down, but where the test waits for something
// (untilInPage): a drag then takes the game frames its moves ask for, not as
// many as the browser runs meanwhile.
export class TouchScreen {
  constructor(game, id = 1) {
    this.game = game;
    this.id = id;
    this.session = null;
  }
  async send(type, x, y, frames = 2) {
    this.session ??= await this.game.context.newCDPSession(this.game.page);
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: this.id }];
    const page = this.game.page;
    await page.evaluate(() => garage.awaitStep(() => true));
    await this.session.send('Input.dispatchTouchEvent', { type, touchPoints });
    await page.evaluate(([frames, lifted]) => new Promise((done) => {
      const until = garage.query('time') + frames / 60 - 1e-6;
      const passed = () => garage.query('time') >= until;
      // Still true once passed: one game frame to each browser frame after.
      garage.awaitStep(passed);
      let browserFrames = 0;
      const next = () => {
        if (passed() || ++browserFrames >= 3 * frames) {
          if (lifted) garage.awaitStep(null);
          done();
        } else {
          requestAnimationFrame(next);
        }
      };
      requestAnimationFrame(next);
    }), [frames, type === 'touchEnd']);
  }
  start(x, y) {
    return this.send('touchStart', x, y);
  }
  move(x, y, frames = 2) {
    return this.send('touchMove', x, y, frames);
  }
  end(x, y) {
    return this.send('touchEnd', x, y);
  }
}
