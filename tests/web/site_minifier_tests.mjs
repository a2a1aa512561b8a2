// The build's minifier (shell/web/minify_site.mjs) on small pages, style
// sheets and scripts, for what it must leave alone: the body's text, the
// spaces CSS reads, the names other scripts use; and the built site's
// worker, minified after stamping, against a stamp of the site made anew.
// Needs Node.js and shell/web's npm packages (make web-deps).
//
//   node site_minifier_tests.mjs --site DIR
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import vm from 'node:vm';

const kWebDir = fileURLToPath(new URL('../../shell/web/', import.meta.url));
const { values } = parseArgs({ options: { site: { type: 'string' } } });
if (!existsSync(join(kWebDir, 'node_modules/terser')) || !values.site || !existsSync(join(values.site, 'sw.js'))) {
  console.log('site minifier tests: no terser in shell/web/node_modules (make web-deps) or no site (make web)');
  process.exit(process.env.CI === 'true' ? 1 : 77);
}
const { minifyPage, minifyScript, minifyStyle } = await import(join(kWebDir, 'minify_site.mjs'));
const { stampSite } = await import(join(kWebDir, 'stamp_site.mjs'));

// Style sheets: [sheet, what the minified sheet holds].
const kStyles = [
  ['body.beside #lines { width: 13em; }', 'body.beside #lines{width:13em}'],
  ['p { clip: rect(0 0 0 0); font: 15px/1.4 sans-serif; }', 'p{clip:rect(0 0 0 0);font:15px/1.4 sans-serif}'],
  ['/* the game\'s */\nhtml,\nbody { margin: 0 }', 'html,body{margin:0}'],
  ['#stage:fullscreen { width: 100vw }', '#stage:fullscreen{width:100vw}'],
];
for (const [sheet, expected] of kStyles) assert.equal(minifyStyle(sheet, 'test'), expected, sheet);
assert.throws(() => minifyStyle('p::before { content: "a;b" }', 'test'), /quotes or escapes/);

// Pages: the body's markup and text as written, comments and the head's
// line breaks gone, inline scripts minified.
const page = await minifyPage(`<!doctype html>
<html>
<head>
<!-- a note -->
<title>T</title>
<style>
p { margin: 0 }
</style>
</head>
<body>
<p id="a">one,
two <kbd>F1</kbd>–<kbd>F7</kbd> "three"</p>
<!-- another note -->
<script>
// a comment
window.shared = { kept: 1 };
</script>
<script src="x.js" defer></script>
</body>
</html>
`, 'test');
assert.equal(page, `<!doctype html><html><head><title>T</title><style>p{margin:0}</style></head>
<body>
<p id="a">one,
two <kbd>F1</kbd>–<kbd>F7</kbd> "three"</p>
<script>window.shared={kept:1};</script>
<script src="x.js" defer></script>
</body>
</html>
`);

// Scripts: the names at the top level are other scripts' (the loader's
// factory, a page's globals), and a statement appended still parses.
const script = await minifyScript(`var createTrivola = (() => { const longLocalName = 2; return () => longLocalName; })();
function pageHelper(value) { return value + 1; }
`, 'test');
assert.ok(!script.includes('longLocalName'), script);
const context = {};
vm.runInNewContext(`${script}\nvar appended = pageHelper(createTrivola());`, context);
assert.equal(context.appended, 3);

// The built worker carries the stamp the site's files give, exactly.
const scratch = mkdtempSync(join(tmpdir(), 'trivola-stamp-'));
try {
  const expected = join(scratch, 'sw.js');
  const id = stampSite(values.site, join(kWebDir, 'site/sw.js'), expected);
  const stampOf = (text) => {
    const worker = { self: { registration: { scope: 'https://example.org/' }, addEventListener() {} } };
    vm.runInNewContext(`${text}\nself.stamp = kBuild;`, worker);
    return worker.self.stamp;
  };
  const built = stampOf(readFileSync(join(values.site, 'sw.js'), 'utf8'));
  assert.equal(built.id, id);
  assert.deepEqual(JSON.parse(JSON.stringify(built)), JSON.parse(JSON.stringify(stampOf(readFileSync(expected, 'utf8')))));
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
console.log('site minifier: all cases passed');
