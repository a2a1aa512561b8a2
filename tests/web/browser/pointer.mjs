// Clicks and taps on the picture: the keys they stand for, a whole game by
// mouse or by finger, the hand over what clicks.
import assert from 'node:assert/strict';
import { canvasPicture, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kHumanWins, kPhone, pictureToPage, waitForFrames } from '../support/page_checks.mjs';

export const cases = {
  // A click on the canvas is the key of what it is on, wherever the canvas
  // sits and at whatever scale; the pointer is a hand over those parts.
  async clicks_are_the_keys_they_stand_for({ open, exe }) {
    const page = await open(`?clock=${kClock}&scale=2`);
    await waitForState(page, 'waiting');
    const box = await page.locator('#screen').boundingBox();
    const at = (x, y) => [box.x + (x + 0.5) * (box.width / 640), box.y + (y + 0.5) * (box.height / 480)];
    const cursor = () => page.evaluate(() => document.getElementById('screen').style.cursor);
    await page.mouse.move(...at(300, 200));  // JUEGO
    assert.equal(await cursor(), 'pointer', 'over a menu item');
    await page.mouse.click(...at(300, 200));
    await waitForState(page, 'waiting');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j'), 'the board after a click on JUEGO');
    await page.mouse.move(...at(600, 20));
    assert.equal(await cursor(), '', 'over nothing that clicks');
    await page.mouse.click(...at(600, 20));
    await page.mouse.click(...at(383, 300));  // column 5
    await waitForState(page, 'waiting', 20000);
    await page.mouse.click(...at(135, 300));  // column 1
    await waitForState(page, 'waiting', 20000);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j F5 F1'), 'the board after clicks on columns 5 and 1');
  },

  // With the mouse alone, at two scales: a whole game ends on the headless
  // run's screen, the result line and the credits go back to the menu on a
  // click, and what is no click (the margin, other buttons, the wheel, a
  // drag) gives no key at all: not even a redrawn menu.
  async mouse_plays_like_the_window({ open, exe }) {
    for (const scale of [1, 2]) {
      const page = await open(`?clock=${kClock}&scale=${scale}`);
      await waitForState(page, 'waiting');
      let at = await pictureToPage(page);
      const frames = () => page.evaluate(() => document.getElementById('screen').dataset.frames);
      const before = await frames();
      const box = await page.locator('#screen').boundingBox();
      await page.mouse.click(box.x - 10, box.y + 200 * scale);  // the black margin beside JUEGO
      await page.mouse.click(...at(300, 197), { button: 'right' });
      await page.mouse.click(...at(300, 197), { button: 'middle' });
      await page.mouse.move(...at(300, 197));
      await page.mouse.wheel(0, 120);
      // The wheel may scroll a page taller than the window, as it would anywhere.
      await page.waitForTimeout(100);
      at = await pictureToPage(page);
      await page.mouse.move(...at(300, 197));
      await page.mouse.down();
      await page.mouse.move(...at(320, 222), { steps: 5 });  // onto INSTRUCCIONES
      await page.mouse.up();
      await page.mouse.click(...at(330, 108));  // the menu's heading
      await page.waitForTimeout(300);
      assert.equal(await frames(), before, `scale ${scale}: something that is no click gave a key`);
      at = await pictureToPage(page);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), `scale ${scale}: the menu`);

      await page.mouse.click(...at(300, 197));  // JUEGO
      // A click means what is on the screen when it is made: the board first.
      await waitForFrames(page, exe, 'j');
      const game = [2, 5, 7, 3, 5, 3, 5, 4];
      for (const [i, c] of game.entries()) await page.mouse.click(...at(135 + 62 * (c - 1), [126, 300, 440][i % 3]));
      await waitForFrames(page, exe, kHumanWins, 60000);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, kHumanWins), `scale ${scale}: the clicked game`);
      await page.mouse.click(...at(600, 300));  // anywhere on the result line's picture: beside the board
      await waitForFrames(page, exe, `${kHumanWins} Enter`);
      await page.mouse.click(...at(320, 247));  // PROGRAMADORES
      await waitForFrames(page, exe, `${kHumanWins} Enter p`);
      await page.mouse.click(...at(20, 240));  // anywhere on the credits
      await waitForFrames(page, exe, `${kHumanWins} Enter p Enter`);
      await page.close();
    }
  },

  // On a phone held upright: the picture fills the width, a tap is a click
  // at once, and the canvas leaves no gesture to the browser (no scrolling,
  // no double-tap zoom under it).
  async taps_on_a_phone({ browser, url, exe }) {
    const context = await browser.newContext(kPhone);
    try {
      const page = await context.newPage();
      await page.goto(`${url}?clock=${kClock}`);
      await waitForState(page, 'waiting');
      const box = await page.locator('#screen').boundingBox();
      assert.equal(Math.round(box.width), 390, 'the picture fills the width');
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction), 'none');
      const at = await pictureToPage(page);
      const started = Date.now();
      await page.touchscreen.tap(...at(300, 197));  // JUEGO
      await waitForFrames(page, exe, 'j');
      assert.ok(Date.now() - started < 2000, 'a tap took its time to count');
      const game = [2, 5, 7, 3, 5, 3, 5, 4];
      for (const [i, c] of game.entries()) await page.touchscreen.tap(...at(135 + 62 * (c - 1), [126, 300, 440][i % 3]));
      await waitForFrames(page, exe, kHumanWins, 60000);
      // Two quick taps on the result line: the first is its key, the
      // second the menu's (no item there), and the page did not zoom.
      await page.touchscreen.tap(...at(600, 20));
      await page.touchscreen.tap(...at(600, 20));
      await waitForFrames(page, exe, `${kHumanWins} Enter`);
      assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'a double tap zoomed the page');
      assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
    } finally {
      await context.close();
    }
  },

  // The screen changes under a pointer that stays still: the hand comes
  // and goes with what is under it now.
  async the_hand_follows_the_screen_under_a_still_pointer({ open, exe }) {
    const page = await open(`?clock=${kClock}`);
    await waitForState(page, 'waiting');
    const at = await pictureToPage(page);
    const cursor = () => page.evaluate(() => getComputedStyle(document.getElementById('screen')).cursor);
    await page.mouse.move(...at(239, 300));  // below the menu's items; column 3 of the board
    await page.waitForTimeout(100);
    assert.equal(await cursor(), 'auto', 'a hand below the menu');
    const steps = [
      { key: 'j', script: 'j', hand: true, what: 'the board drawn under the pointer: column 3' },
      { key: 'F8', script: 'j F8', hand: true, what: 'the game given up: any click is a key' },
      { key: 'x', script: 'j F8 x', hand: false, what: 'the menu back: nothing there' },
    ];
    for (const { key, script, hand, what } of steps) {
      await page.keyboard.press(key);
      await waitForFrames(page, exe, script);
      await page.waitForTimeout(100);
      assert.equal(await cursor(), hand ? 'pointer' : 'auto', what);
    }
  },
};

await runCasesOf(import.meta.url, cases);
