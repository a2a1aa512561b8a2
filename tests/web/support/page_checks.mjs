// What the browser cases share: a game to play, a phone to play it on, and
// the checks of what the page shows against the headless program.
import assert from 'node:assert/strict';
import { canvasPicture } from './browser.mjs';
import { kClock, nativeScreen } from './native.mjs';
import { pictureDifference } from './png.mjs';

export const kHumanWins = 'j F2 F5 F7 F3 F5 F3 F5 F4';
export const kGraphicsError = "BGI Error: Graphics not initialized (use 'initgraph')";
// A phone held upright, with a touch screen.
export const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export function assertSamePicture(actual, expected, what) {
  const difference = pictureDifference(actual, expected);
  assert.equal(difference, null, `${what}: ${difference}`);
}

// Playwright's names for the keys of a key script.
export function pressesOf(script) {
  return script.split(/\s+/).filter(Boolean);
}

// Page coordinates of a picture pixel's centre, wherever and however large
// the canvas is shown.
export async function pictureToPage(page) {
  const box = await page.locator('#screen').boundingBox();
  return (x, y) => [box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480];
}

// Waits until the canvas shows what the headless program shows after
// `script` (with the options `args`), the page waiting for a key.
export async function waitForFrames(page, exe, script, timeout = 20000, args = []) {
  const expected = nativeScreen(exe, script, kClock, args);
  const until = Date.now() + timeout;
  for (;;) {
    const state = await page.evaluate(() => document.getElementById('screen').dataset.state);
    if (state === 'waiting' && pictureDifference(await canvasPicture(page), expected) === null) return;
    if (Date.now() > until) {
      assertSamePicture(await canvasPicture(page), expected, `after ${script || 'nothing'}`);
      return;
    }
    await page.waitForTimeout(50);
  }
}

// A box of the page, in CSS pixels.
export const boxOf = (page, selector) => page.locator(selector).boundingBox();
