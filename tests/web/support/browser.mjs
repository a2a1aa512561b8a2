// Chromium for the browser tests and benchmarks: the system's own browser
// (Debian's chromium package), driven by Playwright; nothing is downloaded.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

// Playwright is loaded when a browser is launched: the cases' files are
// also read only to list their names (browser/list.mjs), where it may be
// missing.
const playwright = async () => (await import('playwright-core')).chromium;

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
  return (await playwright()).launch(launchOptions());
}

// A browser with a profile in `dir`, as a person's is: no page of it
// counts as a private window's (which nothing can install).
export async function launchProfile(dir, contextOptions = {}) {
  return (await playwright()).launchPersistentContext(dir, { ...launchOptions(), ...contextOptions });
}

// The page's state, as the canvas's data-state says: starting, running,
// waiting (for a key, with the frame on the canvas), ended, refused, failed.
export async function waitForState(page, states, timeout = 30000) {
  const wanted = Array.isArray(states) ? states : [states];
  await page.waitForFunction((list) => list.includes(document.getElementById('screen').dataset.state),
    wanted, { timeout, polling: 20 });
  return page.evaluate(() => document.getElementById('screen').dataset.state);
}

// The picture on the canvas, 640x480 RGBA: the canvas's pixel under the
// middle of each picture pixel. The canvas may hold it enlarged by a whole
// number, where each picture pixel must be a square of one colour, or at
// a size between 1 and 2 times (see page.js).
export async function canvasPicture(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const cw = canvas.width, ch = canvas.height;
    const k = cw % 640 === 0 && ch === (cw / 640) * 480 ? cw / 640 : 0;
    const all = canvas.getContext('2d').getImageData(0, 0, cw, ch).data;
    const pixels = new Uint8Array(640 * 480 * 4);
    let uneven = null;
    for (let y = 0; y < 480; y += 1) {
      for (let x = 0; x < 640; x += 1) {
        const from = (Math.floor(((y + 0.5) * ch) / 480) * cw + Math.floor(((x + 0.5) * cw) / 640)) * 4;
        pixels.set(all.subarray(from, from + 4), (y * 640 + x) * 4);
        // The square's corners are the same colour as its middle.
        const corners = k ? [[0, 0], [k - 1, 0], [0, k - 1], [k - 1, k - 1]] : [];
        for (const [dx, dy] of corners) {
          const at = ((y * k + dy) * cw + x * k + dx) * 4;
          for (let c = 0; c < 4; c += 1) if (!uneven && all[at + c] !== all[from + c]) uneven = `picture pixel (${x}, ${y})`;
        }
      }
    }
    if (uneven) return { uneven };
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return { width: 640, height: 480, text: btoa(text) };
  });
  if (data.uneven) throw new Error(`the canvas enlarged the picture unevenly: ${data.uneven}`);
  return pictureOf(data);
}

// The canvas's own pixels, at its size, RGBA: what the page's drawing left
// in it, before the browser shows it enlarged or reduced.
export async function canvasPixels(page) {
  return pictureOf(await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { width, height } = canvas;
    const rgba = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 8192) text += String.fromCharCode(...rgba.subarray(i, i + 8192));
    return { width, height, text: btoa(text) };
  }));
}

// A picture as the page hands it over: its RGBA bytes in base64.
const pictureOf = (data) => ({ width: data.width, height: data.height, rgba: new Uint8Array(Buffer.from(data.text, 'base64')) });

export async function pageText(page, id) {
  return page.evaluate((element) => document.getElementById(element).textContent, id);
}
