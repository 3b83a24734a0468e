// A small static server for the built site:
//   node web/serve.mjs [DIR] [--port N] [--host H] [--cert FILE --key FILE]
// DIR defaults to build/web/site, the port to 8080, the host to localhost
// (a secure context as it is). With --cert and --key it serves HTTPS, which
// a phone on the local network needs for the service worker.
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer as createHttp } from 'node:http';
import { createServer as createHttps } from 'node:https';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
};

// The file a request names inside `root`, or null: nothing outside the
// folder is ever served, whatever the path says.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = resolve(root, `.${path}`);
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    const stat = statSync(file);
    if (stat.isDirectory()) return fileFor(root, join(path, 'index.html'));
    return stat.isFile() ? { file, size: stat.size } : null;
  } catch {
    return null;
  }
}

function handler(root) {
  return (req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const found = fileFor(root, req.url);
    if (!found) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(found.file)] ?? 'application/octet-stream',
      'Content-Length': found.size,
      // The service worker keeps the build; the browser's cache must not
      // hold an old sw.js or page past a new build.
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') res.end();
    else createReadStream(found.file).pipe(res);
  };
}

// Resolves to { url, close() } once listening; port 0 picks a free one.
export function serve({ root, port = 8080, host = 'localhost', cert, key }) {
  const dir = resolve(root);
  const server = cert
    ? createHttps({ cert: readFileSync(cert), key: readFileSync(key) }, handler(dir))
    : createHttp(handler(dir));
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => {
      const scheme = cert ? 'https' : 'http';
      const shown = host.includes(':') ? `[${host}]` : host;
      done({
        url: `${scheme}://${shown}:${server.address().port}/`,
        close: () => new Promise((closed) => server.close(closed)),
      });
    });
  });
}

function parseArgs(argv) {
  const options = { root: 'build/web/site' };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${flag} needs a value`);
      return argv[++i];
    };
    if (flag === '--port') options.port = Number(value());
    else if (flag === '--host') options.host = value();
    else if (flag === '--cert') options.cert = value();
    else if (flag === '--key') options.key = value();
    else if (!flag.startsWith('--')) options.root = flag;
    else throw new Error(`unknown option ${flag}`);
  }
  if (Boolean(options.cert) !== Boolean(options.key)) throw new Error('--cert and --key go together');
  return options;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const { url } = await serve(parseArgs(process.argv.slice(2)));
    console.log(`serving on ${url}`);
  } catch (err) {
    console.error(`serve: ${err.message}`);
    process.exit(2);
  }
}
