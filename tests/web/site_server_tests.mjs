// scripts/serve-site.mjs, the server `make web-run` starts, asked what a
// browser or a curious user asks of it: files, links into and out of its
// folder, special files, other methods; and started on ports that are
// busy, malformed or out of range. Needs only Node.js.
//
//   node site_server_tests.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const kScript = resolve(dirname(fileURLToPath(import.meta.url)), '../../scripts/serve-site.mjs');

// One request as sent, the path untouched (no URL normalising).
function ask(url, path, method = 'GET') {
  const { hostname, port } = new URL(url);
  return new Promise((done, fail) => {
    const req = request({ hostname, port, path, method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString() }));
    });
    req.setTimeout(5000, () => req.destroy(new Error(`${method} ${path}: no answer in 5 s`)));
    req.on('error', fail);
    req.end();
  });
}

// The scratch tree: a site with links into and out of it, a secret beside it,
// and a sibling folder whose name begins with the site's.
function makeTree(top) {
  const site = join(top, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  mkdirSync(join(site, 'empty'));
  mkdirSync(join(top, 'outside'));
  writeFileSync(join(site, 'index.html'), '<p>home</p>');
  writeFileSync(join(site, 'sub', 'index.html'), '<p>sub</p>');
  writeFileSync(join(site, 'game.js'), 'let x = 1;\n');
  writeFileSync(join(top, 'secret.txt'), 'secret\n');
  writeFileSync(join(top, 'outside', 'index.html'), '<p>outside</p>');
  // A sibling whose name begins with the site's: "inside" is more than a
  // path that starts with the site's path.
  mkdirSync(join(top, 'site-old'));
  writeFileSync(join(top, 'site-old', 'index.html'), '<p>old</p>');
  writeFileSync(join(top, 'site-old', 'old.js'), 'let old = 1;\n');
  symlinkSync('game.js', join(site, 'alias.js'));
  symlinkSync('../secret.txt', join(site, 'secret.txt'));
  symlinkSync(join(top, 'secret.txt'), join(site, 'absolute.txt'));
  symlinkSync('../outside', join(site, 'out'));
  symlinkSync('sub', join(site, 'inner'));
  symlinkSync('../site-old/old.js', join(site, 'old.js'));
  symlinkSync(join(top, 'site-old'), join(site, 'old'));
  execFileSync('mkfifo', [join(site, 'pipe.js')]);
  // The site reached through a link of its own, as a user's folder may be.
  symlinkSync('site', join(top, 'site-link'));
  return join(top, 'site-link');
}

// The server started as `make web-run` starts it, on a free port; its
// address is the one it prints. A separate process, so that a request that
// hangs it cannot hang the test.
async function startServer(folder) {
  const child = spawn(process.execPath, [kScript, folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  const url = await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`the server printed no address in 10 s: ${out}`)), 10000);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/ at (http:\/\/127\.0\.0\.1:[0-9]+\/) /);
      if (found) {
        clearTimeout(timer);
        done(found[1]);
      }
    });
    child.on('exit', (status) => fail(new Error(`the server ended with ${status}: ${out}`)));
  });
  return { child, url };
}

async function requestCases(folder) {
  const { child, url } = await startServer(folder);
  const js = 'text/javascript; charset=utf-8';
  const cases = [
    // name, method, path, status, body (null: not checked), type
    ['a file', 'GET', '/game.js', 200, 'let x = 1;\n', js],
    ['a file, HEAD', 'HEAD', '/game.js', 200, '', js],
    ['the index of the site', 'GET', '/', 200, '<p>home</p>'],
    ['a folder\'s index', 'GET', '/sub/', 200, '<p>sub</p>'],
    ['a link to a file inside', 'GET', '/alias.js', 200, 'let x = 1;\n', js],
    ['a link to a folder inside', 'GET', '/inner/', 200, '<p>sub</p>'],
    ['a relative link to a file outside', 'GET', '/secret.txt', 404],
    ['an absolute link to a file outside', 'GET', '/absolute.txt', 404],
    ['a link to a folder outside', 'GET', '/out/', 404],
    ['a file in a folder outside, through a link', 'GET', '/out/index.html', 404],
    ['a link to a file in a sibling folder named like the site', 'GET', '/old.js', 404],
    ['a link to a sibling folder named like the site', 'GET', '/old/', 404],
    ['a file in that sibling folder, through the link', 'GET', '/old/old.js', 404],
    ['a FIFO', 'GET', '/pipe.js', 404],
    ['a folder without an index', 'GET', '/empty/', 404],
    ['a missing file', 'GET', '/nothing.html', 404],
    ['a missing file, HEAD', 'HEAD', '/nothing.html', 404, ''],
    // .. is taken off by the address's own rules: these ask for the link out.
    ['.. out of the folder', 'GET', '/../secret.txt', 404],
    ['.. encoded', 'GET', '/%2e%2e/secret.txt', 404],
    ['a NUL in the path', 'GET', '/game.js%00.html', 404],
    ['a broken escape', 'GET', '/%zz', 400],
    ['POST', 'POST', '/game.js', 405],
    ['PUT', 'PUT', '/index.html', 405],
    ['DELETE', 'DELETE', '/index.html', 405],
  ];
  const failures = [];
  try {
    for (const [name, method, path, status, body = null, type = null] of cases) {
      try {
        const r = await ask(url, path, method);
        assert.equal(r.status, status, 'status');
        if (body !== null) assert.equal(r.body, body, 'body');
        if (type) assert.equal(r.headers['content-type'], type, 'type');
        assert.equal(r.headers['transfer-encoding'], undefined, 'chunked');
        const length = Number(r.headers['content-length']);
        assert.ok(Number.isInteger(length), `no Content-Length: ${JSON.stringify(r.headers)}`);
        if (method === 'HEAD') {
          const get = await ask(url, path);
          assert.equal(length, Buffer.byteLength(get.body), 'HEAD\'s length is GET\'s');
        } else {
          assert.equal(length, Buffer.byteLength(r.body), 'Content-Length');
        }
        assert.equal(r.headers['x-content-type-options'], 'nosniff');
        if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD');
      } catch (error) {
        failures.push(`${name} (${method} ${path}): ${error.message}`);
      }
    }
  } finally {
    child.kill('SIGKILL');
  }
  return failures;
}

// The command line, started as `make web-run` starts it.
async function portCases(folder) {
  const busy = createServer();
  await new Promise((done) => busy.listen(0, '127.0.0.1', done));
  const taken = String(busy.address().port);
  const cases = [
    // name, port, the one line on standard error
    ['a port in use', taken, `serve-site: cannot listen on port ${taken}: it is in use`],
    ['letters', 'http', 'serve-site: "http" is not a port number from 0 to 65535'],
    ['a number and letters', '80x', 'serve-site: "80x" is not a port number from 0 to 65535'],
    ['negative', '-1', 'serve-site: "-1" is not a port number from 0 to 65535'],
    ['past 65535', '65536', 'serve-site: "65536" is not a port number from 0 to 65535'],
    ['far past it', '99999999999', 'serve-site: "99999999999" is not a port number from 0 to 65535'],
    ['a fraction', '80.5', 'serve-site: "80.5" is not a port number from 0 to 65535'],
    ['empty', '', 'serve-site: "" is not a port number from 0 to 65535'],
  ];
  const failures = [];
  try {
    for (const [name, port, line] of cases) {
      const r = spawnSync(process.execPath, [kScript, folder, port], { encoding: 'utf8', timeout: 10000 });
      try {
        assert.equal(r.status, 1, `status (signal ${r.signal})`);
        assert.equal(r.stderr, `${line}\n`);
        assert.equal(r.stdout, '');
      } catch (error) {
        failures.push(`${name} (${JSON.stringify(port)}): ${error.message}`);
      }
    }
  } finally {
    busy.close();
  }
  return failures;
}

async function main() {
  const top = mkdtempSync(join(tmpdir(), 'trivola-site-server-'));
  try {
    const folder = makeTree(top);
    const failures = [...(await requestCases(folder)), ...(await portCases(folder))];
    if (failures.length) {
      console.error(`site server: FAILED\n${failures.join('\n')}`);
      return 1;
    }
    console.log('site server: passed');
    return 0;
  } finally {
    rmSync(top, { recursive: true, force: true });
  }
}

process.exit(await main());
