// A small static server for the built site:
//   node web/serve.mjs [DIR] [--port N] [--host H] [--cert FILE --key FILE]
// DIR defaults to build/web/site, the port to 8080, the host to localhost
// (a secure context as it is). With --cert and --key it serves HTTPS, which
// a phone on the local network needs for the service worker.
import { constants, readFileSync, statSync } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { createServer as createHttp } from 'node:http';
import { createServer as createHttps } from 'node:https';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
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

// What the file system says when a path names nothing the server serves.
const NOT_HERE = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'ENXIO']);
// Read before the headers go out, so that a file which opens but cannot be
// read still answers 500.
const FIRST_READ = 64 * 1024;

const inside = (root, path) => path === root || path.startsWith(root + sep);

// The open file a request names inside `root`, or null: nothing outside the
// folder is ever served, whatever the path or a symbolic link on the way says.
// Throws when the file is there but cannot be opened.
async function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const name = resolve(root, `.${path}`);
  if (!inside(root, name)) return null;
  try {
    // The root's real path is taken again on each request: a rebuild may
    // replace the folder.
    return await openInside(await realpath(root), name, true);
  } catch (err) {
    if (NOT_HERE.has(err.code)) return null;
    throw err;
  }
}

// `name` once its symbolic links are followed, if that is inside `realRoot`;
// a folder as its index.html.
async function openInside(realRoot, name, folderToIndex) {
  const real = await realpath(name);
  if (!inside(realRoot, real)) return null;
  const found = await stat(real);
  if (found.isDirectory()) {
    return folderToIndex ? openInside(realRoot, join(name, 'index.html'), false) : null;
  }
  if (!found.isFile()) return null; // a FIFO, a socket, a device: never opened
  // No waiting on a FIFO and no link put in its place since realpath().
  const handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
  try {
    const opened = await handle.stat();
    if (!opened.isFile()) {
      await handle.close();
      return null;
    }
    return { handle, name, size: opened.size };
  } catch (err) {
    await handle.close();
    throw err;
  }
}

async function respond(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const found = await fileFor(root, req.url);
  if (!found) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const { handle, name, size } = found;
  let first;
  try {
    // At least one byte is asked for: files of /proc say size 0 and still fail.
    const buffer = Buffer.alloc(Math.max(1, Math.min(size, FIRST_READ)));
    const { bytesRead } = await handle.read(buffer, 0, buffer.length, 0);
    first = buffer.subarray(0, Math.min(bytesRead, size));
  } catch (err) {
    await handle.close();
    throw err;
  }
  res.writeHead(200, {
    'Content-Type': TYPES[extname(name)] ?? 'application/octet-stream',
    'Content-Length': size,
    // The service worker keeps the build; the browser's cache must not
    // hold an old sw.js or page past a new build.
    'Cache-Control': 'no-cache',
  });
  if (req.method === 'HEAD' || first.length === size) {
    await handle.close();
    res.end(req.method === 'HEAD' ? undefined : first);
    return;
  }
  res.write(first);
  // The pipeline closes the file however it ends: the last byte sent, the
  // client gone, a read error (the response is then cut short). Never more
  // than the Content-Length, should the file grow meanwhile.
  try {
    await pipeline(handle.createReadStream({ start: first.length, end: size - 1 }), res);
  } catch (err) {
    if (err.code !== 'ERR_STREAM_PREMATURE_CLOSE') throw err;
  }
}

function handler(root) {
  return (req, res) => {
    respond(root, req, res).catch((err) => {
      console.error(`serve: ${req.method} ${req.url}: ${err.message}`);
      if (res.headersSent) res.destroy();
      else res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read the file\n');
    });
  };
}

// Resolves to { url, close() } once listening; port 0 picks a free one.
// Throws at once when `root` is no folder.
export function serve({ root, port = 8080, host = 'localhost', cert, key }) {
  const dir = resolve(root);
  let found;
  try {
    found = statSync(dir);
  } catch (err) {
    throw new Error(err.code === 'ENOENT' ? `${root}: no such folder` : `${root}: ${err.message}`);
  }
  if (!found.isDirectory()) throw new Error(`${root}: not a folder`);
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
