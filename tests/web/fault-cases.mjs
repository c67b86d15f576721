// The web page under faults: WebGL contexts lost at bad moments, a later
// scene's data that never comes, bad address options, another site framing
// the page. Each case is short: what fails is made to fail at once.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { PHONE_LANDSCAPE } from './browser.mjs';
import { query, waitForQuery, screenPosition, distinctColours } from './page-tools.mjs';
import { startServer } from './static-server.mjs';

// Run in the page before its scripts: window.beforeGameFrame, when set, runs
// once right before the next frame callback (the game's own: it asks for
// every frame), in the same task, so nothing the browser queues comes between.
function hookBeforeFrames() {
  const askFrame = window.requestAnimationFrame.bind(window);
  window.beforeGameFrame = null;
  window.requestAnimationFrame = (callback) => askFrame((time) => {
    const hook = window.beforeGameFrame;
    window.beforeGameFrame = null;
    if (hook) hook();
    callback(time);
  });
}

const loseContext = () => {
  window.lost = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
  window.lost.loseContext();
};
export function faultCases({ check, picture }) {
  return [
    {
      name: 'context-lost-twice',
      about: 'a context lost again as it comes back (before the game could draw on it), then given back, ' +
        'shows the whole menu again',
      async run(env) {
        const game = await env.open(PHONE_LANDSCAPE, '?ads=nofill', hookBeforeFrames);
        const { page } = game;
        await waitForQuery(page, 'playButton.scalex', (v) => Math.abs(v - 1) < 0.001, 30000);
        const before = await distinctColours(page, await picture(page, 'context-twice-before.png'));
        await page.evaluate(loseContext);
        await page.waitForTimeout(50);
        // Given back; the game hears it, and right before its next frame the context goes again.
        await page.evaluate(() => new Promise((done) => {
          document.getElementById('canvas').addEventListener('webglcontextrestored', () => {
            window.beforeGameFrame = () => window.lost.loseContext();
            done();
          }, { once: true });
          window.lost.restoreContext();
        }));
        await page.waitForFunction(() => window.beforeGameFrame === null, null, { timeout: 5000 });
        await page.waitForTimeout(50);
        await page.evaluate(() => window.lost.restoreContext());
        await page.waitForFunction(() => !document.getElementById('canvas').getContext('webgl').isContextLost(),
                                   null, { timeout: 5000 });
        await page.waitForTimeout(500);
        const after = await distinctColours(page, await picture(page, 'context-twice-after.png'));
        check(after >= 16 && after >= before / 2,
              `after the second restore the menu has ${after} colours (${before} before): left blank`);
        const glError = await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getError());
        check(glError === 0, `WebGL reports error ${glError} after the restore`);
        game.expectNoErrors();
      },
    },
    {
      name: 'context-lost-at-start',
      about: 'a context lost before the first frame keeps the loading screen until it comes back, then the menu ' +
        'shows; one that never comes back ends in the page\'s message',
      async run(env) {
        // The game's data is held back until the context is lost, so the loss comes before the game starts.
        const start = async (timing) => {
          const context = await env.browser.newContext(PHONE_LANDSCAPE);
          env.adopt(context);
          const page = await context.newPage();
          const errors = [];
          page.on('pageerror', (e) => errors.push(e.message));
          page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
          await page.addInitScript((timing) => (window.garageTiming = timing), timing);
          let release;
          const held = new Promise((resolve) => (release = resolve));
          await page.route('**/garage.data', async (route) => {
            await held;
            await route.continue().catch(() => {});
          });
          await page.goto(env.url + '?ads=nofill');
          await page.evaluate(loseContext);
          release();
          await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 30000 });
          return { page, errors };
        };

        const { page, errors } = await start({});
        await page.waitForTimeout(500);
        const loading = () => page.evaluate(() => getComputedStyle(document.getElementById('loading')).display);
        check(!(await page.evaluate(() => garage.ready)) && (await loading()) !== 'none',
              'with the context lost, the loading screen went before anything could be drawn');
        await page.evaluate(() => window.lost.restoreContext());
        await page.waitForFunction(() => garage.ready || garage.failure, null, { timeout: 30000 });
        check(!(await page.evaluate(() => garage.failure)), `the game did not start: ${await page.evaluate(() => garage.failure)}`);
        await waitForQuery(page, 'playButton.scalex', (v) => Math.abs(v - 1) < 0.001, 30000);
        check((await distinctColours(page, await picture(page, 'context-lost-at-start.png'))) >= 16,
              'the menu is blank after the context came back');
        check(errors.length === 0, `the page logged errors:\n${errors.join('\n')}`);

        const never = await start({ contextWaitMs: 1000 });
        await never.page.waitForFunction(() => garage.failure, null, { timeout: 10000 });
        const failed = await never.page.evaluate(() => ({
          shown: !document.getElementById('failed').hidden,
          again: Boolean(document.getElementById('failed-again')),
          ready: garage.ready,
        }));
        check(failed.shown && failed.again && !failed.ready, `a context that never came back: ${JSON.stringify(failed)}`);
        check(never.errors.length === 0, `the page logged errors:\n${never.errors.join('\n')}`);
      },
    },
    {
      name: 'stalled-package',
      about: 'a later scene\'s data that never answers is asked again, then the game shows its friendly screen; ' +
        'its button goes back to the start, and play fetches the data once more',
      async run(env) {
        let stalled = true;
        let asked = 0;
        const game = await env.open(PHONE_LANDSCAPE, '?ads=nofill',
          () => (window.garageTiming = { stallMs: 500, attempts: 2, pauseMs: 100 }),
          async (context, page) => {
            await page.route('**/lift.data', async (route) => {
              ++asked;
              if (!stalled) await route.continue().catch(() => {});
              // else: no answer, ever
            });
          });
        const { page } = game;
        const tap = async (name) => {
          await waitForQuery(page, `${name}.enabled`, (v) => v === true, 30000);
          const at = await screenPosition(page, name);
          await page.touchscreen.tap(at.x, at.y);
        };
        await tap('playButton');
        // The menu leaves 8 s after play; the two attempts take about a second.
        await waitForQuery(page, 'scene', (v) => v === -1, 30000);
        check(asked === 2, `the lift's data was asked for ${asked} times, not twice`);
        check((await query(page, 'refusedBack.exists')) === true, 'the friendly screen has no way back');
        await picture(page, 'stalled-package.png');
        stalled = false;
        await tap('refusedBack');
        await waitForQuery(page, 'scene', (v) => v === 0, 5000);
        await tap('playButton');
        await waitForQuery(page, 'scene', (v) => v === 1, 30000);
        check(asked === 3, `after the way back the lift's data was asked for ${asked} times in all, not 3`);
        game.expectNoErrors();
      },
    },
    {
      name: 'address-options',
      about: 'a bad address option drops only itself, with a message; ?test-scene=1 starts the game',
      async run(env) {
        const warnings = [];
        const game = await env.open(PHONE_LANDSCAPE, '?scene=1&seed=x&ads=nofill&test-scene=1&mute=yes', null,
          async (context, page) => page.on('console', (m) => m.type() === 'warning' && warnings.push(m.text())));
        const { page } = game;
        check((await query(page, 'scene')) === 1, `the page starts at scene ${await query(page, 'scene')}, not 1`);
        check((await query(page, 'truck.exists')) === true, 'the lift scene has no truck');
        for (const option of ['--seed=x', '--test-scene=1', '--mute=yes']) {
          check(warnings.some((w) => w.includes(`drops the option "${option}"`)),
                `no message about ${option}: ${warnings.join(' | ')}`);
        }
        check(!warnings.some((w) => w.includes('--scene=1') || w.includes('--ads=nofill')),
              `a good option was dropped: ${warnings.join(' | ')}`);
        game.expectNoErrors();
      },
    },
    {
      name: 'framing',
      about: 'another site cannot show the page in a frame; the page\'s own site can',
      async run(env) {
        const context = await env.browser.newContext(PHONE_LANDSCAPE);
        env.adopt(context);
        const page = await context.newPage();
        // The other site is a server of its own on this machine (another port is another origin);
        // the page's own site frames it from a page the browser is handed as if it came from there.
        const framing = `<iframe src="${env.url}" width="400" height="200"></iframe>`;
        const site = mkdtempSync(path.join(tmpdir(), 'garage-framing-'));
        writeFileSync(path.join(site, 'index.html'), framing);
        const elsewhere = await startServer(site);
        await page.route(`${env.url}framed.html`, (route) => route.fulfill({ contentType: 'text/html', body: framing }));
        // Does the page's own script run in the frame?
        const framedGame = async (address) => {
          await page.goto(address);
          const frame = page.frames().find((f) => f !== page.mainFrame());
          await frame.waitForLoadState('load').catch(() => {});
          return frame.evaluate(() => typeof window.garage === 'object').catch(() => false);
        };
        try {
          check(!(await framedGame(elsewhere.url)), 'another site shows the game in a frame');
          check(await framedGame(`${env.url}framed.html`), 'the page\'s own site cannot frame it');
        } finally {
          elsewhere.server.close();
          rmSync(site, { recursive: true, force: true });
        }
      },
    },
  ];
}
