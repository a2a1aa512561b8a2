// The modes beyond the original game, chosen in the address or with the
// control beside the picture, and the hint and undo buttons on a touch screen.
import assert from 'node:assert/strict';
import { canvasPicture, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kPhone, pictureToPage, waitForFrames } from '../support/page_checks.mjs';
import { pictureDifference } from '../support/png.mjs';

export const cases = {
  // The modes chosen in the address play as the same options do natively:
  // the same keys and clock end on the same screen, level 2's and level
  // 3's answers and the hint (level 3's move) the same on both.
  async chosen_modes_play_as_natively({ open, exe }) {
    const table = [
      { query: 'level=3', args: ['--level', '3'], keys: 'j F4 F4 F3 F3' },
      { query: 'level=2', args: ['--level', '2'], keys: 'j F4 F3 F5 F5' },
      { query: 'players=2', args: ['--players', '2'], keys: 'j F4 F4 F5 F5 F6 F6 F7' },
      { query: 'level=3&assist=1', args: ['--level', '3', '--assist'], keys: 'j F4 F3 u F5 h' },
      { query: 'players=2&assist=1', args: ['--players', '2', '--assist'], keys: 'j F4 F3 Backspace F5 h' },
    ];
    for (const { query, args, keys } of table) {
      const page = await open(`?clock=${kClock}&${query}&keys=${encodeURIComponent(keys)}`);
      await waitForState(page, 'ended', 60000);
      const expected = nativeScreen(exe, keys, kClock, args);
      assertSamePicture(await canvasPicture(page), expected, `${query}: ${keys}`);
      assert.notEqual(pictureDifference(expected, nativeScreen(exe, keys)), null, `${query} plays as the original game`);
      await page.close();
    }
  },

  // The control beside the picture shows the address's modes, writes the
  // chosen ones into the address (the defaults left out, the other
  // parameters kept) and starts the game again in them.
  async the_mode_control_starts_again_in_the_chosen_modes({ open, exe }) {
    const page = await open(`?clock=${kClock}&level=3`);
    await waitForState(page, 'waiting');
    await page.waitForSelector('#modes', { state: 'visible' });
    const form = (name) => page.locator(`#modes [name=${name}]`);
    assert.equal(await form('players').inputValue(), '1');
    assert.equal(await form('level').inputValue(), '3');
    assert.equal(await form('assist').isChecked(), false);
    const canvasBox = await page.locator('#screen').boundingBox();
    const formBox = await page.locator('#modes').boundingBox();
    assert.ok(formBox.y >= canvasBox.y + canvasBox.height || formBox.y + formBox.height <= canvasBox.y,
      'the control is beside the picture, not over it');
    assert.equal(await page.isVisible('#assist-keys'), false, 'no hint and undo buttons without a touch screen');
    // Shown after the first frame, the control takes room from the picture,
    // which is fitted again: all of it inside its space, none under the lines.
    const stageBox = await page.locator('#stage').boundingBox();
    assert.ok(canvasBox.y >= stageBox.y - 0.5 && canvasBox.y + canvasBox.height <= stageBox.y + stageBox.height + 0.5 &&
      canvasBox.x >= stageBox.x - 0.5 && canvasBox.x + canvasBox.width <= stageBox.x + stageBox.width + 0.5,
      `the picture ${JSON.stringify(canvasBox)} is cut by its space ${JSON.stringify(stageBox)}`);

    await form('players').selectOption('2');
    assert.equal(await form('level').isDisabled(), true, 'two players leave no level to choose');
    await Promise.all([page.waitForURL(/players=2/), page.click('#modes [type=submit]')]);
    await waitForState(page, 'waiting');
    let address = new URL(page.url()).searchParams;
    assert.deepEqual(['clock', 'players', 'level', 'assist'].map((name) => address.get(name)), [String(kClock), '2', null, null]);
    await page.keyboard.press('j');
    await page.keyboard.press('F4');
    await waitForFrames(page, exe, 'j F4', 20000, ['--players', '2']);

    await form('players').selectOption('1');
    await form('level').selectOption('1');
    await form('assist').check();
    await Promise.all([page.waitForURL(/assist=1/), page.click('#modes [type=submit]')]);
    await waitForState(page, 'waiting');
    address = new URL(page.url()).searchParams;
    assert.deepEqual([address.get('players'), address.get('level'), address.get('assist')], [null, null, '1']);
    assert.equal(await form('assist').isChecked(), true);
    assert.equal(await page.isVisible('#assist-keys'), false, 'hint and undo buttons on a screen with no touch');
    for (const key of ['j', 'F4', 'h']) await page.keyboard.press(key);
    await waitForFrames(page, exe, 'j F4 h', 20000, ['--assist']);

    // A mode in the fragment counts over the query's, as the page reads
    // them; starting again moves it into the query.
    const fragment = await open(`?clock=${kClock}&level=2#level=3`);
    await waitForState(fragment, 'waiting');
    await fragment.waitForSelector('#modes', { state: 'visible' });
    assert.equal(await fragment.locator('#modes [name=level]').inputValue(), '3');
    await fragment.locator('#modes [name=level]').selectOption('2');
    await Promise.all([fragment.waitForURL((u) => !u.hash.includes('level')), fragment.click('#modes [type=submit]')]);
    await waitForState(fragment, 'waiting');
    assert.equal(new URL(fragment.url()).searchParams.get('level'), '2');
    for (const key of ['j', 'F4']) await fragment.keyboard.press(key);
    await waitForFrames(fragment, exe, 'j F4', 20000, ['--level', '2']);
  },

  // With the assist on a touch screen, a button beside the picture for
  // each of its keys: a tap on one is its key.
  async hint_and_undo_buttons_on_a_touch_screen({ browser, url, exe }) {
    const context = await browser.newContext(kPhone);
    try {
      const page = await context.newPage();
      await page.goto(`${url}?clock=${kClock}`);
      await waitForState(page, 'waiting');
      await page.waitForSelector('#modes', { state: 'visible' });
      assert.equal(await page.isVisible('#assist-keys'), false, 'no buttons without the assist');

      await page.goto(`${url}?clock=${kClock}&level=3&assist=1`);
      await waitForState(page, 'waiting');
      await page.waitForSelector('#assist-keys', { state: 'visible' });
      const canvasBox = await page.locator('#screen').boundingBox();
      const buttons = await page.locator('#assist-keys').boundingBox();
      assert.ok(buttons.y >= canvasBox.y + canvasBox.height, 'the buttons are beside the picture, not over it');
      const args = ['--level', '3', '--assist'];
      const at = await pictureToPage(page);
      await page.touchscreen.tap(...at(300, 197));  // JUEGO
      await page.touchscreen.tap(...at(135 + 62 * 3, 300));  // column 4
      await waitForFrames(page, exe, 'j F4', 20000, args);
      await page.tap('#assist-keys [data-key=h]');
      await waitForFrames(page, exe, 'j F4 h', 20000, args);
      await page.tap('#assist-keys [data-key=u]');
      await waitForFrames(page, exe, 'j F4 h u', 20000, args);
    } finally {
      await context.close();
    }
  },

  // The page's modes' choices (written into index.html from the options'
  // table by the build, so a wider range there is a wider one here) are
  // what the control shows, each in its words, and agree with the
  // program's checks: every choice plays, and the value after the last is
  // refused.
  async the_controls_choices_are_the_programs({ open }) {
    const probe = await open('');
    await waitForState(probe, 'waiting');
    await probe.waitForSelector('#modes:not([hidden])');
    const options = await probe.evaluate(() => window.trivola.options);
    const shown = await probe.evaluate(() => Object.fromEntries([...document.querySelectorAll('#modes select')]
      .map((select) => [select.name, [...select.options].map((option) => [option.value, option.text])])));
    const checkBox = await probe.evaluate(() => document.querySelector('#modes input[type=checkbox]')?.name);
    await probe.close();
    const modes = Object.entries(options).filter(([, { choices }]) => choices);
    assert.deepEqual(modes.map(([name]) => name), ['players', 'level', 'assist']);
    assert.equal(checkBox, 'assist');
    for (const name of ['players', 'level']) {
      assert.deepEqual(shown[name].map(([value]) => value), options[name].choices, `${name}: the control offers the choices`);
      for (const [value, text] of shown[name]) assert.match(text, new RegExp(`^${value}\\b`), `${name} ${value}: its words`);
    }
    for (const [name, { choices }] of modes) {
      const beyond = String(Math.max(...choices.map(Number)) + 1);
      for (const value of [...choices, beyond]) {
        const page = await open(`?${name}=${value}`);
        const state = await waitForState(page, ['refused', 'waiting', 'failed']);
        assert.equal(state, value === beyond ? 'refused' : 'waiting', `${name}=${value}`);
        await page.close();
      }
    }
  },
};

await runCasesOf(import.meta.url, cases);
