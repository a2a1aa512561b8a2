// The page's words: every one of them in the reader's language, Spanish or
// English, from the page's one table of texts; the hint line naming the
// keys (or the buttons) of what is on.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { canvasPicture, pageText, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kPhone, pictureToPage, textsOutsideTable, visibleTexts } from '../support/page_checks.mjs';

// A page in a browser whose languages are `languages`, a phone's when
// `touch`; `problems` collects what the page reports as errors.
async function pageIn(browser, languages, touch, problems) {
  const context = await browser.newContext({
    ...(touch ? kPhone : { viewport: { width: 1280, height: 900 } }), locale: languages[0], serviceWorkers: 'block',
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.addInitScript((list) => { Object.defineProperty(navigator, 'languages', { get: () => list }); }, languages);
  return { context, page };
}

export const cases = {
  // The whole page outside the picture, at every stage, is in the reader's
  // language and nothing of it is missing from the page's table: the menu,
  // a game on a touch screen with every control (the hint and undo on), the
  // end after S, a refused address, the page opened from a file. The
  // words checked here are the table's own, so that a text written
  // elsewhere, or a table entry left in the other language, shows.
  async every_text_of_the_page_in_the_readers_language({ browser, url, site, exe }) {
    const languages = [
      { list: ['es-ES', 'es'], lang: 'es', game: ['Jugadores', 'Máquina', '1, la original', 'Pista y deshacer', 'Empezar de nuevo', 'Pista (H)', 'Deshacer (U)', 'Pantalla completa'],
        foreign: ['Players', 'Computer', 'Hint', 'Undo', 'Start', 'Full screen', 'ordenador', 'Tap', 'ended'] },
      { list: ['en-GB'], lang: 'en', game: ['Players', 'Computer', '1, the original', 'Hint and undo', 'Start again', 'Hint (H)', 'Undo (U)', 'Full screen'],
        foreign: ['Jugadores', 'Máquina', 'Pista', 'Deshacer', 'Empezar', 'Toca', 'terminado'] },
    ];
    const stages = [
      { name: 'the menu', address: '', state: 'waiting', shows: (t) => [t.fullScreen] },
      { name: 'a game with every control', address: `?clock=${kClock}&assist=1&level=3`, touch: true, state: 'waiting',
        act: async (page) => page.touchscreen.tap(...(await pictureToPage(page))(300, 197)), game: true,
        shows: (t) => [t.players, t.level, t.assist, t.startAgain, t.hintButton, t.undoButton, t.fullScreen] },
      { name: 'after S', address: '', state: 'waiting', act: (page) => page.keyboard.press('s'), then: 'ended',
        shows: (t) => [t.ended, t.again] },
      { name: 'a refused address', address: '?level=9', state: 'refused', shows: (t) => [t.why.level, t.without] },
      { name: 'from a file', file: true, state: 'failed', shows: (t) => [t.fromFile] },
    ];
    for (const language of languages) {
      for (const stage of stages) {
        const problems = [];
        const { context, page } = await pageIn(browser, language.list, stage.touch, problems);
        const where = `${language.lang}, ${stage.name}`;
        try {
          await page.goto(stage.file ? pathToFileURL(join(site, 'index.html')).href : url + stage.address);
          assert.equal(await waitForState(page, [stage.state, 'failed', 'refused', 'waiting']), stage.state, where);
          if (stage.act) {
            await stage.act(page);
            await waitForState(page, stage.then || 'waiting');
          }
          if (stage.game) {
            assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j', kClock, ['--level', '3', '--assist']), where);
          }
          await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
          const texts = await page.evaluate(() => window.trivola.texts);
          assert.equal(await page.evaluate(() => document.documentElement.lang), language.lang, where);
          const shown = await visibleTexts(page);
          assert.deepEqual(textsOutsideTable(shown, texts), [], `${where}: texts the table does not hold`);
          const all = shown.join(' | ');
          for (const text of stage.shows(texts)) assert.ok(all.includes(text), `${where}: "${text}" not shown in ${all}`);
          if (stage.game) for (const text of language.game) assert.ok(all.includes(text), `${where}: "${text}" not shown in ${all}`);
          for (const word of language.foreign) assert.ok(!all.includes(word), `${where}: "${word}" shown in ${all}`);
          assert.deepEqual(problems, [], `${where}: errors in the page`);
        } finally {
          await context.close();
        }
      }
    }
  },

  // With the hint and undo on, the hint line says how to use them: their
  // keys (H, U, Backspace) at a keyboard, their buttons on a touch screen;
  // without them it names none of those.
  async the_hint_line_names_the_assist_keys({ browser, url }) {
    const table = [
      { list: ['en-GB'], touch: false, assist: true, has: ['H', 'U', 'Backspace'] },
      { list: ['es-ES'], touch: false, assist: true, has: ['H', 'U', 'Retroceso'] },
      { list: ['en-GB'], touch: true, assist: true, has: ['“Hint”', '“Undo”'] },
      { list: ['es-ES'], touch: true, assist: true, has: ['«Pista»', '«Deshacer»'] },
      { list: ['en-GB'], touch: false, assist: false, hasNot: ['Backspace', 'hint'] },
      { list: ['es-ES'], touch: true, assist: false, hasNot: ['Pista', 'Deshacer'] },
    ];
    for (const { list, touch, assist, has = [], hasNot = [] } of table) {
      const problems = [];
      const { context, page } = await pageIn(browser, list, touch, problems);
      try {
        await page.goto(`${url}?clock=${kClock}${assist ? '&assist=1' : ''}`);
        await waitForState(page, 'waiting');
        const hint = await page.evaluate(() => document.getElementById('hint').innerHTML);
        const where = `${list[0]}, ${touch ? 'touch' : 'keyboard'}, assist ${assist}: ${hint}`;
        for (const word of has) {
          const shown = word.length === 1 ? hint.includes(`<kbd>${word}</kbd>`) : hint.includes(word);
          assert.ok(shown, `${where}: no ${word}`);
        }
        for (const word of hasNot) assert.ok(!hint.includes(word), `${where}: ${word}`);
        assert.deepEqual(problems, [], where);
      } finally {
        await context.close();
      }
    }
  },

  // The page's words follow the reader's languages (Spanish or English, the
  // first of them it speaks); the game's own screens stay as they are.
  async page_speaks_the_readers_language({ browser, url, exe }) {
    const table = [
      { languages: ['es-ES', 'es'], lang: 'es', hint: 'jugar', full: 'Pantalla completa', again: 'Jugar otra vez', ended: 'El programa ha terminado.' },
      { languages: ['fr-FR', 'es-MX', 'en'], lang: 'es', hint: 'jugar', full: 'Pantalla completa', again: 'Jugar otra vez', ended: 'El programa ha terminado.' },
      { languages: ['en-GB'], lang: 'en', hint: 'play', full: 'Full screen', again: 'Play again', ended: 'The program has ended.' },
      { languages: ['de-DE'], lang: 'en', hint: 'play', full: 'Full screen', again: 'Play again', ended: 'The program has ended.' },
    ];
    for (const c of table) {
      const context = await browser.newContext({ locale: c.languages[0] });
      try {
        const page = await context.newPage();
        await page.addInitScript((list) => { Object.defineProperty(navigator, 'languages', { get: () => list }); }, c.languages);
        await page.goto(url);
        await waitForState(page, 'waiting');
        const where = c.languages.join(',');
        assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang, where);
        assert.ok((await pageText(page, 'hint')).includes(c.hint), `${where}: ${await pageText(page, 'hint')}`);
        assert.equal(await pageText(page, 'fullscreen'), c.full, where);
        assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), `${where}: the menu`);
        await page.keyboard.press('s');
        await waitForState(page, 'ended');
        assert.equal(await pageText(page, 'ended-text'), c.ended, where);
        assert.equal(await pageText(page, 'again'), c.again, where);
      } finally {
        await context.close();
      }
    }
  },
};

await runCasesOf(import.meta.url, cases);
