// Build step: the page's modes from the program's table of options. The
// native build's trivola_page_options lists the rows the page's control
// offers (name, kind, range, default); this writes them into index.html's
// inline script in place of its marker, as the parameters' choices, so a
// row changed in shell/option_table.cpp changes the page, with nothing more
// to load. Every choice needs its words in the page's table of texts, in
// every language it speaks: a value without them fails the build.
//
//   node page_modes.mjs TRIVOLA_PAGE_OPTIONS IN.html OUT.html
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { Script } from 'node:vm';

const kMarker = '/* page_modes.mjs */ {}';
const kTextsAt = 'const kTexts = ';

// The page's table of texts, as the inline script writes it: the first
// text after its name that reads as one whole expression (a `}` inside a
// string or an inner object leaves it unfinished). It is data only.
export function pageTexts(html) {
  const start = html.indexOf(kTextsAt);
  if (start < 0) throw new Error(`no "${kTextsAt}" in the page`);
  const from = start + kTextsAt.length;
  for (let end = html.indexOf('}', from); end >= 0; end = html.indexOf('}', end + 1)) {
    let script;
    try {
      script = new Script(`(${html.slice(from, end + 1)})`);
    } catch {
      continue;
    }
    return script.runInNewContext({});
  }
  throw new Error('the page\'s table of texts does not end');
}

// The values each row offers, the original game's (its default) first.
function choicesOf(row) {
  if (!Number.isInteger(row.min) || !Number.isInteger(row.max) || row.min > row.max ||
      !(row.min <= row.default && row.default <= row.max)) {
    throw new Error(`${row.name}: no range with its default in it (${row.min} to ${row.max}, default ${row.default})`);
  }
  const values = [String(row.default)];
  for (let value = row.min; value <= row.max; value += 1) if (value !== row.default) values.push(String(value));
  return values;
}

// What is missing from the texts for the rows: a label for each mode, and
// for a list of numbers the words of each of its values (a switch is a
// check box, its label all its words).
export function missingWords(texts, rows) {
  const missing = [];
  for (const [lang, words] of Object.entries(texts)) {
    for (const row of rows) {
      if (typeof words[row.name] !== 'string') missing.push(`${lang}: ${row.name} (its label)`);
      if (row.kind === 'switch') continue;
      for (const value of choicesOf(row)) {
        if (typeof words.choices?.[row.name]?.[value] !== 'string') missing.push(`${lang}: choices.${row.name}[${value}]`);
      }
    }
  }
  return missing;
}

// The page with the rows' modes in its marker's place.
export function fillModes(html, rows) {
  if (!html.includes(kMarker)) throw new Error(`no "${kMarker}" in the page to fill in`);
  for (const row of rows) {
    if (row.kind !== 'number' && row.kind !== 'switch') throw new Error(`${row.name}: the page offers no ${row.kind}`);
  }
  const missing = missingWords(pageTexts(html), rows);
  if (missing.length) {
    throw new Error(`the options' table offers values that the page's texts (index.html, kTexts) have no words for: ${missing.join(', ')}`);
  }
  const modes = Object.fromEntries(rows.map((row) => [row.name, { choices: choicesOf(row) }]));
  return html.replace(kMarker, JSON.stringify(modes));
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [tool, input, output] = process.argv.slice(2);
  if (!tool || !input || !output) {
    console.error('usage: node page_modes.mjs TRIVOLA_PAGE_OPTIONS IN.html OUT.html');
    process.exit(2);
  }
  try {
    const rows = JSON.parse(execFileSync(tool, { encoding: 'utf8' }));
    writeFileSync(output, fillModes(readFileSync(input, 'utf8'), rows));
  } catch (error) {
    console.error(`page_modes: ${input}: ${error.message}`);
    process.exit(1);
  }
}
