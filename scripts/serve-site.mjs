// Serves a folder of static files on localhost, as any static web server
// would: `make web-run` serves build-web/site with it, and the browser
// tests and benchmarks start it in-process.
//
//   node scripts/serve-site.mjs FOLDER [PORT] [--prefix /some/path/]
//
// Prints the address; SIGINT (Ctrl+C) or SIGTERM stops it, with status 0.
// Only GET and HEAD, only regular files whose real path (every link
// followed) is inside FOLDER. A PORT that is no number from 0 to 65535 (0:
// any free one), or one in use, is one line on standard error and status 1.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
};

// The bytes of the regular file at `file`, when its real path is inside
// `root` (itself a real path); null for anything else: a link leading out,
// a directory, a FIFO (opened without waiting for a writer), a device.
async function readInside(root, file) {
  const real = await realpath(file);
  if (real !== root && !real.startsWith(root + sep)) return null;
  const handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
  try {
    if (!(await handle.stat()).isFile()) return null;
    return await handle.readFile();
  } finally {
    await handle.close();
  }
}

// Starts serving `folder` under `prefix` (which starts and ends with '/'),
// with `headers` on every answer besides its own. Resolves to { server, url }
// once it listens; port 0 picks a free one.
export async function serveSite(folder, { port = 0, prefix = '/', headers: everyAnswer = {} } = {}) {
  const root = await realpath(resolve(folder));
  const server = createServer(async (request, response) => {
    // A length on every answer, HEAD's too, rather than a chunked one; and
    // the type as sent, never guessed from the bytes.
    const send = (status, body, type = 'text/plain; charset=utf-8', headers = {}) => {
      const bytes = typeof body === 'string' ? Buffer.from(body) : body;
      response.writeHead(status, {
        'Content-Type': type,
        'Content-Length': bytes.length,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        ...everyAnswer,
        ...headers,
      });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD')
      return send(405, 'method not allowed\n', undefined, { Allow: 'GET, HEAD' });
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      return send(400, 'bad address\n');
    }
    if (!path.startsWith(prefix)) return send(404, 'not found\n');
    let file = resolve(join(root, path.slice(prefix.length)));
    if (file !== root && !file.startsWith(root + sep)) return send(404, 'not found\n');
    try {
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readInside(root, file);
      if (!body) return send(404, 'not found\n');
      return send(200, body, kTypes[extname(file)] || 'application/octet-stream');
    } catch {
      return send(404, 'not found\n');
    }
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}${prefix}`;
      resolveListen({ server, url });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const args = process.argv.slice(2);
  let prefix = '/';
  const prefixAt = args.indexOf('--prefix');
  if (prefixAt >= 0) {
    prefix = `/${(args[prefixAt + 1] || '').replace(/^\/+|\/+$/g, '')}/`.replace('//', '/');
    args.splice(prefixAt, 2);
  }
  const [folder, port = '8000'] = args;
  if (!folder) {
    console.error('usage: node scripts/serve-site.mjs FOLDER [PORT] [--prefix /path/]');
    process.exit(2);
  }
  if (!/^[0-9]{1,5}$/.test(port) || Number(port) > 65535) {
    console.error(`serve-site: ${JSON.stringify(port)} is not a port number from 0 to 65535`);
    process.exit(1);
  }
  try {
    await stat(join(folder, 'index.html'));
  } catch {
    console.error(`serve-site: ${folder} has no index.html (run make web first)`);
    process.exit(1);
  }
  try {
    const { server, url } = await serveSite(folder, { port: Number(port), prefix });
    console.log(`Serving ${folder} at ${url} (Ctrl+C stops)`);
    // Ctrl+C (or a kill) is how a user stops serving: an ending asked
    // for, so status 0, with nothing more printed.
    const stop = () => {
      server.close();
      server.closeAllConnections();
      process.exit(0);
    };
    process.once('SIGINT', stop);
    process.once('SIGTERM', stop);
  } catch (error) {
    const why = error.code === 'EADDRINUSE' ? 'it is in use' : error.code === 'EACCES' ? 'permission denied' : error.message;
    console.error(`serve-site: cannot listen on port ${port}: ${why}`);
    process.exit(1);
  }
}
