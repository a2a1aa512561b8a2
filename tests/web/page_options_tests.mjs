// The page's options as the native build lists them (trivola_page_options):
// JSON the page can read, the modes the control offers, and ranges the
// program itself takes at both ends and refuses past them, so the page can
// offer no value the game would refuse.
// node page_options_tests.mjs TOOL PROGRAM
import { execFileSync, spawnSync } from 'node:child_process';
import assert from 'node:assert/strict';

const [tool, program] = process.argv.slice(2);
const rows = JSON.parse(execFileSync(tool, { encoding: 'utf8' }));
assert.deepEqual(rows.map((r) => r.name), ['players', 'level', 'assist']);

const run = (args) => spawnSync(program, ['--headless', '--keys', '/dev/null', ...args], { encoding: 'utf8' });
for (const row of rows) {
  assert.ok(row.help.length > 10, `${row.name} has a help line`);
  assert.ok(row.min <= row.default && row.default <= row.max, `${row.name}: its default is in its range`);
  if (row.kind === 'switch') {
    assert.deepEqual([row.min, row.max], [0, 1], row.name);
    assert.equal(run([`--${row.name}`]).status, 0, `--${row.name}`);
    continue;
  }
  assert.equal(row.kind, 'number', row.name);
  for (const value of [row.min, row.default, row.max]) {
    const r = run([`--${row.name}`, String(value)]);
    assert.equal(r.status, 0, `--${row.name} ${value}: ${r.stderr}`);
  }
  for (const value of [row.min - 1, row.max + 1]) {
    const r = run([`--${row.name}`, String(value)]);
    assert.equal(r.status, 2, `--${row.name} ${value} is refused`);
    assert.match(r.stderr, new RegExp(`^trivola4: --${row.name} ${value}: not `));
  }
}
console.log(`page options: ${rows.length} rows, each range the program's own`);
