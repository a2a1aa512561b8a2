// The address's parameters: keys and clock replaying a game from the query
// or the fragment, and bad values refused as the command line refuses them.
import assert from 'node:assert/strict';
import { canvasPicture, pageText, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeMessage, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kHumanWins } from '../support/page_checks.mjs';

export const cases = {
  // ?keys= plays a game in real time and ends on the headless screen, with
  // the end state under the canvas.
  async keys_parameter_replays_a_game({ open, exe }) {
    const page = await open(`?clock=${kClock}&keys=${encodeURIComponent(kHumanWins)}`);
    await waitForState(page, 'ended', 60000);
    await page.waitForFunction(() => Number(document.getElementById('screen').dataset.frames) > 0);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, kHumanWins), 'the replayed game');
    assert.equal(await pageText(page, 'ended-text'), 'The program has ended.');
    assert.equal(await page.isVisible('#again'), true);
  },

  // The fragment carries the same parameters as the query (and wins over
  // it): a game replayed from either ends on the headless screen.
  async fragment_parameters_replay_a_game({ open, exe }) {
    const game = `clock=${kClock}&keys=${encodeURIComponent(kHumanWins)}`;
    for (const address of [`#${game}`, `?keys=p&clock=1#${game}`, `?clock=${kClock}#keys=${encodeURIComponent(kHumanWins)}`]) {
      const page = await open(address);
      await waitForState(page, 'ended', 60000);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, kHumanWins), address);
      await page.close();
    }
  },

  // A bad parameter gives the command line's message and nothing runs,
  // in the query or in the fragment (which wins over the query), whatever
  // bytes it holds. A command line cannot pass a NUL: `nul` names the
  // control byte whose message it stands in for.
  async bad_parameters_give_the_command_line_message({ open, exe }) {
    const table = [
      { query: 'keys=j%00F99', args: ['--keys', 'keys'], files: { keys: 'j\0F99' } },
      { query: 'keys=j%20%FF', args: ['--keys', 'keys'], files: { keys: Buffer.from('j \xff', 'latin1') } },
      { query: 'clock=5%00abc', args: ['--clock', '5\x01abc'], nul: '\\x01' },
      { query: 'scale=2%00', args: ['--scale', '2\x01'], nul: '\\x01' },
      { address: '#clock=abc', args: ['--clock', 'abc'] },
      { address: '#keys=j%00F99', args: ['--keys', 'keys'], files: { keys: 'j\0F99' } },
      { address: `?clock=${kClock}#clock=abc`, args: ['--clock', 'abc'] },
      { address: '?scale=0#clock=1', args: ['--scale', '0'] },
      { address: '?keys=j&keys=zz#other=1', args: ['--keys', 'keys'], files: { keys: 'j zz' }, runs: true },
      { query: 'clock=abc', args: ['--clock', 'abc'] },
      { query: 'clock=-1', args: ['--clock', '-1'] },
      { query: 'clock=', args: ['--clock', ''] },
      { query: 'clock=253402300800', args: ['--clock', '253402300800'] },
      { query: 'scale=0', args: ['--scale', '0'] },
      { query: 'scale=17', args: ['--scale', '17'] },
      { query: 'scale=2x', args: ['--scale', '2x'] },
      { query: 'clock=1%0A2', args: ['--clock', '1\n2'] },
      { query: `keys=${encodeURIComponent('j F2 zz')}`, args: ['--keys', 'keys'], files: { keys: 'j F2 zz' } },
      { query: `keys=${encodeURIComponent('j\nF13')}`, args: ['--keys', 'keys'], files: { keys: 'j\nF13' } },
      { query: `keys=${encodeURIComponent('j 0xZZ')}`, args: ['--keys', 'keys'], files: { keys: 'j 0xZZ' } },
      { query: 'players=3', args: ['--players', '3'] },
      { query: 'players=two', args: ['--players', 'two'] },
      { query: 'level=4', args: ['--level', '4'] },
      { query: 'level=', args: ['--level', ''] },
      { query: 'clock=1&level=0', args: ['--clock', '1', '--level', '0'] },
      // Longer than any number, leading zeros or not; echoed shortened.
      { query: `players=${'0'.repeat(20)}1`, args: ['--players', `${'0'.repeat(20)}1`] },
      { query: `clock=${'1'.repeat(100)}`, args: ['--clock', '1'.repeat(100)] },
      { query: 'keys=j%2BF4', args: ['--keys', 'keys'], files: { keys: 'j+F4' } },
    ];
    for (const { query, address = `?${query}`, args, files, nul, runs } of table) {
      if (runs) {
        // The first of a name counts, as a form's would.
        const page = await open(address);
        assert.equal(await waitForState(page, ['refused', 'ended', 'failed'], 20000), 'ended', address);
        await page.close();
        continue;
      }
      const expected = nativeMessage(exe, args, files);
      assert.equal(expected.status, 2, `the command line refuses ${args.join(' ')}`);
      if (nul) expected.line = expected.line.replace(nul, '\\x00');
      const page = await open(address);
      assert.equal(await waitForState(page, ['refused', 'waiting', 'ended', 'failed']), 'refused', address);
      assert.equal(await pageText(page, 'message'), expected.line, address);
      await page.waitForTimeout(100);
      assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.frames), undefined,
        `${address}: no frame drawn`);
      await page.close();
    }
    // The command line's --assist is a switch; the address says 1 or 0.
    for (const value of ['2', 'yes', '']) {
      const page = await open(`?assist=${value}`);
      assert.equal(await waitForState(page, ['refused', 'waiting', 'ended', 'failed']), 'refused', `assist=${value}`);
      assert.equal(await pageText(page, 'message'), `trivola4: --assist ${value}: not 0 or 1`);
      await page.close();
    }
  },

  // Values far too long for any command line (megabytes): refused before
  // the program copies them, with the message a value of their first bytes
  // gives (shortened, as the command line's), on a page no wider than the
  // window, and the player told which parameter it was.
  async huge_values_are_refused_with_a_short_message({ open }) {
    const table = [
      { name: 'players', value: '1'.repeat(1900000), first: '1'.repeat(61) },
      { name: 'scale', value: '%FF'.repeat(600000), first: '%FF'.repeat(61) },
      { name: 'clock', value: '7'.repeat(1500000), first: '7'.repeat(61) },
    ];
    const messageOf = async (address) => {
      const page = await open(address);
      assert.equal(await waitForState(page, ['refused', 'waiting', 'ended', 'failed'], 60000), 'refused', address.slice(0, 80));
      return { page, message: await pageText(page, 'message') };
    };
    for (const { name, value, first } of table) {
      // A value of its first bytes alone: the command line's message (see
      // bad_parameters_give_the_command_line_message).
      const short = await messageOf(`#${name}=${first}`);
      await short.page.close();
      const { page, message } = await messageOf(`#${name}=${value}`);
      assert.equal(message, short.message, name);
      assert.ok(message.includes(`--${name} `) && message.includes('...: not '), message);
      assert.ok(message.length < 400, `${name}: a message of ${message.length} characters`);
      assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= 1280, `${name}: the page widened`);
      assert.ok((await pageText(page, 'explanation')).includes(`(${name}=)`), `${name}: the player is not told`);
      await page.close();
    }
  },

  // A name without "=" (an empty value) and a name written in escapes are
  // read as the program reads them, once for every script of the page: the
  // program refuses them, and the page shows no picture that looks
  // playable (nothing was drawn on the canvas at any time). The player's
  // line links to the address without the parameter, which plays.
  async names_without_a_value_or_in_escapes_are_read_once({ open, exe }) {
    const table = [
      { address: '?clock', args: ['--clock', ''] },
      { address: '?assist', line: 'trivola4: --assist : not 0 or 1' },
      { address: '?%6Beys=F99', args: ['--keys', 'keys'], files: { keys: 'F99' } },
      { address: `?clock=${kClock}#level`, args: ['--level', ''] },
      { address: '?other=1&%70layers=3', args: ['--players', '3'] },
    ];
    for (const { address, args, files, line } of table) {
      const page = await open(address, () => {
        // Whatever is drawn on the canvas, at any time before the refusal.
        const draw = CanvasRenderingContext2D.prototype.drawImage;
        window.drawings = 0;
        CanvasRenderingContext2D.prototype.drawImage = function (...a) { window.drawings += 1; return draw.apply(this, a); };
      });
      assert.equal(await waitForState(page, ['refused', 'waiting', 'ended', 'failed']), 'refused', address);
      await page.waitForTimeout(300);  // the first frame's picture, had it been asked for
      assert.equal(await pageText(page, 'message'), line || nativeMessage(exe, args, files).line, address);
      assert.deepEqual(await page.evaluate(() => [window.drawings, document.getElementById('screen').dataset.greeting]),
        [0, undefined], `${address}: a picture on the canvas`);
      const link = page.locator('#explanation a');
      assert.equal(await link.count(), 1, `${address}: no way to start without it`);
      await Promise.all([page.waitForNavigation(), link.click()]);
      assert.equal(await waitForState(page, ['refused', 'waiting', 'ended', 'failed']), 'waiting', `${address}: without it`);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), `${address}: the menu without it`);
      await page.close();
    }
    // Names every object has are no parameters: the menu's first frame is
    // shown while the program is still on its way.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const plain = await open('?constructor=1&toString=2', null, {
      waitUntil: 'commit',
      before: (p) => p.route('**/trivola4.wasm', async (route) => { await held; await route.continue(); }),
    });
    await plain.waitForFunction(() => document.getElementById('screen')?.dataset.greeting === 'shown', null, { timeout: 20000 });
    release();
    assert.equal(await waitForState(plain, ['refused', 'waiting', 'failed']), 'waiting', 'names every object has');
  },

  // '+' in a query is a space, as forms write it: a script written
  // j+F4+F4 plays as j F4 F4 (a literal plus is %2B: the bad parameters'
  // table).
  async plus_in_the_address_is_a_space({ open, exe }) {
    const page = await open(`?clock=${kClock}&keys=j+F4+F4`);
    await waitForState(page, 'ended', 60000);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j F4 F4'), 'j+F4+F4');
  },
};

await runCasesOf(import.meta.url, cases);
