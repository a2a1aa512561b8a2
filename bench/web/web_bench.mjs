// The browser version's figures, side by side with a static page that
// draws the same menu from a PNG, in one headless Chromium run:
//   - the site's size, file by file;
//   - navigation -> complete menu frame on the canvas, on a first visit
//     (a new browser context) and on a repeat visit (the same context, the
//     site then served by its service worker, the static page by the
//     server again);
//   - a key at the menu -> its frame on the canvas, against the browser's
//     animation-frame interval;
//   - the page's own task time while it waits at the menu;
//   - levels 2 and 3: the time the computer thinks per move, in the page.
//
//   node bench/web/web_bench.mjs --site DIR --exe TRIVOLA4 [--loads N] [--keys N] [--idle SECONDS] [--games N] [--quick] [--rows]
//
// --rows prints tab-separated rows (figure, web, baseline, ratio) for
// run_all's table; otherwise a readable table. The baselines: a static page
// drawing the menu PNG, and the browser's animation-frame interval.
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { serveSite } from '../../scripts/serve-site.mjs';
import { canvasPicture, launchBrowser, waitForState } from '../../tests/web/support/browser.mjs';
import { kClock, nativeScreen, nativeScreenshot } from '../../tests/web/support/native.mjs';
import { pictureDifference } from '../../tests/web/support/png.mjs';

const { values } = parseArgs({
  options: {
    site: { type: 'string' }, exe: { type: 'string' }, loads: { type: 'string', default: '15' },
    keys: { type: 'string', default: '20' }, idle: { type: 'string', default: '10' }, games: { type: 'string', default: '40' },
    quick: { type: 'boolean', default: false }, rows: { type: 'boolean', default: false },
  },
});
const loads = values.quick ? 3 : Number(values.loads);
const keyPresses = values.quick ? 4 : Number(values.keys);
const idleSeconds = values.quick ? 2 : Number(values.idle);
const thinkingGames = values.quick ? 5 : Number(values.games);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The static page: the same picture from a PNG, drawn into a canvas of the
// same size when it has loaded, stamping the time as the site's page does.
const kStaticPage = `<!doctype html><html><head><meta charset="utf-8"><title>static</title>
<style>html,body{margin:0;background:#000}canvas{display:block;margin:auto}</style></head><body>
<canvas id="screen" width="640" height="480"></canvas><script>
const canvas = document.getElementById('screen');
const image = new Image();
image.onload = () => {
  canvas.getContext('2d').drawImage(image, 0, 0);
  window.menuShownAt = performance.now();
  canvas.dataset.state = 'waiting';
};
image.src = 'menu.png';
</script></body></html>`;

// The floor of a key's frame: a static page that, at each key, draws a
// decoded bitmap of the next picture (the credits, the menu) onto a canvas
// as large as the site's (?w=&h=), unsmoothed, and counts its frames as the
// site's page does (data-frames).
const kStaticKeyPage = `<!doctype html><html><head><meta charset="utf-8"><title>static keys</title>
<style>html,body{margin:0;background:#000}canvas{display:block;margin:auto}</style></head><body>
<canvas id="screen"></canvas><script>
const canvas = document.getElementById('screen');
const size = new URLSearchParams(location.search);
canvas.width = Number(size.get('w'));
canvas.height = Number(size.get('h'));
const context = canvas.getContext('2d', { alpha: false });
context.imageSmoothingEnabled = false;
let frames = 0;
let next = 0;
Promise.all(['menu.png', 'credits.png'].map((n) => fetch(n).then((r) => r.blob()).then(createImageBitmap))).then((pictures) => {
  const draw = () => {
    context.drawImage(pictures[next], 0, 0, canvas.width, canvas.height);
    next = 1 - next;
    frames += 1;
    canvas.dataset.frames = String(frames);
  };
  draw();
  addEventListener('keydown', draw);
  canvas.dataset.state = 'waiting';
});
</script></body></html>`;

// Stamps, in the page, the moment the canvas first shows the whole menu:
// the program's first frame shown before the program runs (data-greeting;
// the browser tests hold it pixel for pixel to the program's), or the
// program's own frame with the game waiting for a key (data-state).
function stampMenu() {
  const observer = new MutationObserver(() => {
    const canvas = document.getElementById('screen');
    const running = canvas && canvas.dataset.state === 'waiting';
    const shown = running || (canvas && canvas.dataset.greeting === 'shown');
    if (shown && window.menuShownAt === undefined) window.menuShownAt = performance.now();
    if (running && window.programShownAt === undefined) window.programShownAt = performance.now();
  });
  observer.observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state', 'data-greeting'] });
}

async function loadTimeIn(context, url, menu) {
  const page = await context.newPage();
  await page.addInitScript(stampMenu);
  await page.goto(url);
  await waitForState(page, 'waiting');
  await page.waitForFunction(() => window.programShownAt !== undefined);
  const [ms, program] = await page.evaluate(() => [window.menuShownAt, window.programShownAt]);
  const difference = pictureDifference(await canvasPicture(page), menu);
  await page.close();
  if (difference) throw new Error(`${url}: the canvas is not the menu: ${difference}`);
  programTimes.push(program);
  return ms;
}

// When the program's own first frame was there, load by load: from then
// on its keys act at once (those pressed before are kept for it).
let programTimes = [];

const newContext = (browser) => browser.newContext({ viewport: { width: 1280, height: 900 } });

// A first visit: a browser context of its own, nothing cached.
async function loadTime(browser, url, menu) {
  const context = await newContext(browser);
  try {
    return await loadTimeIn(context, url, menu);
  } finally {
    await context.close();
  }
}

// Repeat visits, `count` of them in one context after a first one: the
// site's pages then come from its service worker.
async function repeatLoadTimes(browser, url, menu, count) {
  const context = await newContext(browser);
  try {
    const page = await context.newPage();
    await page.goto(url);
    await waitForState(page, 'waiting');
    // The site's worker takes over after its first frame; the static page has none.
    await page.waitForFunction(() => !window.trivolaEarly || navigator.serviceWorker.controller !== null, null,
      { timeout: 20000 });
    await page.close();
    const times = [];
    for (let i = 0; i < count; i += 1) times.push(await loadTimeIn(context, url, menu));
    return times;
  } finally {
    await context.close();
  }
}

// A page of its own at `address`, waiting for keys, that notes when each
// key goes down and each frame reaches the canvas.
async function pageWatchingFrames(browser, address) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(address);
  await waitForState(page, 'waiting');
  if (!(await page.evaluate(() => window.crossOriginIsolated))) throw new Error(`${address}: not cross-origin isolated`);
  await page.evaluate(() => {
    window.keyTimes = [];
    window.frameTimes = [];
    window.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
    new MutationObserver(() => window.frameTimes.push(performance.now()))
      .observe(document.getElementById('screen'), { attributes: true, attributeFilter: ['data-frames'] });
  });
  return { context, page };
}

// Key down -> the frame it causes on the canvas, and the browser's frame
// interval measured on the same page.
async function keyLatencies(browser, url) {
  const { context, page } = await pageWatchingFrames(browser, url);
  const latencies = [];
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  for (let i = 0; i < keyPresses; i += 1) {
    // P opens the credits, any key brings the menu back: one frame each.
    for (const key of ['p', 'Space']) {
      const before = await page.evaluate(() => window.frameTimes.length);
      await page.keyboard.press(key);
      await waitForState(page, 'waiting');
      const [down, frames] = await page.evaluate(() => [window.keyTimes.at(-1), window.frameTimes]);
      if (frames.length !== before + 1) throw new Error(`${key}: ${frames.length - before} frames instead of 1`);
      latencies.push(frames.at(-1) - down);
    }
  }
  const interval = await page.evaluate(() => new Promise((resolve) => {
    const stamps = [];
    const step = (t) => {
      stamps.push(t);
      if (stamps.length < 61) requestAnimationFrame(step);
      else resolve((stamps.at(-1) - stamps[0]) / 60);
    };
    requestAnimationFrame(step);
  }));
  // A key that is no menu item draws the menu again as it was: nothing
  // reaches the canvas.
  const framesBefore = await page.evaluate(() => window.frameTimes.length);
  for (let i = 0; i < keyPresses; i += 1) {
    await page.keyboard.press('x');
    await waitForState(page, 'waiting');
  }
  await page.waitForTimeout(100);
  const unchangedFrames = (await page.evaluate(() => window.frameTimes.length)) - framesBefore;
  await context.close();
  return { latencies, interval, size, unchangedFrames };
}

// The static page's key -> frame, on a canvas of the site's size, the
// same way as the site's.
async function staticKeyLatencies(browser, url, size) {
  const { context, page } = await pageWatchingFrames(browser, `${url}?w=${size[0]}&h=${size[1]}`);
  const latencies = [];
  for (let i = 0; i < 2 * keyPresses; i += 1) {
    const before = await page.evaluate(() => window.frameTimes.length);
    await page.keyboard.press('p');
    await page.waitForFunction((n) => window.frameTimes.length > n, before);
    const [down, frames] = await page.evaluate(() => [window.keyTimes.at(-1), window.frameTimes]);
    latencies.push(frames.at(-1) - down);
  }
  await context.close();
  return latencies;
}

async function idleTaskMs(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(url);
  await waitForState(page, 'waiting');
  await page.waitForTimeout(500);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await task();
  await page.waitForTimeout(idleSeconds * 1000);
  const ms = ((await task()) - before) * 1000;
  await context.close();
  return ms;
}

// Runs in the page before its scripts: wraps what the program calls in the
// page so that each computer move's thinking is timed, from the end of the
// pause after the human's piece comes to rest (a white drawing) to the
// computer's first drawing (a blue one). The falls' pauses pass at once:
// the program's clock (performance.now) is moved on by each pause it waits
// for, and the thinking is timed on the real one.
function timeThinking() {
  window.thinking = [];
  const realNow = performance.now.bind(performance);
  let skipped = 0;
  performance.now = () => realNow() + skipped;
  let resumed = 0;
  let last = '';
  let create = null;
  Object.defineProperty(window, 'createTrivola', {
    configurable: true,
    get: () => create && ((options) => {
      const page = options.trivolaPage;
      options.trivolaPage = Object.assign(Object.create(page), {
        wait(ms) {
          if (ms > 0) skipped += ms;
          return page.wait(ms > 0 ? 0 : ms).then(() => { resumed = realNow(); });
        },
        show(heap, address, boxes, first, count) {
          // The middle of the boxes' bounds: a piece's drawing is one box.
          let [x0, y0, x1, y1] = [640, 480, 0, 0];
          for (let k = first; k < first + 4 * count; k += 4) {
            x0 = Math.min(x0, boxes[k]);
            y0 = Math.min(y0, boxes[k + 1]);
            x1 = Math.max(x1, boxes[k] + boxes[k + 2]);
            y1 = Math.max(y1, boxes[k + 1] + boxes[k + 3]);
          }
          const at = address + ((((y0 + y1) >> 1) * 640) + ((x0 + x1) >> 1)) * 4;
          const [r, g, b] = [heap[at], heap[at + 1], heap[at + 2]];
          const colour = r === 255 && g === 255 && b === 255 ? 'white' : r === 0 && g === 0 && b === 170 ? 'blue' : '';
          if (colour === 'blue' && last === 'white') window.thinking.push(realNow() - resumed);
          last = colour;
          return page.show(heap, address, boxes, first, count);
        },
      });
      return create(options);
    }),
    set: (value) => { create = value; },
  });
}

// A key script of `games` games, the human dropping into columns of a
// small generator's choosing: 22 keys a game, so that each ends (or the
// board fills) before the next J.
function randomGames(games) {
  let state = 0x2545f491;
  const keys = [];
  for (let g = 0; g < games; g += 1) {
    keys.push('j');
    for (let k = 0; k < 22; k += 1) {
      state ^= state << 13; state ^= state >>> 17; state ^= state << 5;
      keys.push(`F${((state >>> 0) % 7) + 1}`);
    }
  }
  return keys.join(' ');
}

// Each computer move's thinking at `level` in the page, in ms; the page's
// last screen is checked against the desktop program's for the same keys,
// so that the browser played the games the desktop does.
async function thinkingTimes(browser, url, exe, level) {
  const keys = randomGames(thinkingGames);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(timeThinking);
  await page.goto(`${url}?clock=${kClock}&level=${level}&keys=${encodeURIComponent(keys)}`);
  await waitForState(page, 'ended', 600000);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const difference = pictureDifference(await canvasPicture(page), nativeScreen(exe, keys, kClock, ['--level', String(level)]));
  const times = await page.evaluate(() => window.thinking);
  await context.close();
  if (difference) throw new Error(`level ${level}: the page's games end elsewhere than the desktop's: ${difference}`);
  if (times.length < thinkingGames) throw new Error(`level ${level}: only ${times.length} moves timed`);
  return times;
}

function siteSizes(site) {
  const sizes = {};
  for (const name of readdirSync(site)) sizes[name] = statSync(join(site, name)).size;
  return sizes;
}

async function main() {
  if (!values.site || !values.exe) {
    console.error('usage: node bench/web/web_bench.mjs --site DIR --exe TRIVOLA4 [--loads N] [--keys N] [--idle S] [--games N] [--quick] [--rows]');
    return 2;
  }
  const menu = nativeScreen(values.exe, '');
  const scratch = mkdtempSync(join(tmpdir(), 'trivola-web-bench-'));
  const sizes = siteSizes(values.site);
  try {
    // Both pages from one server, in one browser, taking turns.
    const siteDir = join(scratch, 'site');
    const staticDir = join(scratch, 'static');
    mkdirSync(siteDir);
    mkdirSync(staticDir);
    for (const name of Object.keys(sizes)) copyFileSync(join(values.site, name), join(siteDir, name));
    writeFileSync(join(staticDir, 'index.html'), kStaticPage);
    writeFileSync(join(staticDir, 'keys.html'), kStaticKeyPage);
    nativeScreenshot(values.exe, '', join(staticDir, 'menu.png'));
    nativeScreenshot(values.exe, 'p', join(staticDir, 'credits.png'));
    const { server, url } = await serveSite(scratch);
    // The keys' pages, both, from a second server that makes them
    // cross-origin isolated: their clocks (performance.now, an event's
    // timeStamp) then count in 5 µs instead of 100, which a key's frame of
    // about a millisecond needs. Not the loads: isolated, the static page's
    // repeat visits took some 5 ms longer.
    const isolated = await serveSite(scratch, {
      headers: { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' },
    });
    const browser = await launchBrowser();
    try {
      const web = [];
      const still = [];
      await loadTime(browser, `${url}site/`, menu);  // the first start of the browser's own caches
      const program = [];
      for (let i = 0; i < loads; i += 1) {
        programTimes = [];
        web.push(await loadTime(browser, `${url}site/`, menu));
        program.push(...programTimes);
        still.push(await loadTime(browser, `${url}static/`, menu));
      }
      programTimes = [];
      const webAgain = await repeatLoadTimes(browser, `${url}site/`, menu, loads);
      const programAgain = programTimes;
      const stillAgain = await repeatLoadTimes(browser, `${url}static/`, menu, loads);
      const keys = await keyLatencies(browser, `${isolated.url}site/`);
      const staticKeys = await staticKeyLatencies(browser, `${isolated.url}static/keys.html`, keys.size);
      const idleWeb = await idleTaskMs(browser, `${url}site/`);
      const idleStatic = await idleTaskMs(browser, `${url}static/`);
      const thinking = {};
      for (const level of [2, 3]) thinking[level] = await thinkingTimes(browser, `${url}site/`, values.exe, level);
      const total = Object.values(sizes).reduce((a, b) => a + b, 0);
      const kib = (n) => (n / 1024).toFixed(1);
      const ratio = (a, b) => `${(a / b).toFixed(2)}×`;
      const book = sizes['level3.book'] || 0;
      // The book is loaded only for level 3 or the hint: the goal is the rest's.
      const rows = [['web: the site without level 3\'s book, KiB (goal ≤ 150)', kib(total - book), '-', '-'],
        ['web: the site with the book (fetched only for level 3 or the hint), KiB', kib(total), '-', '-']];
      for (const name of Object.keys(sizes).sort((a, b) => sizes[b] - sizes[a])) rows.push([`  ${name}`, kib(sizes[name]), '-', '-']);
      const w = median(web), s = median(still);
      rows.push([`web: first visit, navigation → complete menu frame on the canvas, ms (median of ${loads}; goal ≤ 1.2×)`,
        w.toFixed(1), s.toFixed(1), ratio(w, s)]);
      rows.push(['  the program\'s own first frame, ms', median(program).toFixed(1), s.toFixed(1), ratio(median(program), s)]);
      const wa = median(webAgain), sa = median(stillAgain);
      rows.push([`web: repeat visit (the site from its service worker), the same, ms (median of ${loads}; goal ≤ 1.2×)`,
        wa.toFixed(1), sa.toFixed(1), ratio(wa, sa)]);
      rows.push(['  the program\'s own first frame, ms', median(programAgain).toFixed(1), sa.toFixed(1),
        ratio(median(programAgain), sa)]);
      const slowest = Math.max(...keys.latencies);
      rows.push([`web: key at the menu → its frame on the canvas, median of ${keys.latencies.length}, ms (goal ≤ 1 frame)`,
        median(keys.latencies).toFixed(2), keys.interval.toFixed(1), ratio(median(keys.latencies), keys.interval)]);
      rows.push(['  slowest, ms', slowest.toFixed(2), keys.interval.toFixed(1), ratio(slowest, keys.interval)]);
      rows.push([`  against a static page drawing a decoded bitmap at each key on a ${keys.size[0]}x${keys.size[1]} canvas, median ms (goal ≤ 1.2×)`,
        median(keys.latencies).toFixed(2), median(staticKeys).toFixed(2), ratio(median(keys.latencies), median(staticKeys))]);
      rows.push([`web: a key that changes nothing (x at the menu): frames drawn on the canvas after ${keyPresses} (goal 0)`,
        String(keys.unchangedFrames), '-', '-']);
      rows.push([`web: the page's task time while waiting ${idleSeconds} s at the menu, ms (goal: a static page's)`,
        idleWeb.toFixed(1), idleStatic.toFixed(1), ratio(idleWeb, Math.max(idleStatic, 0.001))]);
      for (const level of [2, 3]) {
        const times = thinking[level];
        const goal = level === 3 ? 'goal: slowest ≤ 500' : 'goal < 100';
        rows.push([`web: level ${level}, thinking per move, ms (${times.length} moves; ${goal})`,
          `${median(times).toFixed(1)} median, ${Math.max(...times).toFixed(1)} slowest`, '-', '-']);
      }
      if (values.rows) {
        for (const row of rows) console.log(row.join('\t'));
      } else {
        console.log('| figure | web | baseline | ratio |\n| :-- | --: | --: | --: |');
        for (const row of rows) console.log(`| ${row.join(' | ')} |`);
        console.log(`\nsamples: navigation web ${web.map((x) => x.toFixed(1)).join(' ')}; static ${still.map((x) => x.toFixed(1)).join(' ')}`);
        console.log(`repeat visits: web ${webAgain.map((x) => x.toFixed(1)).join(' ')}; static ${stillAgain.map((x) => x.toFixed(1)).join(' ')}`);
        console.log(`key latencies ${keys.latencies.map((x) => x.toFixed(2)).join(' ')}; static ${staticKeys.map((x) => x.toFixed(2)).join(' ')}`);
        for (const level of [2, 3]) console.log(`level ${level} thinking ${thinking[level].map((x) => x.toFixed(1)).join(' ')}`);
      }
    } finally {
      await browser.close();
      server.close();
      isolated.server.close();
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  return 0;
}

process.exitCode = await main();
