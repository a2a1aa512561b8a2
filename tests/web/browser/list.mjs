// The browser cases, one line each, "FILE CASE", for CTest (see
// tests/CMakeLists.txt): the names are the files' own tables of cases.
//
//   node list.mjs FILE.mjs...
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

for (const file of process.argv.slice(2)) {
  const { cases } = await import(pathToFileURL(resolve(file)).href);
  for (const name of Object.keys(cases)) console.log(`${file} ${name}`);
}
