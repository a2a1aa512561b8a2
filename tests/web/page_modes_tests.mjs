// The site's build step that writes the options' table into the page
// (shell/web/page_modes.mjs): the page gets every value of each row's
// range, the original game's first, and a value the page's texts have no
// words for, in either language, stops the build and names it.
// node page_modes_tests.mjs TRIVOLA_PAGE_OPTIONS
import { execFileSync, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { fillModes, pageTexts } from '../../shell/web/page_modes.mjs';

const [tool] = process.argv.slice(2);
const source = join(dirname(fileURLToPath(import.meta.url)), '../../shell/web');
const step = join(source, 'page_modes.mjs');
const page = readFileSync(join(source, 'site/index.html'), 'utf8');
const rows = JSON.parse(execFileSync(tool, { encoding: 'utf8' }));

// The modes the filled page's inline script holds.
const modesOf = (html) => JSON.parse(/\.\.\.(\{"[^\n]*\}),\n/.exec(html)[1]);

// The table's own rows: each range whole, the default first.
const filled = modesOf(fillModes(page, rows));
for (const row of rows) {
  const range = Array.from({ length: row.max - row.min + 1 }, (_, i) => String(row.min + i));
  assert.equal(filled[row.name].choices[0], String(row.default), `${row.name}: the original game's first`);
  assert.deepEqual([...filled[row.name].choices].sort(), range.sort(), `${row.name}: its whole range`);
}
assert.deepEqual(Object.keys(filled), rows.map((row) => row.name));

// The texts read as the page's script reads them, braces in strings and all.
const texts = pageTexts(page);
assert.deepEqual(Object.keys(texts).sort(), ['en', 'es']);
assert.equal(texts.es.level, 'Máquina');
assert.match(texts.en.refused, /\{why\}/);

// Rows the page cannot show: the step says what is missing.
const level = rows.find((row) => row.name === 'level');
const refusals = [
  ['a level beyond its words', [{ ...level, max: level.max + 1 }], page,
    new RegExp(`en: choices\\.level\\[${level.max + 1}\\].*es: choices\\.level\\[${level.max + 1}\\]`)],
  ['a mode without a label', [{ name: 'speed', kind: 'switch', min: 0, max: 1, default: 0 }], page, /en: speed \(its label\)/],
  ['a default outside its range', [{ ...level, default: level.max + 1 }], page, /level: no range with its default in it/],
  ['a file to choose', [{ name: 'keys', kind: 'file', min: 0, max: 0, default: 0 }], page, /keys: the page offers no file/],
  ['a page without the marker', rows, page.replace('/* page_modes.mjs */ {}', '{}'), /no "\/\* page_modes\.mjs \*\/ \{\}"/],
];
for (const [what, given, html, message] of refusals) assert.throws(() => fillModes(html, given), message, what);

// As the build runs it: the tool's list in, the page out; and a list with
// a value without words fails the build, with its reason.
const scratch = mkdtempSync(join(tmpdir(), 'trivola-page-modes-'));
try {
  const out = join(scratch, 'index.html');
  const good = spawnSync(process.execPath, [step, tool, join(source, 'site/index.html'), out], { encoding: 'utf8' });
  assert.equal(good.status, 0, good.stderr);
  assert.deepEqual(modesOf(readFileSync(out, 'utf8')), filled);

  const wider = join(scratch, 'wider_options');
  writeFileSync(join(scratch, 'rows.json'), JSON.stringify([{ ...level, max: level.max + 1 }]));
  writeFileSync(wider, `#!/bin/sh\nexec cat '${join(scratch, 'rows.json')}'\n`);
  chmodSync(wider, 0o755);
  const bad = spawnSync(process.execPath, [step, wider, join(source, 'site/index.html'), join(scratch, 'bad.html')],
    { encoding: 'utf8' });
  assert.equal(bad.status, 1);
  assert.match(bad.stderr, /^page_modes: .*index\.html: the options' table offers values that the page's texts .* have no words for: en: choices\.level\[/);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`page modes: ${rows.length} rows written in, ${refusals.length} refusals said`);
