// Keys at the page: the screens they reach match the headless program's, the
// browser acts on none of the game's, and keys typed while the program loads
// act in order on its first frame.
import assert from 'node:assert/strict';
import { canvasPicture, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kHumanWins, pictureToPage, pressesOf } from '../support/page_checks.mjs';

export const cases = {
  // The menu, the credits and the instructions, reached with real keys.
  async screens_match_headless({ open, exe }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), 'menu');
    for (const [key, what] of [['p', 'credits'], ['i', 'instructions']]) {
      await page.keyboard.press(key);
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, key), what);
      await page.keyboard.press('Space');  // back to the menu
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, `${key} Space`), `menu after ${what}`);
    }
  },

  // Every key of a game typed at once: the type-ahead queue keeps them
  // while pieces fall, and the game ends where the headless one does.
  async typed_game_ends_on_headless_screen({ open, exe }) {
    const page = await open(`?clock=${kClock}`);
    await waitForState(page, 'waiting');
    for (const key of pressesOf(kHumanWins)) await page.keyboard.press(key);
    await waitForState(page, 'waiting', 60000);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, kHumanWins), 'the finished game');
  },

  // F5 and F1 at the board play columns 5 and 1, and the browser does not
  // act on them (reload, help); nor on the other keys the game reads, which
  // leave the board as it is.
  async game_keys_are_kept_from_the_browser({ open, exe }) {
    const page = await open(`?clock=${kClock}`);
    await waitForState(page, 'waiting');
    // Registered after the page's own listener, so it sees its verdict.
    await page.evaluate(() => {
      window.verdicts = [];
      window.addEventListener('keydown', (event) => window.verdicts.push([event.key, event.defaultPrevented]));
    });
    await page.keyboard.press('j');
    await waitForState(page, 'waiting');
    const ignored = ['Tab', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Enter',
      'Home', 'End', 'PageUp', 'PageDown', 'F9', 'F10', 'F11', 'F12', 'Shift+Tab', 'Control+F5'];
    for (const key of ignored) await page.keyboard.press(key);
    await waitForState(page, 'waiting');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j'), 'the board after keys it ignores');
    await page.keyboard.press('F5');
    await waitForState(page, 'waiting', 20000);
    await page.keyboard.press('F1');
    await waitForState(page, 'waiting', 20000);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j F5 F1'), 'the board after F5 and F1');
    const verdicts = await page.evaluate(() => window.verdicts);
    // A modifier alone is no key: it stays the browser's.
    const keys = verdicts.filter(([key]) => !['Shift', 'Control'].includes(key));
    assert.equal(keys.length, 1 + ignored.length + 2, 'every key event seen');
    assert.deepEqual(keys.filter(([, prevented]) => !prevented).map(([key]) => key), [],
      'keys the browser still acted on');
  },

  // Before the program runs the page shows its first frame, pixel for
  // pixel the program's menu, and keys pressed then act on it, in order,
  // once the program runs: pressed before the page's script ran, and while
  // only the program's code is still on its way (over a slow line); so
  // does a click on the menu's JUEGO, in its turn among keys.
  async keys_typed_while_loading_act_in_order_on_the_first_frame({ open, exe }) {
    const table = [
      { late: 'page.js', keys: 'p Space i', shows: 'p Space i' },
      { late: 'trivola4.wasm', keys: 'i Space p', shows: 'i Space p' },
      { late: 'trivola4.wasm', keys: 'p Space', click: [300, 200], shows: 'p Space j' },
    ];
    const menu = nativeScreen(exe, '');
    for (const { late, keys, click, shows } of table) {
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      const page = await open('', null, {
        waitUntil: 'commit',
        before: (p) => p.route(`**/${late}`, async (route) => { await held; await route.continue(); }),
      });
      await page.waitForFunction(() => document.getElementById('screen')?.dataset.greeting === 'shown', null,
        { timeout: 20000 });
      assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.frames), undefined,
        `${late} late: the program drew already`);
      assertSamePicture(await canvasPicture(page), menu, `${late} late: the first frame before the program`);
      for (const key of pressesOf(keys)) await page.keyboard.press(key);
      if (click) await page.mouse.click(...(await pictureToPage(page))(...click));
      release();
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, shows), `${late} late: after ${shows}`);
      await page.close();
    }
  },

  // Alt+Enter and the button toggle full screen; Alt+Enter is no key for
  // the game.
  async full_screen_by_alt_enter_and_the_button({ open, exe }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    const fullScreen = () => page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
    const frames = () => page.evaluate(() => document.getElementById('screen').dataset.frames);
    const framesBefore = await frames();
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    assert.equal(await fullScreen(), 'stage');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
    assert.equal(await frames(), framesBefore, 'the menu was not drawn again: Alt+Enter is no key');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    assert.equal(await fullScreen(), 'stage');
    await page.keyboard.press('p');  // keys still reach the game
    await waitForState(page, 'waiting');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'p'), 'credits in full screen');
  },
};

await runCasesOf(import.meta.url, cases);
