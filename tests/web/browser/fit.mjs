// The picture fitted to the window: as large as its space allows, sharp,
// refitted as the window and full screen change, and ?scale= fixing it.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { canvasPicture, pageText, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, boxOf, pictureToPage, waitForFrames } from '../support/page_checks.mjs';
import { decodePng } from '../support/png.mjs';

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

export const cases = {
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

  // A browser without `image-rendering: pixelated` (Firefox before 93,
  // which ignores the value and keeps the one set before) is asked for its
  // `crisp-edges` wherever the picture is enlarged, after a smooth fit too.
  async a_browser_without_pixelated_enlarges_with_crisp_edges({ open }) {
    const page = await open('', () => {
      const supports = CSS.supports.bind(CSS);
      CSS.supports = (...args) => !args.join(' ').includes('pixelated') && supports(...args);
      // The canvas's style ignores the value, as such a browser does.
      const styleOf = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'style');
      const ignoring = new WeakMap();
      Object.defineProperty(HTMLElement.prototype, 'style', {
        ...styleOf,
        get() {
          const style = styleOf.get.call(this);
          if (this.id !== 'screen') return style;
          if (!ignoring.has(style)) {
            ignoring.set(style, new Proxy(style, {
              get: (real, name) => (typeof real[name] === 'function' ? real[name].bind(real) : real[name]),
              set: (real, name, value) => {
                if (!(name === 'imageRendering' && value === 'pixelated')) real[name] = value;
                return true;
              },
            }));
          }
          return ignoring.get(style);
        },
      });
    });
    await waitForState(page, 'waiting');
    for (const [width, height, rendering] of [[1280, 900, 'crisp-edges'], [500, 400, 'auto'], [1280, 900, 'crisp-edges']]) {
      await page.setViewportSize({ width, height });
      await page.waitForTimeout(200);
      const got = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).imageRendering);
      assert.equal(got, rendering, `${width}x${height}`);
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
    // In the page the canvas is the picture's size, enlarged by the
    // browser; in full screen (2.03 device pixels a picture pixel) it holds
    // the picture enlarged three times: each time the whole of the frame,
    // what was drawn in the page in between included.
    let script = '';
    for (const { what, enter, leave } of ways) {
      await enter();
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      await fitsAs([1300, 975], `in full screen by ${what}`);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, script), `in full screen by ${what}`);
      await leave();
      await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
      await fitsAs(inPage, `back from full screen by ${what}`);
      assertSamePicture(await canvasPicture(page), nativeScreen(exe, script), `back from full screen by ${what}`);
      // The credits, then the menu again (any key).
      await page.keyboard.press('p');
      script = `${script} p`.trim();
      await waitForFrames(page, exe, script);
    }
  },
};

await runCasesOf(import.meta.url, cases);
