// A static file server for the built site, on 127.0.0.1 only: tools/web.sh serve and the page
// tests use it. Serves the files of one folder (no listing, nothing outside it), with the
// types the browser needs for the pages and the module, and no caching of old builds.
//   node serve.mjs <folder> [port]   prints "http://127.0.0.1:<port>/" on its first line once
//                                    it listens (the pages' addresses below it); when the port
//                                    is taken it tries the next ones (port 0: any free one).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] ?? '.');
const firstPort = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

async function answer(request, response) {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
  } catch {
    response.writeHead(400).end('Bad request\n');
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(404).end('Not found\n');
    return;
  }
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const bytes = await readFile(file);
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': bytes.length,
      'Cache-Control': 'no-cache',
    });
    response.end(request.method === 'HEAD' ? undefined : bytes);
  } catch {
    response.writeHead(404).end('Not found\n');
  }
}

function listen(port, triesLeft) {
  const server = createServer((request, response) => {
    answer(request, response).catch(() => response.destroy());
  });
  server.once('error', (error) => {
    if (error.code === 'EADDRINUSE' && triesLeft > 0) {
      listen(port + 1, triesLeft - 1);
    } else {
      console.error(`serve.mjs: cannot listen on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    }
  });
  server.listen(port, '127.0.0.1', () => {
    const address = `http://127.0.0.1:${server.address().port}/`;
    console.log(address);
    console.log(`Hestiva: ${address}  setup: ${address}setup.html  (Ctrl-C stops the server)`);
  });
}

listen(firstPort, firstPort === 0 ? 0 : 20);
