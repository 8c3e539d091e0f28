// A static file server for the site on 127.0.0.1, for scripts/web.sh and the browser tests.
//   node serve.mjs SITE_DIR [PORT]
// As a module: serveSite(dir, { port, hidden }) resolves to the server once it listens;
// hidden names are answered 404, as if they were not there.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.exe': 'application/octet-stream',
};

export function serveSite(dir, { port = 0, hidden = [] } = {}) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const name = path === '/' ? 'index.html' : normalize(path).replace(/^\/+/, '');
    const file = join(root, name);
    if (!file.startsWith(root + '/') || hidden.includes(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': Types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolvePromise(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port = '8000'] = process.argv.slice(2);
  const server = await serveSite(dir, { port: Number(port) });
  console.log(`Serving ${dir} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
