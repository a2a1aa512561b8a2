// The page around the game: its lines in the reader's language, from a
// file, on a server that cannot serve the program, with no graphics, and
// after the program has ended.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { canvasPicture, pageText, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { nativeScreen } from '../support/native.mjs';
import { assertSamePicture, boxOf, kGraphicsError } from '../support/page_checks.mjs';
import { decodePng } from '../support/png.mjs';

export const cases = {
  // Opened from a file, where browsers run no WebAssembly, the page says in
  // one line how to serve it, and shows no picture of a game.
  async from_a_file_the_page_says_how_to_serve_it({ open, site }) {
    const page = await open('', null, { address: pathToFileURL(join(site, 'index.html')).href });
    assert.equal(await waitForState(page, ['failed', 'waiting', 'starting']), 'failed');
    const text = await pageText(page, 'explanation');
    assert.ok(text.includes('make web-run') && text.includes('static web server'), text);
    assert.ok(!text.includes('\n'), `one line: ${text}`);
    assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.greeting), undefined);
  },

  // A screen reader finds the canvas as an image with a name, described by
  // what the game is and its keys; the page's help line names the keys too.
  async the_canvas_has_a_text_alternative({ open }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
    const cdp = await page.context().newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const canvas = nodes.find((n) => n.name && n.name.value === 'TRIVOLA 4, the game screen');
    assert.ok(canvas, 'an accessible node named after the game');
    assert.equal(canvas.role.value, 'image');
    const description = canvas.description ? canvas.description.value : '';
    for (const words of ['four in a row', 'J plays', 'F1 to F7', 'F8']) {
      assert.ok(description.includes(words), `the description tells "${words}": ${description}`);
    }
    const help = await pageText(page, 'help');
    for (const key of ['J', 'I', 'P', 'S', 'F1', 'F7', 'F8']) assert.ok(help.includes(key), `the help line names ${key}`);
    assert.equal(await page.isVisible('#help'), true);
    assert.equal(await page.title(), 'TRIVOLA 4');
    assert.equal(await page.locator('h1, h2').count(), 0, 'a second title beside the page\'s and the picture\'s');
  },

  // Any static server: one that sends the program as
  // application/octet-stream, one that cannot find it.
  async any_static_server_will_do({ open }) {
    const served = await open('', null, {
      before: (p) => p.route('**/trivola4.wasm', async (route) => {
        const response = await route.fetch();
        await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
      }),
    });
    assert.equal(await waitForState(served, ['waiting', 'failed']), 'waiting', 'the program as application/octet-stream');
    const missing = await open('', null, {
      before: (p) => p.route('**/trivola4.wasm', (route) => route.fulfill({ status: 404, body: 'not found' })),
    });
    assert.equal(await waitForState(missing, ['waiting', 'failed']), 'failed', 'no program on the server');
    assert.ok((await pageText(missing, 'message')).startsWith(kGraphicsError));
  },

  // S ends the program: the last frame stays, dimmed, with a large "play
  // again" over it, and nothing on the page moves. J, Enter or Space
  // (wherever the focus is), a click on the picture or the button start it
  // again at the menu; other keys do nothing.
  async s_leaves_the_picture_at_rest_and_play_again_restarts({ open, exe }) {
    const ways = [
      { name: 'J', act: (page) => page.keyboard.press('j') },
      { name: 'Enter on the full-screen button', act: async (page) => { await page.focus('#fullscreen'); await page.keyboard.press('Enter'); } },
      { name: 'Space, nothing focused', act: async (page) => { await page.evaluate(() => document.activeElement.blur()); await page.keyboard.press('Space'); } },
      { name: 'a click on the picture', act: async (page) => { const b = await boxOf(page, '#screen'); await page.mouse.click(b.x + b.width * 0.2, b.y + b.height * 0.8); } },
      { name: 'the button', act: (page) => page.click('#again') },
    ];
    for (const way of ways) {
      const page = await open('');
      await waitForState(page, 'waiting');
      await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
      await page.waitForTimeout(100);
      const boxes = async () => JSON.stringify(await Promise.all(['#screen', '#lines', '#help', '#stage'].map((s) => boxOf(page, s))));
      const before = await boxes();
      await page.evaluate(() => {
        window.shifted = 0;
        new PerformanceObserver((list) => { for (const e of list.getEntries()) window.shifted += e.value; })
          .observe({ type: 'layout-shift' });
      });
      await page.keyboard.press('s');
      await waitForState(page, 'ended');
      await page.waitForTimeout(300);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), `${way.name}: the last frame after S`);
      assert.equal(await boxes(), before, `${way.name}: the page moved after S`);
      assert.equal(await page.evaluate(() => window.shifted), 0, `${way.name}: layout shift after S`);
      // At rest: the picture's white, dimmed, in a screenshot.
      const canvas = await boxOf(page, '#screen');
      const shot = decodePng(await page.screenshot());
      const menu = nativeScreen(exe, '');
      let white = null;
      for (let i = 0; i < menu.rgba.length && !white; i += 4) if (menu.rgba[i] === 255 && menu.rgba[i + 1] === 255 && menu.rgba[i + 2] === 255) white = [(i / 4) % 640, Math.floor(i / 4 / 640)];
      const sx = Math.floor(canvas.x + ((white[0] + 0.5) * canvas.width) / 640), sy = Math.floor(canvas.y + ((white[1] + 0.5) * canvas.height) / 480);
      const shown = shot.rgba.subarray((sy * shot.width + sx) * 4, (sy * shot.width + sx) * 4 + 3);
      assert.ok(Math.max(...shown) < 160, `${way.name}: the picture is not at rest: white shows as ${Array.from(shown)}`);
      const again = await boxOf(page, '#again');
      assert.ok(await page.isVisible('#again') && again.width >= 44 && again.height >= 44, `${way.name}: play again is ${JSON.stringify(again)}`);
      assert.equal(await pageText(page, 'ended-text'), 'The program has ended.');
      await page.keyboard.press('p');  // the program has ended: no key reaches it, nor starts it
      await page.waitForTimeout(200);
      assert.equal(await waitForState(page, ['ended']), 'ended');
      await way.act(page);
      await waitForState(page, 'waiting');
      assert.equal(await page.isVisible('#again'), false, way.name);
      assert.equal(await page.evaluate(() => document.getElementById('screen').className), '', `${way.name}: still at rest`);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), `${way.name}: the menu after starting again`);
      await page.keyboard.press('p');
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'p'), `${way.name}: credits after starting again`);
      await page.close();
    }
  },

  // Without a canvas context or without WebAssembly the page shows the
  // program's graphics error instead of a game.
  async no_graphics_shows_the_graphics_error({ open }) {
    const table = [
      { what: 'no WebAssembly', script: () => { delete window.WebAssembly; } },
      { what: 'no 2D context', script: () => { HTMLCanvasElement.prototype.getContext = () => null; } },
    ];
    for (const { what, script } of table) {
      const page = await open('', script);
      assert.equal(await waitForState(page, ['failed', 'waiting', 'ended']), 'failed', what);
      assert.equal(await pageText(page, 'message'), kGraphicsError, what);
      assert.ok(await page.isVisible('#explanation'), `${what}: nothing said to the player`);
      await page.close();
    }
  },

  // A part of the site missing (a server's 404) or broken (an empty file)
  // is said in the page, in the reader's language, naming the file; where
  // the game cannot run for it no picture that looks playable stays, and
  // without the modes' control alone the game plays on.
  async a_missing_part_of_the_site_is_said_in_the_page({ open }) {
    const table = [
      { file: 'page.js', status: 404, lang: 'en-GB', says: 'missing or damaged' },
      { file: 'page.js', body: '', lang: 'es-ES', says: 'Falta una parte' },
      { file: 'modes.js', status: 404, lang: 'en-GB', says: 'missing or damaged', plays: true },
      { file: 'modes.js', body: '', lang: 'es-ES', says: 'Falta una parte', plays: true },
      { file: 'trivola4.js', status: 404, lang: 'es-ES', says: 'Falta una parte' },
      { file: 'trivola4.wasm', status: 404, lang: 'es-ES', says: 'Falta una parte' },
    ];
    for (const { file, status = 200, body = 'not found', lang, says, plays } of table) {
      const page = await open('', (languages) => {
        Object.defineProperty(navigator, 'languages', { get: () => languages });
      }, {
        before: (p) => p.route(`**/${file}`, (route) => route.fulfill({ status, body, contentType: 'text/javascript' })),
        initArgument: [lang],
      });
      const where = `${file} ${status === 404 ? 'missing' : 'empty'}`;
      assert.equal(await waitForState(page, ['failed', 'waiting', 'refused']), plays ? 'waiting' : 'failed', where);
      await page.waitForLoadState('load');
      const text = await pageText(page, 'explanation');
      assert.ok(text.includes(says) && text.includes(file), `${where}: ${text}`);
      assert.equal(await page.isVisible('#explanation'), true, where);
      const blank = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.every((v, i) => i % 4 === 3 || v === 0);
      });
      assert.ok(blank !== !!plays, `${where}: ${plays ? 'no game' : 'a picture stays on the canvas'}`);
      await page.close();
    }
  },

  // No warning in the console on a load with or without parameters (a
  // picture fetched ahead for nothing, say), once the browser has had the
  // seconds it waits to report an unused one.
  async a_normal_load_logs_no_warning({ browser, url }) {
    // With its service worker, as a visitor's browser has it.
    const context = await browser.newContext();
    try {
      for (const address of ['', '?clock=1', '?level=3&assist=1', '#keys=p']) {
        const logged = [];
        const page = await context.newPage();
        page.on('console', (message) => {
          if (['warning', 'error'].includes(message.type())) logged.push(message.text());
        });
        page.on('pageerror', (error) => logged.push(String(error)));
        await page.goto(url + address);
        await waitForState(page, ['waiting', 'ended']);
        await page.waitForTimeout(4000);
        assert.deepEqual(logged, [], `${address || 'no parameter'}: the console`);
        await page.close();
      }
    } finally {
      await context.close();
    }
  },
};

await runCasesOf(import.meta.url, cases);
