// Build step: writes the site's service worker, stamped with what the
// build holds: every other file of the site with the SHA-256 of its bytes
// (the first 64 bits, plenty to tell builds apart), and a build id made
// from all of them. The worker's cache is named after
// that id, so a change to any file is a new build for the browser.
//
//   node stamp_site.mjs SITE_DIR SW_TEMPLATE [OUT]
//
// Writes SITE_DIR/sw.js, or OUT (the build minifies it into the site
// then). The browser tests make a second build out of a copy of the site
// with it.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const kWorker = 'sw.js';
const kMarker = '/* stamp_site.mjs */ null';
const kDigits = 16;
// Files the worker does not fetch at install but keeps once the page has
// fetched them: level 3's book, which only level 3 and the hint load.
const kLater = ['level3.book'];

export function stampSite(site, template, output = join(site, kWorker)) {
  const files = {};
  for (const name of readdirSync(site).sort()) {
    if (name === kWorker || !statSync(join(site, name)).isFile()) continue;
    files[name] = createHash('sha256').update(readFileSync(join(site, name))).digest('hex').slice(0, kDigits);
  }
  const id = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, kDigits);
  const later = {};
  for (const name of kLater) {
    if (!Object.hasOwn(files, name)) continue;
    later[name] = files[name];
    delete files[name];
  }
  const text = readFileSync(template, 'utf8');
  if (!text.includes(kMarker)) throw new Error(`${template}: no "${kMarker}" to fill in`);
  writeFileSync(output, text.replace(kMarker, JSON.stringify({ id, files, later })));
  return id;
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [site, template, output] = process.argv.slice(2);
  if (!site || !template) {
    console.error('usage: node stamp_site.mjs SITE_DIR SW_TEMPLATE [OUT]');
    process.exit(2);
  }
  stampSite(site, template, output);
}
