// Chromium for the browser tests and benchmarks: the system's own browser
// (Debian's chromium package), driven by Playwright; nothing is downloaded.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

// TRIVOLA_CHROMIUM names the browser when it is not on PATH as chromium.
export function findChromium() {
  if (process.env.TRIVOLA_CHROMIUM) return process.env.TRIVOLA_CHROMIUM;
  const names = ['chromium', 'chromium-browser', 'google-chrome', 'chrome'];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

function launchOptions() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (or set TRIVOLA_CHROMIUM)');
  // This machine's network is closed: Chromium's own background traffic
  // would only fail, and slow the start.
  return {
    executablePath,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-features=Translate,MediaRouter'],
  };
}

export async function launchBrowser() {
  return chromium.launch(launchOptions());
}

// A browser with a profile in `dir`, as a person's is: no page of it
// counts as a private window's (which nothing can install).
export async function launchProfile(dir, contextOptions = {}) {
  return chromium.launchPersistentContext(dir, { ...launchOptions(), ...contextOptions });
}

// The page's state, as the canvas's data-state says: starting, running,
// waiting (for a key, with the frame on the canvas), ended, refused, failed.
export async function waitForState(page, states, timeout = 30000) {
  const wanted = Array.isArray(states) ? states : [states];
  await page.waitForFunction((list) => list.includes(document.getElementById('screen').dataset.state),
    wanted, { timeout, polling: 20 });
  return page.evaluate(() => document.getElementById('screen').dataset.state);
}

// The canvas's pixels, as RGBA.
export async function canvasPicture(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return { width: canvas.width, height: canvas.height, text: btoa(text) };
  });
  return { width: data.width, height: data.height, rgba: new Uint8Array(Buffer.from(data.text, 'base64')) };
}

export async function pageText(page, id) {
  return page.evaluate((element) => document.getElementById(element).textContent, id);
}
