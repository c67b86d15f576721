// Debian's Chromium, driven by playwright-core: never a downloaded browser.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// CHROMIUM names the browser when set; otherwise the first chromium on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir || '.', name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// WebGL in headless Chromium comes from SwiftShader through ANGLE; the rest keeps
// the browser from reaching for the network, which is closed here.
export const CHROMIUM_ARGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  // As on a phone: sound starts only after the player touches the page.
  '--autoplay-policy=user-gesture-required',
];

export async function launchChromium() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (set CHROMIUM to the browser to use)');
  return chromium.launch({ executablePath, headless: true, args: CHROMIUM_ARGS });
}

// A phone on its side: touch, a 3x screen, 844 x 390 CSS pixels.
export const PHONE_LANDSCAPE = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 3,
  hasTouch: true,
  isMobile: true,
};
export const PHONE_PORTRAIT = { ...PHONE_LANDSCAPE, viewport: { width: 390, height: 844 } };
