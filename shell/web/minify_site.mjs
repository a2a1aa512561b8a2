// Build step: a file of the site as small as it can be without being
// another program. Its comments, blank lines and long local names are for
// the sources' readers; every byte of the site is loaded on a first visit.
//
//   node minify_site.mjs IN OUT     (IN and OUT may be the same file)
//   node minify_site.mjs IN.js... OUT.js
//                                   scripts, one after the other, as one:
//                                   the page's parts are one file to load
//
//   *.js    minified by terser: comments and spaces gone, local names
//           shortened, constant expressions folded. Names at the top level
//           stay as they are: the loader's `createTrivola`, and the names
//           the scripts share through the page, are read by other scripts.
//   *.html  comments gone; the inline scripts as above, the style sheet
//           without its comments and the spaces that mean nothing to CSS;
//           the head without the line breaks between its tags. The body's
//           text and markup stay as written, line breaks and all.
//   *.json  without its spaces.
import { readFileSync, writeFileSync } from 'node:fs';
import { extname } from 'node:path';
import { pathToFileURL } from 'node:url';
import { minify } from 'terser';

// Chromium, Firefox and Safari of the last years: terser may write the
// language of 2020 (arrow functions, shorthand properties) where shorter.
const kTerserOptions = {
  ecma: 2020,
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
};

export async function minifyScript(text, what) {
  const result = await minify(text, kTerserOptions);
  if (typeof result.code !== 'string') throw new Error(`${what}: terser gave no code`);
  // Ends on a whole statement, so that another may be appended.
  return result.code.endsWith(';') || result.code.endsWith('}') ? result.code : `${result.code};`;
}

// The style sheet's rules are written without strings or escapes, so that
// this is all a minifier needs to do; a sheet with either is refused
// rather than guessed at.
export function minifyStyle(text, what) {
  const rules = text.replace(/\/\*[\s\S]*?\*\//g, '');
  if (/["'\\]/.test(rules)) throw new Error(`${what}: a style sheet with quotes or escapes; minify_site does not read those`);
  return rules
    .replace(/\s+/g, ' ')
    .replace(/\s*([{};,>])\s*/g, '$1')
    .replace(/:\s+/g, ':')
    .replace(/;}/g, '}')
    .trim();
}

export async function minifyPage(html, what) {
  const parts = html.split(/(<!--[\s\S]*?-->|<script\b[^>]*>[\s\S]*?<\/script>|<style\b[^>]*>[\s\S]*?<\/style>)/);
  const out = [];
  for (const part of parts) {
    if (part.startsWith('<!--')) continue;
    const script = /^(<script\b[^>]*>)([\s\S]*)(<\/script>)$/.exec(part);
    const style = /^(<style\b[^>]*>)([\s\S]*)(<\/style>)$/.exec(part);
    if (script && script[2].trim() !== '') {
      out.push(script[1], await minifyScript(script[2], `${what}: inline script`), script[3]);
    } else if (style) {
      out.push(style[1], minifyStyle(style[2], `${what}: style`), style[3]);
    } else {
      out.push(part);
    }
  }
  const page = out.join('');
  const bodyAt = page.indexOf('<body');
  if (bodyAt < 0) throw new Error(`${what}: no <body>`);
  // Between the tags of the head, white space is no text of the page's.
  const head = page.slice(0, bodyAt).replace(/>\s+</g, '><');
  // In the body, a comment's line goes with it.
  const body = page.slice(bodyAt).replace(/\n\s*\n/g, '\n');
  return head + body;
}

export async function minifyFile(inputs, output) {
  const kind = extname(inputs[0]);
  if (inputs.length > 1 && !inputs.every((input) => extname(input) === '.js')) {
    throw new Error(`${inputs.join(' ')}: only scripts are minified as one`);
  }
  const text = inputs.map((input) => readFileSync(input, 'utf8')).join('\n');
  const what = inputs.join(' + ');
  let result;
  if (kind === '.js') result = await minifyScript(text, what);
  else if (kind === '.html') result = await minifyPage(text, what);
  else if (kind === '.json') result = JSON.stringify(JSON.parse(text));
  else throw new Error(`${what}: minify_site minifies .js, .html and .json files`);
  writeFileSync(output, `${result}\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const files = process.argv.slice(2);
  if (files.length < 2) {
    console.error('usage: node minify_site.mjs IN... OUT');
    process.exit(2);
  }
  minifyFile(files.slice(0, -1), files[files.length - 1]).catch((error) => {
    console.error(`minify_site: ${error.message}`);
    process.exit(1);
  });
}
