// The installable, offline site: its manifest, a game with the server
// gone, and a new build replacing the old one whole.
import assert from 'node:assert/strict';
import { appendFileSync, cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite } from '../../../scripts/serve-site.mjs';
import { stampSite } from '../../../shell/web/stamp_site.mjs';
import { canvasPicture, launchProfile, waitForState } from '../support/browser.mjs';
import { runCasesOf } from '../support/cases.mjs';
import { kClock, nativeScreen } from '../support/native.mjs';
import { assertSamePicture, kHumanWins, pressesOf } from '../support/page_checks.mjs';
import { readPng } from '../support/png.mjs';

const kWorkerTemplate = fileURLToPath(new URL('../../../shell/web/site/sw.js', import.meta.url));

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

export const cases = {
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
};

await runCasesOf(import.meta.url, cases);
