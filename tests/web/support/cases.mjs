// Runs one browser case of a file of cases (tests/web/browser/*.mjs), as
// CTest does, one test a case:
//
//   node FILE.mjs --site DIR --exe TRIVOLA4 CASE
//
// Exit status 77 is a skip (no browser, no site), which CI never accepts:
// there everything is installed.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { serveSite } from '../../../scripts/serve-site.mjs';
import { findChromium, launchBrowser } from './browser.mjs';

async function runCase(cases, file) {
  const { values, positionals } = parseArgs({
    options: { site: { type: 'string' }, exe: { type: 'string' } },
    allowPositionals: true,
  });
  const name = positionals[0];
  if (!Object.hasOwn(cases, name)) {
    console.error(`usage: node ${file} --site DIR --exe TRIVOLA4 CASE\ncases: ${Object.keys(cases).join(' ')}`);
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
  // Playwright's goto; `initArgument` is passed to `initScript`.
  const open = async (query, initScript, { before, waitUntil = 'load', address, initArgument } = {}) => {
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    if (initScript) await page.addInitScript(initScript, initArgument);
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

// The file's cases, run when the file is the program (not when list.mjs
// imports it to name them).
export async function runCasesOf(moduleUrl, cases) {
  const file = fileURLToPath(moduleUrl);
  if (resolve(process.argv[1] || '') !== file) return;
  process.exitCode = await runCase(cases, file);
}
