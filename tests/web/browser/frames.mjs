// The program's frames on the canvas: merged within a run of the program,
// each key's drawn within its task, every drawing of a fall shown, one
// timer a pause, nothing while idle, and frames kept coming under a long
// script.
import assert from 'node:assert/strict';
import { canvasPicture, canvasPixels, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, boxOf, pressesOf, waitForFrames } from '../support/page_checks.mjs';
import { cropped, decodePng } from '../support/png.mjs';

// Where `shown` (any size) has a pixel that is not the 640x480 picture's
// pixel under its middle, nor, where the middle falls on the edge between
// two picture pixels, either one's; null when there is none.
function notThePicture(shown, picture) {
  // The picture pixels under each pixel's middle along one side: one, or
  // the two whose edge it falls on (-1: none).
  const under = (size, pictureSize) => Array.from({ length: size }, (_, at) => {
    const middle = ((at + 0.5) * pictureSize) / size;
    const near = Math.round(middle);
    return Math.abs(middle - near) < 1e-9 && near > 0 && near < pictureSize ? [near - 1, near] : [Math.floor(middle), -1];
  });
  const columns = under(shown.width, 640), rows = under(shown.height, 480);
  const got = shown.rgba, want = picture.rgba;
  const same = (o, x, y) => {
    if (x < 0 || y < 0) return false;
    const w = (y * 640 + x) * 4;
    return got[o] === want[w] && got[o + 1] === want[w + 1] && got[o + 2] === want[w + 2];
  };
  let count = 0, first = null;
  for (let dy = 0; dy < shown.height; dy += 1) {
    const [y0, y1] = rows[dy];
    for (let dx = 0; dx < shown.width; dx += 1) {
      const [x0, x1] = columns[dx];
      const o = (dy * shown.width + dx) * 4;
      if (same(o, x0, y0) || same(o, x1, y0) || same(o, x0, y1) || same(o, x1, y1)) continue;
      count += 1;
      if (!first) first = `(${dx}, ${dy}) shows ${Array.from(got.subarray(o, o + 3))}`;
    }
  }
  return count ? `${count} of ${shown.width}x${shown.height} pixels are no picture pixel under them; ${first}` : null;
}

export const cases = {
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

  // Two keys in two tasks of one animation frame: each is its own run of the
  // program, and each one's frame is on the canvas when its task ends, the
  // second too (a frame was drawn in this animation frame already, by the
  // first). Where an animation frame came between them, the round is
  // tried again.
  async each_keys_frame_is_drawn_within_its_task({ open, exe }) {
    const page = await open('');
    await waitForState(page, 'waiting');
    let round = null;
    for (let attempt = 0; attempt < 10; attempt += 1) {
      round = await page.evaluate(async () => {
        const canvas = document.getElementById('screen');
        // The canvas's pixels, hashed (FNV-1a).
        const hash = window.canvasHash = () => {
          let h = 0x811c9dc5;
          for (const byte of canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data) h = Math.imul(h ^ byte, 16777619);
          return h >>> 0;
        };
        const press = (key, code) => window.dispatchEvent(new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true }));
        const task = () => new Promise((resolve) => setTimeout(resolve));
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
        let animationFrame = false;
        requestAnimationFrame(() => { animationFrame = true; });
        const before = Number(canvas.dataset.frames);
        press('p', 'KeyP');
        await task();
        press(' ', 'Space');
        await task();
        return { animationFrame, drawn: Number(canvas.dataset.frames) - before, state: canvas.dataset.state, pixels: hash() };
      });
      if (!round.animationFrame) break;
    }
    assert.equal(round.animationFrame, false, 'an animation frame came between the two keys in every round');
    assert.equal(round.drawn, 2, 'canvas copies for two keys in their own tasks');
    assert.equal(round.state, 'waiting');
    await page.waitForTimeout(100);
    const settled = await page.evaluate(() => window.canvasHash());
    assert.equal(round.pixels, settled, 'the canvas when the second key\'s task ended, against the canvas later');
    assertSamePicture(await canvasPicture(page), nativeScreen(exe, 'p Space'), 'the menu again');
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

  // Only the boxes that differ reach the canvas, and yet it holds every
  // pixel of the picture: after the menu, the credits, the menu again, the
  // board and a piece's fall, each of the canvas's pixels is the colour of
  // the native program's picture pixel under its middle (of either of the
  // two where the middle falls on their edge), at each way the page fits
  // it: nearest neighbour between one and two device pixels a picture
  // pixel, a whole-number enlargement, one the browser reduces smoothly,
  // and the picture at its own size, reduced. Where the picture is shown
  // sharp (nearest neighbour, or a whole number), so is each device pixel
  // of the screen under the canvas: the browser enlarges a canvas of the
  // picture's size itself.
  async changed_boxes_leave_no_stale_pixel({ browser, url, exe }) {
    const fits = [
      { name: 'nearest, 1112x834', viewport: { width: 1280, height: 900 }, sharp: true },
      { name: 'nearest at ratio 1.25, 1100x825', viewport: { width: 1000, height: 720 }, deviceScaleFactor: 1.25, sharp: true },
      { name: 'twice, 1280x960', viewport: { width: 1280, height: 1000 }, sharp: true },
      { name: 'reduced smoothly from 1920x1440', viewport: { width: 1300, height: 1000 }, deviceScaleFactor: 1.5 },
      { name: 'reduced from 640x480', viewport: { width: 500, height: 400 } },
    ];
    const steps = ['', 'p', 'p Space', 'p Space j', 'p Space j F4'];
    for (const fit of fits) {
      const ratio = fit.deviceScaleFactor || 1;
      const context = await browser.newContext({ viewport: fit.viewport, deviceScaleFactor: ratio });
      try {
        const page = await context.newPage();
        await page.goto(`${url}?clock=${kClock}`);
        await waitForState(page, 'waiting');
        for (const [i, script] of steps.entries()) {
          if (i) await page.keyboard.press(pressesOf(script).at(-1));
          await waitForFrames(page, exe, script);
          const picture = nativeScreen(exe, script);
          const what = `${fit.name}, after ${script || 'nothing'}`;
          assert.equal(notThePicture(await canvasPixels(page), picture), null, `${what}: the canvas`);
          if (fit.sharp) {
            const box = await boxOf(page, '#screen');
            const device = { x: Math.round(box.x * ratio), y: Math.round(box.y * ratio), w: Math.round(box.width * ratio), h: Math.round(box.height * ratio) };
            assert.equal(notThePicture(cropped(decodePng(await page.screenshot()), device), picture), null, `${what}: the screen`);
          }
        }
      } finally {
        await context.close();
      }
    }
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
};

await runCasesOf(import.meta.url, cases);
