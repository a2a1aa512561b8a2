// Build step: a script of the site without its whole-line comments and
// blank lines, which are for the sources' readers, not the browser's: a
// fifth of page.js. Nothing else changes, so that the site's scripts stay
// the sources line for line otherwise.
//
//   node strip_comments.mjs IN.js OUT.js
//
// A template literal over several lines could hold a line that looks like
// a comment: such a file is refused rather than changed.
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node strip_comments.mjs IN.js OUT.js');
  process.exit(2);
}
const lines = readFileSync(input, 'utf8').split('\n');
lines.forEach((line, i) => {
  if ((line.split('`').length - 1) % 2 !== 0) {
    console.error(`${input}:${i + 1}: a template literal over several lines; strip_comments cannot tell its text from comments`);
    process.exit(1);
  }
});
writeFileSync(output, `${lines.filter((line) => !/^\s*(\/\/.*)?$/.test(line)).join('\n')}\n`);
