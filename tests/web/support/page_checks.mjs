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

// Every text the page shows outside the canvas, as the reader meets it: the
// text of every rendered element (select's options included), and the
// names and titles that assistive tools read out; not the program's own
// line (#message: the command line's words, the graphics error).
export function visibleTexts(page) {
  return page.evaluate(() => {
    const found = [];
    const shown = (element) => element.checkVisibility() || (element.tagName === 'OPTION' && element.parentElement.checkVisibility());
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const element = node.parentElement;
      if (element.closest('script, style, noscript, template, #message') || !shown(element)) continue;
      const text = node.textContent.replace(/\s+/g, ' ').trim();
      if (text) found.push(text);
    }
    for (const element of document.querySelectorAll('[aria-label], [title], [alt], [placeholder]')) {
      if (!element.checkVisibility()) continue;
      for (const name of ['aria-label', 'title', 'alt', 'placeholder']) {
        if (element.hasAttribute(name)) found.push(element.getAttribute(name));
      }
    }
    return found;
  });
}

// The texts of `texts` (a language's table) that are not in the table:
// each shown text must be a piece of one of the table's (its markup taken
// away; a {name} to fill stands for any text).
export function textsOutsideTable(shown, texts) {
  const entries = [];
  const collect = (value) => {
    if (typeof value === 'string') entries.push(value.replace(/<[^>]*>/g, '').replace(/\s+/g, ' '));
    else if (value && typeof value === 'object') for (const inner of Object.values(value)) collect(inner);
  };
  collect(texts);
  const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const patterns = entries.filter((e) => /\{\w+\}/.test(e))
    .map((e) => new RegExp(e.split(/\{\w+\}/).map(escape).join('[\\s\\S]+')));
  return shown.filter((text) => !entries.some((e) => e.includes(text)) && !patterns.some((p) => p.test(text)));
}
