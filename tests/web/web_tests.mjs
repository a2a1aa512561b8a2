// The browser version in headless Chromium, compared with the desktop
// program run headless: the same keys and clock must end on the same
// pixels and messages.
//
//   node web_tests.mjs --site DIR --exe TRIVOLA4 CASE
//
// Each CASE is one CTest test. Exit status 77 is a skip (no browser, no
// site), which CI never accepts: there everything is installed.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { serveSite } from '../../scripts/serve-site.mjs';
import { stampSite } from '../../shell/web/stamp_site.mjs';
import { canvasPicture, findChromium, launchBrowser, launchProfile, pageText, waitForState } from './support/browser.mjs';
import { kClock, nativeMessage, nativeScreen } from './support/native.mjs';
import { decodePng, pictureDifference, readPng } from './support/png.mjs';

const kWorkerTemplate = fileURLToPath(new URL('../../shell/web/site/sw.js', import.meta.url));

const kHumanWins = 'j F2 F5 F7 F3 F5 F3 F5 F4';
const kGraphicsError = "BGI Error: Graphics not initialized (use 'initgraph')";
// A phone held upright, with a touch screen.
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function assertSamePicture(actual, expected, what) {
  const difference = pictureDifference(actual, expected);
  assert.equal(difference, null, `${what}: ${difference}`);
}

// Playwright's names for the keys of a key script.
function pressesOf(script) {
  return script.split(/\s+/).filter(Boolean);
}

// A site of its own in a scratch folder, served at a path of its own, and a
// browser context that lets it have its service worker: the cases of the
// offline copy change the files and stop the server.
async function ownSite(browser, site) {
  const dir = mkdtempSync(join(tmpdir(), 'trivola-site-'));
  cpSync(site, dir, { recursive: true });
  const { server, url } = await serveSite(dir, { prefix: '/games/trivola4/' });
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const stop = () => new Promise((done) => { server.closeAllConnections(); server.close(done); });
  const close = async () => {
    await context.close();
    if (server.listening) await stop();
    rmSync(dir, { recursive: true, force: true });
  };
  return { dir, url, context, stop, close };
}

// Resolves once the page is under a service worker, which has its cache.
async function underWorker(page) {
  await until(page, async () => navigator.serviceWorker.controller !== null && (await caches.keys()).length > 0);
}

// Polls an async check in the page until it holds.
async function until(page, check, argument, timeout = 20000) {
  for (const end = Date.now() + timeout; !(await page.evaluate(check, argument));) {
    if (Date.now() > end) throw new Error(`timed out: ${check}`);
    await page.waitForTimeout(100);
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A second build made from a copy of the site: marked in the page, in its
// script and in the program (a custom section of the wasm), stamped anew.
function makeBuildB(site) {
  const dir = mkdtempSync(join(tmpdir(), 'trivola-build-b-'));
  cpSync(site, dir, { recursive: true });
  appendFileSync(join(dir, 'index.html'), '<!-- build B -->\n');
  appendFileSync(join(dir, 'page.js'), "window.trivolaBuild = 'B';\n");
  const name = Buffer.from('trivola-build');
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from('B')]);
  appendFileSync(join(dir, 'trivola4.wasm'), Buffer.concat([Buffer.from([0, payload.length]), payload]));
  const id = stampSite(dir, kWorkerTemplate);
  return { dir, id };
}

// The manifest's and the browser's installability reports, and the icons
// the manifest names.
async function checkInstallable(page, url) {
  await page.goto(url);
  await waitForState(page, 'waiting');
  const cdp = await page.context().newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'manifest errors');
  assert.equal(manifest.url, `${url}manifest.json`);
  const data = JSON.parse(manifest.data);
  assert.equal(data.name, 'TRIVOLA 4');
  assert.equal(data.short_name, 'TRIVOLA 4');
  assert.equal(data.display, 'fullscreen');
  assert.deepEqual(data.display_override, ['fullscreen', 'standalone']);
  assert.equal(data.background_color, '#000000');
  assert.equal(data.orientation, 'any');
  // Relative, so that the site can live at any path.
  assert.equal(data.start_url, './');
  assert.equal(data.scope, './');
  let installability = [];
  for (let tries = 0; tries < 50; tries += 1) {
    ({ installabilityErrors: installability } = await cdp.send('Page.getInstallabilityErrors'));
    if (installability.length === 0) break;
    await page.waitForTimeout(100);
  }
  assert.deepEqual(installability, [], 'installability errors');
  const icons = [...data.icons].map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose}`);
  assert.deepEqual(icons, ['icon-192.png 192x192 any', 'icon-512.png 512x512 any', 'icon-maskable-512.png 512x512 maskable']);
  const scratch = mkdtempSync(join(tmpdir(), 'trivola-icons-'));
  try {
    for (const icon of data.icons) {
      const response = await page.request.get(new URL(icon.src, manifest.url).href);
      assert.equal(response.headers()['content-type'], 'image/png', icon.src);
      writeFileSync(join(scratch, icon.src), await response.body());
      const picture = readPng(join(scratch, icon.src));
      assert.equal(`${picture.width}x${picture.height}`, icon.sizes, icon.src);
      const opaque = (i) => picture.rgba[i * 4 + 3] === 255;
      let seen = 0;
      for (let i = 0; i < picture.width * picture.height; i += 1) {
        const [r, g, b, a] = picture.rgba.subarray(i * 4, i * 4 + 4);
        if (icon.purpose === 'maskable') {
          assert.ok(opaque(i), `${icon.src}: a see-through pixel`);
          const dx = (i % picture.width) + 0.5 - picture.width / 2, dy = Math.floor(i / picture.width) + 0.5 - picture.height / 2;
          if (r || g || b) {
            assert.ok(Math.hypot(dx, dy) <= picture.width * 0.4, `${icon.src}: drawn outside the safe circle`);
          }
        }
        if (a && (r || g || b)) seen += 1;
      }
      // The piece and its ring (the tile is the board's black, as the
      // maskable icon's ground is): a quarter of the square at least.
      assert.ok(seen > picture.width * picture.height * 0.25, `${icon.src}: hardly anything drawn`);
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// Page coordinates of a picture pixel's centre, wherever and however large
// the canvas is shown.
async function pictureToPage(page) {
  const box = await page.locator('#screen').boundingBox();
  return (x, y) => [box.x + ((x + 0.5) * box.width) / 640, box.y + ((y + 0.5) * box.height) / 480];
}

// Waits until the canvas shows what the headless program shows after
// `script` (with the options `args`), the page waiting for a key.
async function waitForFrames(page, exe, script, timeout = 20000, args = []) {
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

// The browsers of the picture-size table: desktop windows, a tablet, phones
// held either way (touch), and full screen.
const kViewports = {
  windows: [
    { name: '1366x650', width: 1366, height: 650 },
    { name: '1440x800 at ratio 2', width: 1440, height: 800, ratio: 2 },
    { name: '1920x970', width: 1920, height: 970 },
  ],
  large_and_full: [
    { name: '2560x1300', width: 2560, height: 1300 },
    { name: '1024x768', width: 1024, height: 768 },
    { name: 'full screen at 1280x800', width: 1280, height: 800, full: true },
  ],
  upright: [
    { name: '768x1024', width: 768, height: 1024 },
    { name: '360x640 touch, upright', width: 360, height: 640, ratio: 2, touch: true },
  ],
  phones: [
    { name: '390x844 touch, upright', width: 390, height: 844, ratio: 3, touch: true },
    { name: '844x390 touch, sideways', width: 844, height: 390, ratio: 3, touch: true },
  ],
};

// A box of the page, in CSS pixels.
const boxOf = (page, selector) => page.locator(selector).boundingBox();

// Whether a screenshot shows `picture` (RGBA 640x480) on the canvas's box
// `box`: the middle of every picture pixel on a grid of every third one,
// in device pixels, is its exact colour. Null when it does, else the first
// difference.
function shownDifference(shot, box, ratio, picture) {
  let count = 0;
  let first = null;
  for (let y = 0; y < 480; y += 3) {
    for (let x = 0; x < 640; x += 3) {
      const sx = Math.floor(box.x * ratio + 1e-3 + ((x + 0.5) * box.width * ratio) / 640);
      const sy = Math.floor(box.y * ratio + 1e-3 + ((y + 0.5) * box.height * ratio) / 480);
      const o = (sy * shot.width + sx) * 4;
      const w = (y * 640 + x) * 4;
      const got = Array.from(shot.rgba.subarray(o, o + 3));
      const want = Array.from(picture.rgba.subarray(w, w + 3));
      if (got.some((v, i) => v !== want[i])) {
        count += 1;
        if (!first) first = `picture pixel (${x}, ${y}) at (${sx}, ${sy}) shows ${got}, not ${want}`;
      }
    }
  }
  return count ? `${count} of 34347 picture pixels differ; ${first}` : null;
}

// How much of its space the picture fills, along the side where it comes
// closest: the space is the window less the page's lines beside or below
// it (nothing of them shows in full screen), which must not lie over it.
async function pictureFill(page, width, height, full) {
  const canvas = await boxOf(page, '#screen');
  let spaceW = width, spaceH = height;
  if (!full) {
    const lines = await boxOf(page, '#lines');
    const beside = lines.x >= canvas.x + canvas.width - 1 || lines.x + lines.width <= canvas.x + 1;
    if (beside) spaceW -= lines.width; else spaceH -= lines.height;
    const over = !beside && lines.y < canvas.y + canvas.height - 1 && lines.y + lines.height > canvas.y + 1;
    assert.ok(!over, `${width}x${height}: the lines lie over the picture`);
  }
  return { canvas, spaceW, spaceH, fill: Math.max(canvas.width / spaceW, canvas.height / spaceH) };
}

// One browser of the table: the picture as large as its space allows,
// sharp in a screenshot, the hint for its pointer, and a click or a tap on
// each of two columns dropping a piece there.
async function fillsItsSpace(browser, url, exe, v) {
  const ratio = v.ratio || 1;
  const context = await browser.newContext({
    viewport: { width: v.width, height: v.height }, deviceScaleFactor: ratio, isMobile: !!v.touch, hasTouch: !!v.touch,
  });
  try {
    const page = await context.newPage();
    await page.goto(`${url}?clock=${kClock}`);
    await waitForState(page, 'waiting');
    await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
    if (v.full) {
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
    }
    await page.waitForTimeout(200);  // any refit after the text or full screen
    const { canvas, fill, spaceW, spaceH } = await pictureFill(page, v.width, v.height, v.full);
    assert.ok(canvas.x >= -0.5 && canvas.y >= -0.5 && canvas.x + canvas.width <= v.width + 0.5 &&
      canvas.y + canvas.height <= v.height + 0.5, `${v.name}: the picture leaves the window: ${JSON.stringify(canvas)}`);
    assert.ok(fill >= 0.9, `${v.name}: the picture (${canvas.width}x${canvas.height}) fills ${(fill * 100).toFixed(1)}% of ` +
      `its space (${spaceW}x${spaceH})`);
    assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) <= 4, `${v.name}: not the picture's shape`);
    if (v.full || v.width > v.height * 2) {
      assert.ok(canvas.height >= v.height - 1, `${v.name}: the picture does not take the whole height (${canvas.height})`);
    }
    const sharp = async (script, what) => {
      const difference = shownDifference(decodePng(await page.screenshot()), canvas, ratio, nativeScreen(exe, script));
      assert.equal(difference, null, `${v.name}, ${what}: ${difference}`);
    };
    await sharp('', 'the menu');

    const hint = await pageText(page, 'hint');
    if (v.touch) {
      assert.ok(hint.includes('Tap') && !hint.includes('F1'), `${v.name}: a finger's hint: ${hint}`);
    } else {
      assert.ok(hint.includes('F1') && !hint.includes('Tap'), `${v.name}: a keyboard's hint: ${hint}`);
    }

    const at = await pictureToPage(page);
    const press = (x, y) => (v.touch ? page.touchscreen.tap(...at(x, y)) : page.mouse.click(...at(x, y)));
    await press(300, 197);  // JUEGO
    await waitForFrames(page, exe, 'j');
    // Every column, near one edge or the other (the columns reach 31
    // pixels either side of their centres), at once: clicks made while
    // pieces fall wait their turn.
    const columns = [7, 1, 4, 2, 6, 3, 5];
    for (const [i, c] of columns.entries()) await press(135 + 62 * (c - 1) + (i % 2 ? -26 : 26), [126, 300, 440][i % 3]);
    const script = `j ${columns.map((c) => `F${c}`).join(' ')}`;
    await waitForFrames(page, exe, script, 60000);
    await sharp(script, 'a board with pieces');
  } finally {
    await context.close();
  }
}

const cases = {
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

  // The manifest is read without a complaint, the browser finds the page
  // installable, and the icons are what the manifest says: 192 and 512
  // pixels, and a maskable one whose drawing keeps inside the circle every
  // launcher's shape leaves (80% of the side) on an opaque square.
  async the_manifest_makes_the_page_installable({ url }) {
    const profile = mkdtempSync(join(tmpdir(), 'trivola-profile-'));
    const context = await launchProfile(profile, { viewport: { width: 1280, height: 900 } });
    try {
      await checkInstallable(await context.newPage(), url);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
  },
  // One visit leaves the site in the browser: with the server gone, the
  // page comes back, greets with the menu, and a whole game plays to the
  // headless program's last screen.
  async plays_offline_after_one_visit({ browser, site, exe }) {
    const own = await ownSite(browser, site);
    try {
      const page = await own.context.newPage();
      await page.goto(own.url);
      await waitForState(page, 'waiting');
      await underWorker(page);
      await own.stop();
      await page.goto(own.url);
      await waitForState(page, 'waiting');
      assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.greeting), 'shown',
        'the first frame before the program, offline');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), 'the menu, offline');
      await page.goto(`${own.url}?clock=${kClock}`);
      await waitForState(page, 'waiting');
      for (const key of pressesOf(kHumanWins)) await page.keyboard.press(key);
      await waitForState(page, 'waiting', 60000);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, kHumanWins), 'the finished game, offline');
    } finally {
      await own.close();
    }
  },

  // Level 3's book is fetched only when level 3 (or the hint) plays, not
  // by the first frame nor by the worker's install; once fetched the worker
  // keeps it, and level 3 plays from it offline as the desktop program does.
  async the_book_is_loaded_only_for_the_third_level_and_kept_offline({ browser, site, exe }) {
    const own = await ownSite(browser, site);
    try {
      const page = await own.context.newPage();
      const fetched = [];
      page.on('request', (request) => { if (request.url().endsWith('/level3.book')) fetched.push(request.url()); });
      const cached = () => page.evaluate(async () => {
        for (const name of await caches.keys()) {
          if (await (await caches.open(name)).match('level3.book')) return true;
        }
        return false;
      });
      await page.goto(own.url);
      await waitForState(page, 'waiting');
      await underWorker(page);
      assert.deepEqual(fetched, [], 'the default game loads no book');
      assert.equal(await cached(), false, 'the worker does not fetch the book when it installs');
      const keys = 'j F4 F4 F3 F3 F5';
      const query = `?clock=${kClock}&level=3&keys=${encodeURIComponent(keys)}`;
      await page.goto(`${own.url}${query}`);
      await waitForState(page, 'ended', 60000);
      assert.equal(fetched.length, 1, 'level 3 fetches the book once');
      await until(page, async () => {
        for (const name of await caches.keys()) if (await (await caches.open(name)).match('level3.book')) return true;
        return false;
      });
      await own.stop();
      await page.goto(`${own.url}${query}`);
      await waitForState(page, 'ended', 60000);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, keys, kClock, ['--level', '3']),
        'level 3 from the kept book, offline');
    } finally {
      await own.close();
    }
  },

  // Build A is visited, then the server gets build B. A server caught
  // halfway (B's worker, A's other files) changes nothing: the page keeps A
  // whole. With B whole on the server, B is installed behind the running
  // page, which plays on, and A's cache goes; the next start runs B, every
  // file of it.
  async a_new_build_replaces_the_old_whole({ browser, site, exe }) {
    const own = await ownSite(browser, site);
    const b = makeBuildB(site);
    try {
      const page = await own.context.newPage();
      await page.goto(own.url);
      await waitForState(page, 'waiting');
      await underWorker(page);
      const cachesOfA = await cacheNames(page);
      assert.equal(cachesOfA.length, 1, 'one cache for build A');

      cpSync(join(b.dir, 'sw.js'), join(own.dir, 'sw.js'));
      await page.reload();
      await waitForState(page, 'waiting');
      const halfway = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        while (registration.installing) await new Promise((done) => setTimeout(done, 50));
        return { waiting: registration.waiting !== null, names: await caches.keys() };
      });
      assert.deepEqual(halfway, { waiting: false, names: cachesOfA }, 'a half-updated server was taken for a build');
      assert.equal(await page.evaluate(() => window.trivolaBuild), undefined);

      cpSync(b.dir, own.dir, { recursive: true });
      await page.reload();
      await waitForState(page, 'waiting');
      await until(page, async (id) => {
        const names = await caches.keys();
        return names.length === 1 && names[0].endsWith(` ${id}`);
      }, b.id);
      // The page that was running when B came still plays (it is A's).
      await page.keyboard.press('p');
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'p'), 'the running page after B came');

      await own.stop();  // whatever runs now comes from the worker's cache
      await page.reload();
      await waitForState(page, 'waiting');
      const ran = await page.evaluate(async () => {
        const [name] = await caches.keys();
        const wasm = await (await caches.open(name)).match('trivola4.wasm');
        const module = await WebAssembly.compile(await wasm.arrayBuffer());
        const section = WebAssembly.Module.customSections(module, 'trivola-build');
        return {
          script: window.trivolaBuild,
          page: new XMLSerializer().serializeToString(document).includes('<!-- build B -->'),
          program: section.length === 1 ? new TextDecoder().decode(section[0]) : null,
          workerScript: navigator.serviceWorker.controller.scriptURL.endsWith('/sw.js'),
        };
      });
      assert.deepEqual(ran, { script: 'B', page: true, program: 'B', workerScript: true }, 'what the page runs');
      assert.deepEqual((await cacheNames(page)).filter((name) => cachesOfA.includes(name)), [], "A's cache is gone");
      await page.keyboard.press('i');
      await waitForState(page, 'waiting');
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'i'), 'build B plays');
    } finally {
      await own.close();
      rmSync(b.dir, { recursive: true, force: true });
    }
  },

  // Opened from a file, where browsers run no WebAssembly, the page says in
  // one line how to serve it, and shows no picture of a game.
  async from_a_file_the_page_says_how_to_serve_it({ open, site }) {
    const page = await open('', null, { address: pathToFileURL(join(site, 'index.html')).href });
    assert.equal(await waitForState(page, ['failed', 'waiting', 'starting']), 'failed');
    const text = await pageText(page, 'message');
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

  // Three screens drawn in one go (keys handed over in one task): the first
  // frame is copied at once, the two after it at the next animation frame,
  // as one box holding both.
  async frames_of_one_animation_frame_are_merged({ open, exe }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    const framesBefore = Number(await page.evaluate(() => document.getElementById('screen').dataset.frames));
    await page.evaluate(() => {
      for (const [key, code] of [['p', 'KeyP'], [' ', 'Space'], ['i', 'KeyI']]) {
        window.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
      }
    });
    await waitForState(page, 'waiting');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'p Space i'), 'the last of three screens');
    const frames = Number(await page.evaluate(() => document.getElementById('screen').dataset.frames));
    assert.equal(frames - framesBefore, 2, 'canvas copies for three presents in one animation frame');
  },

  // F1 on the empty board, watched at every animation frame as the page
  // shows it: the white piece in each cell of column 1 from the top, the
  // cell emptied again, down to the bottom row, then the computer's piece
  // the same way in its column; a pause of 150 ms after each drawing.
  async falling_pieces_are_shown_drawing_by_drawing({ open, exe }) {
    const page = await open(`?clock=${kClock}`);
    await waitForState(page, 'waiting');
    await page.keyboard.press('j');
    await waitForFrames(page, exe, 'j');
    // The board's 42 cell centres, one letter each: W white, B blue, . empty.
    await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const context = canvas.getContext('2d');
      const seen = (window.seenBoards = []);
      // The canvas's pixel under a picture pixel's middle, whatever its size.
      const at = (x, y) => context.getImageData(Math.floor(((x + 0.5) * canvas.width) / 640),
        Math.floor(((y + 0.5) * canvas.height) / 480), 1, 1).data;
      const sample = () => {
        let board = '';
        for (let row = 0; row < 6; ++row) {
          for (let column = 0; column < 7; ++column) {
            const [r, g, b] = at(135 + 62 * column, 170 + 50 * row);
            board += r === 255 && g === 255 && b === 255 ? 'W' : r === 0 && g === 0 && b === 0xaa ? 'B'
              : r + g + b === 0 ? '.' : '?';
          }
        }
        if (!seen.length || seen[seen.length - 1][1] !== board) seen.push([performance.now(), board]);
        if (!window.stopSampling) requestAnimationFrame(sample);
      };
      // The empty board is sampled now, before F1 is pressed: its first
      // drawing may reach the canvas before the next animation frame.
      sample();
    });
    await page.keyboard.press('F1');
    await page.waitForTimeout(300);
    await waitForState(page, 'waiting', 20000);
    const seen = await page.evaluate(() => { window.stopSampling = true; return window.seenBoards; });
    const boards = seen.map(([, board]) => board);
    // Each drawing of a fall into `column` down to `rest` on `board`.
    const fall = (board, column, rest, piece) => {
      const states = [];
      const put = (row, what) => board.slice(0, row * 7 + column) + what + board.slice(row * 7 + column + 1);
      for (let row = 0; row < rest; ++row) states.push(put(row, piece), board);
      states.push(put(rest, piece));
      return states;
    };
    const empty = '.'.repeat(42);
    const white = fall(empty, 0, 5, 'W');
    const last = boards[boards.length - 1];
    const blue = last.indexOf('B');
    assert.ok(blue >= 0, `no blue piece at the end: ${last}`);
    const expected = [empty, ...white, ...fall(white[white.length - 1], blue % 7, Math.floor(blue / 7), 'B')];
    assert.deepEqual(boards, expected, 'the drawings of the two falls, in order');
    const times = seen.map(([time]) => time);
    // Each drawing stays 150 ms; seen at animation frames, the next comes
    // at least 75 ms later even when a frame is late by as much.
    for (let k = 2; k < times.length; ++k) {
      assert.ok(times[k] - times[k - 1] >= 75, `drawing ${k} came ${(times[k] - times[k - 1]).toFixed(0)} ms after the one before`);
    }
    const took = times[times.length - 1] - times[1];
    const pauses = (expected.length - 2) * 150;
    assert.ok(took >= pauses * 0.9 && took <= pauses * 3 + 2000, `${took.toFixed(0)} ms for ${pauses} ms of pauses`);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j F1'), 'the board after the falls');
  },

  // While pieces fall, the page sets one timer per pause of the game and
  // nothing else: no intervals, no messages to itself, no animation frames
  // beyond one for each drawing. A wait that woke every few milliseconds to
  // look at the clock would show here.
  async a_drop_sets_one_timer_per_pause({ open, exe }) {
    const page = await open(`?clock=${kClock}`, () => {
      const log = (window.wakeUps = { timeouts: [], intervals: 0, messages: 0, frames: 0, on: false });
      const wrap = (target, name, note) => {
        const original = target[name];
        target[name] = function (...args) {
          if (log.on) note(...args);
          return original.apply(this, args);
        };
      };
      wrap(window, 'setTimeout', (f, ms) => log.timeouts.push(ms));
      wrap(window, 'setInterval', () => { log.intervals += 1; });
      wrap(window, 'requestAnimationFrame', () => { log.frames += 1; });
      wrap(window, 'postMessage', () => { log.messages += 1; });
      wrap(MessagePort.prototype, 'postMessage', () => { log.messages += 1; });
    });
    await waitForState(page, 'waiting');
    await page.keyboard.press('j');
    await waitForFrames(page, exe, 'j');
    await page.evaluate(() => { window.wakeUps.on = true; });
    await page.keyboard.press('F1');
    // Watched from here, with no timer of the page's own: until both
    // pieces have fallen and the game waits for a key again.
    const state = () => page.evaluate(() => document.getElementById('screen').dataset.state);
    const until = Date.now() + 20000;
    await new Promise((r) => setTimeout(r, 300));
    while ((await state()) !== 'waiting' && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
    const log = await page.evaluate(() => { window.wakeUps.on = false; return window.wakeUps; });
    assert.equal(await state(), 'waiting', 'the falls did not end');
    // Two falls to the bottom row (column 1, then the computer's, with this
    // clock): 11 drawings each, a 150 ms pause after every one.
    assert.equal(log.timeouts.length, 22, `timers set: ${JSON.stringify(log.timeouts)}`);
    for (const ms of log.timeouts) assert.ok(ms >= 100 && ms <= 150, `a timer of ${ms} ms: ${JSON.stringify(log.timeouts)}`);
    assert.equal(log.intervals, 0, 'intervals set');
    assert.equal(log.messages, 0, 'messages posted');
    assert.ok(log.frames <= log.timeouts.length + 2, `${log.frames} animation frames asked for 22 drawings`);
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'j F1'), 'the board after the falls');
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

  // Entering and leaving full screen refits the canvas: in the page the
  // picture fills the space the lines leave; in full screen the screen's
  // width (the side that limits it there); back, the page's size again.
  async the_canvas_refits_entering_and_leaving_full_screen({ open, exe }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    await page.setViewportSize({ width: 1300, height: 1000 });
    await page.waitForTimeout(200);
    const size = async () => {
      const box = await page.locator('#screen').boundingBox();
      return [Math.round(box.width), Math.round(box.height)];
    };
    const fitsAs = async (expected, what) => {
      await page.waitForFunction((w) => Math.round(document.getElementById('screen').getBoundingClientRect().width) === w,
        expected[0], { timeout: 5000 }).catch(() => {});
      assert.deepEqual(await size(), expected, what);
    };
    const { fill } = await pictureFill(page, 1300, 1000, false);
    assert.ok(fill >= 0.9, `in the page the picture fills ${(fill * 100).toFixed(1)}% of its space`);
    const inPage = await size();
    const alt = () => page.keyboard.press('Alt+Enter');
    const ways = [
      { what: 'Alt+Enter, twice', enter: alt, leave: alt },
      // Out as the browser takes a page out (Esc, its own button).
      { what: 'the button, then the browser', enter: () => page.click('#fullscreen'),
        leave: () => page.evaluate(() => document.exitFullscreen()) },
    ];
    for (const { what, enter, leave } of ways) {
      await enter();
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      await fitsAs([1300, 975], `in full screen by ${what}`);
      await leave();
      await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
      await fitsAs(inPage, `back from full screen by ${what}`);
    }
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, ''), 'the menu');
  },

  // Waiting at the menu, the page runs nothing: no polling, no animation
  // loop, no timers. The bound is loose (a static page costs about 1 ms in
  // 5 s; a polling loop tens of milliseconds).
  async idle_menu_runs_no_tasks({ open }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    await page.waitForTimeout(500);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const before = await taskSeconds();
    const frames = await page.evaluate(() => document.getElementById('screen').dataset.frames);
    await page.waitForTimeout(3000);
    const spent = (await taskSeconds()) - before;
    assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.frames), frames, 'frames drawn while idle');
    assert.ok(spent < 0.015, `the idle page ran tasks for ${(spent * 1000).toFixed(1)} ms in 3 s`);
  },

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

  // A long key script with no pause in it (256 KiB of screens) leaves the
  // browser its frames: animation frames keep coming, the canvas shows the
  // screens as they come, and the page answers, all while the script plays.
  async a_long_script_keeps_frames_coming({ open }) {
    const script = 'p Space '.repeat(32768);
    const page = await open(`#keys=${encodeURIComponent(script)}`, () => {
      window.animationFrames = [];
      const tick = (time) => {
        window.animationFrames.push(time);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.waitForFunction(() => Number(document.getElementById('screen').dataset.frames) > 0, null, { timeout: 20000 });
    const samples = [];
    for (let i = 0; i < 10; i += 1) {
      const started = Date.now();
      samples.push(await page.evaluate(() => ({
        frames: Number(document.getElementById('screen').dataset.frames),
        state: document.getElementById('screen').dataset.state,
        animationFrames: window.animationFrames.length,
      })));
      assert.ok(Date.now() - started < 2000, `the page took ${Date.now() - started} ms to answer`);
      await page.waitForTimeout(200);
    }
    assert.ok(samples.every(({ state }) => state === 'running'), `the script played on: ${JSON.stringify(samples)}`);
    for (let i = 1; i < samples.length; i += 1) {
      assert.ok(samples[i].frames > samples[i - 1].frames, `frames shown as the script plays: ${JSON.stringify(samples)}`);
    }
    const times = await page.evaluate(() => window.animationFrames.slice(-60));
    const longest = Math.max(...times.slice(1).map((t, i) => t - times[i]));
    assert.ok(longest < 250, `${longest.toFixed(0)} ms without an animation frame`);
    await page.close();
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
      await page.close();
    }
  },

  // The picture fills the space the page's lines leave, at every size of
  // the table, sharp, and taps and clicks land on it where it shows.
  async picture_fills_windows({ browser, url, exe }) {
    for (const v of kViewports.windows) await fillsItsSpace(browser, url, exe, v);
  },

  async picture_fills_large_windows_and_full_screen({ browser, url, exe }) {
    for (const v of kViewports.large_and_full) await fillsItsSpace(browser, url, exe, v);
  },

  async picture_fills_upright_screens({ browser, url, exe }) {
    for (const v of kViewports.upright) await fillsItsSpace(browser, url, exe, v);
  },

  async picture_fills_phones_either_way_up({ browser, url, exe }) {
    for (const v of kViewports.phones) await fillsItsSpace(browser, url, exe, v);
  },

  // The canvas refits when the window changes, and ?scale= fixes whole
  // device pixels a picture pixel.
  async canvas_refits_and_scale_fixes_it({ open }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    for (const [width, height] of [[800, 700], [1400, 1200], [2000, 1200], [500, 400], [1280, 900]]) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(200);
      const { fill } = await pictureFill(page, width, height, false);
      assert.ok(fill >= 0.9, `${width}x${height}: the picture did not refit (${(fill * 100).toFixed(1)}%)`);
    }
    const fixed = await open('?scale=3');
    await waitForState(fixed, 'waiting');
    assert.equal(await fixed.evaluate(() => document.getElementById('screen').getBoundingClientRect().width), 1920);
    assert.equal(await fixed.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering), 'pixelated');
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

async function main() {
  const { values, positionals } = parseArgs({
    options: { site: { type: 'string' }, exe: { type: 'string' } },
    allowPositionals: true,
  });
  const name = positionals[0];
  if (!cases[name]) {
    console.error(`usage: node web_tests.mjs --site DIR --exe TRIVOLA4 CASE\ncases: ${Object.keys(cases).join(' ')}`);
    return 2;
  }
  const missing = [];
  if (!values.site || !existsSync(`${values.site}/index.html`)) missing.push(`the site (${values.site}; make web)`);
  if (!values.exe || !existsSync(values.exe)) missing.push(`the program (${values.exe})`);
  if (!findChromium()) missing.push('chromium');
  if (missing.length) {
    console.error(`web tests: missing ${missing.join(', ')}`);
    // CI installs everything: there a missing piece is a failure.
    return process.env.CI === 'true' ? 1 : 77;
  }
  // Served under a path of its own, as a site would host it.
  const { server, url } = await serveSite(values.site, { prefix: '/games/trivola4/' });
  const browser = await launchBrowser();
  // Without service workers, as in a private window: each page is loaded
  // from the server, where `before` can hold or change its files. The cases
  // of the offline copy make contexts of their own.
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, serviceWorkers: 'block' });
  const errors = [];
  // `before` prepares the page before it is loaded; `waitUntil` as for
  // Playwright's goto.
  const open = async (query, initScript, { before, waitUntil = 'load', address } = {}) => {
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    if (initScript) await page.addInitScript(initScript);
    if (before) await before(page);
    await page.goto(address || url + query, { waitUntil });
    return page;
  };
  try {
    await cases[name]({ open, exe: resolve(values.exe), url, browser, site: resolve(values.site) });
    assert.deepEqual(errors, [], 'errors in the page');
    console.log(`${name}: passed`);
    return 0;
  } catch (error) {
    console.error(`${name}: FAILED\n${error.stack || error}`);
    return 1;
  } finally {
    await browser.close();
    server.close();
  }
}

process.exitCode = await main();
