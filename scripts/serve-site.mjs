// Serves a folder of static files on localhost, as any static web server
// would: `make web-run` serves build-web/site with it, and the browser
// tests and benchmarks start it in-process.
//
//   node scripts/serve-site.mjs FOLDER [PORT] [--prefix /some/path/]
//
// Prints the address. Only GET and HEAD, only files inside FOLDER.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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

// Starts serving `folder` under `prefix` (which starts and ends with '/').
// Resolves to { server, url } once it listens; port 0 picks a free one.
export function serveSite(folder, { port = 0, prefix = '/' } = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const send = (status, body, type = 'text/plain; charset=utf-8') => {
      response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
      response.end(request.method === 'HEAD' ? undefined : body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'method not allowed\n');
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
      const body = await readFile(file);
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
  try {
    await stat(join(folder, 'index.html'));
  } catch {
    console.error(`serve-site: ${folder} has no index.html (run make web first)`);
    process.exit(1);
  }
  const { url } = await serveSite(folder, { port: Number(port), prefix });
  console.log(`Serving ${folder} at ${url} (Ctrl+C stops)`);
}
