// The static server serves the site's files with their types and nothing
// outside the folder, whatever the request path or a symbolic link says; a
// file it cannot read answers 500 and the server goes on; a download the
// client drops closes its file; a root folder that does not exist is refused.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync, closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, readSync, rmSync,
  symlinkSync, writeFileSync,
} from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';

const SERVE = resolve(dirname(fileURLToPath(import.meta.url)), '../../web/serve.mjs');
const base = mkdtempSync(join(tmpdir(), 'dashcut-serve-'));
const site = join(base, 'site');
let server;

before(async () => {
  mkdirSync(join(site, 'icons'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<!doctype html>');
  writeFileSync(join(site, 'dashcut.wasm'), 'wasm');
  writeFileSync(join(site, 'icons', 'icon-192.png'), 'png');
  writeFileSync(join(base, 'secret.txt'), 'outside the site');
  // Links that stay inside the folder, and links that leave it.
  symlinkSync('dashcut.wasm', join(site, 'linked.wasm'));
  symlinkSync('icons', join(site, 'linked-icons'));
  symlinkSync('../secret.txt', join(site, 'out.txt'));
  symlinkSync(base, join(site, 'out-dir'));
  symlinkSync('/etc/passwd', join(site, 'passwd'));
  // A FIFO with no writer: opening it to read would wait for ever.
  assert.equal(spawnSync('mkfifo', [join(site, 'fifo.js')]).status, 0);
  server = await serve({ root: site, port: 0, host: '127.0.0.1' });
});

after(async () => {
  await server.close();
  rmSync(base, { recursive: true, force: true });
});

// A raw request: fetch would tidy the path before it leaves.
function get(url, path, method = 'GET') {
  const { hostname, port } = new URL(url);
  return new Promise((done, fail) => {
    request({ host: hostname, port, path, method, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({
        status: res.statusCode,
        type: res.headers['content-type'],
        body: Buffer.concat(chunks).toString(),
      }));
      res.on('error', fail);
    }).on('error', fail).end();
  });
}

const status = async (url, path, method) => (await get(url, path, method)).status;

// web/serve.mjs as its own process, as `node web/serve.mjs DIR` runs it, on
// a free port; `uid` runs it as another user.
async function startServer(root, { uid } = {}) {
  const child = spawn(process.execPath, [SERVE, root, '--port', '0', '--host', '127.0.0.1'],
    { stdio: ['ignore', 'pipe', 'pipe'], ...(uid === undefined ? {} : { uid, gid: uid }) });
  let stderr = '';
  child.stderr.on('data', (c) => { stderr += c; });
  const url = await new Promise((done, fail) => {
    let stdout = '';
    child.stdout.on('data', (c) => {
      stdout += c;
      const m = stdout.match(/serving on (\S+)/);
      if (m) done(m[1]);
    });
    child.once('exit', (code) => fail(new Error(`the server exited (${code}): ${stderr}`)));
  });
  return {
    url,
    pid: child.pid,
    alive: () => child.exitCode === null && child.signalCode === null,
    stderr: () => stderr,
    stop: () => new Promise((done) => {
      if (child.exitCode !== null || child.signalCode !== null) return done();
      child.once('exit', done);
      child.kill();
    }),
  };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

test('serves files with their types, the folder as its index.html', async () => {
  for (const [path, type] of [
    ['/', 'text/html; charset=utf-8'],
    ['/?test=1', 'text/html; charset=utf-8'],
    ['/dashcut.wasm', 'application/wasm'],
    ['/icons/icon-192.png', 'image/png'],
  ]) {
    const { status: code, type: got } = await get(server.url, path);
    assert.deepEqual({ code, got }, { code: 200, got: type }, path);
  }
});

test('refuses what lies outside the folder or does not exist', async () => {
  for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/icons/..%2f..%2fsecret.txt',
    '/%00', '/%zz', '/missing.js', '/icons/', '/fifo.js']) {
    assert.equal(await status(server.url, path), 404, path);
  }
});

test('a symbolic link is followed inside the folder and refused when it leads out', async () => {
  const linked = await get(server.url, '/linked.wasm');
  assert.deepEqual([linked.status, linked.type, linked.body], [200, 'application/wasm', 'wasm']);
  assert.equal(await status(server.url, '/linked-icons/icon-192.png'), 200);
  for (const path of ['/out.txt', '/out-dir/secret.txt', '/passwd']) {
    assert.equal(await status(server.url, path), 404, path);
    assert.equal(await status(server.url, path, 'HEAD'), 404, `HEAD ${path}`);
  }
});

test('a root folder reached through a symbolic link serves what is inside it', async () => {
  const link = join(base, 'site-link');
  symlinkSync('site', link);
  const linked = await serve({ root: link, port: 0, host: '127.0.0.1' });
  try {
    assert.equal(await status(linked.url, '/dashcut.wasm'), 200);
    assert.equal(await status(linked.url, '/out.txt'), 404);
  } finally {
    await linked.close();
  }
});

// chmod 000 does not stop root from reading, so as root the server runs as
// nobody (uid 65534), for whom the file really is unreadable: open() fails
// with EACCES after stat() has found a file of that name.
test('a file the server may not read answers 500, and the server goes on serving', async () => {
  const root = mkdtempSync(join(tmpdir(), 'dashcut-serve-locked-'));
  writeFileSync(join(root, 'index.html'), 'page');
  writeFileSync(join(root, 'locked.wasm'), 'wasm');
  chmodSync(root, 0o755);
  chmodSync(join(root, 'index.html'), 0o644);
  chmodSync(join(root, 'locked.wasm'), 0o000);
  const asRoot = process.geteuid() === 0;
  const started = await startServer(root, asRoot ? { uid: 65534 } : {});
  try {
    for (let i = 0; i < 3; i++) {
      const locked = await get(started.url, '/locked.wasm');
      assert.equal(locked.status, 500);
      assert.equal(await status(started.url, '/locked.wasm', 'HEAD'), 500);
      assert.equal((await get(started.url, '/index.html')).body, 'page');
    }
    assert.ok(started.alive(), 'the server died');
    assert.match(started.stderr(), /locked\.wasm.*EACCES/);
  } finally {
    await started.stop();
    rmSync(root, { recursive: true, force: true });
  }
});

// A file that opens but whose read fails: the server's own /proc/self/mem,
// a regular file whose first page (address 0) is never mapped, so read()
// fails with EIO; the server is started on /proc/self for it.
test('a file that opens but fails to read answers 500, and the server goes on', async (t) => {
  const fd = openSync('/proc/self/mem', 'r');
  let readFails = false;
  try {
    readSync(fd, Buffer.alloc(1), 0, 1, 0);
  } catch {
    readFails = true;
  } finally {
    closeSync(fd);
  }
  if (!readFails) {
    t.skip('reading /proc/self/mem at 0 does not fail here');
    return;
  }
  const started = await startServer('/proc/self');
  try {
    for (let i = 0; i < 3; i++) {
      assert.equal(await status(started.url, '/mem'), 500);
      assert.equal(await status(started.url, '/cmdline'), 200);
    }
    assert.ok(started.alive(), 'the server died');
    assert.match(started.stderr(), /\/mem.*EIO/);
  } finally {
    await started.stop();
  }
});

// The client reads the first bytes of a large file and hangs up; the server
// must close the file each time.
test('downloads the client aborts leave no file descriptor open in the server', async () => {
  const root = mkdtempSync(join(tmpdir(), 'dashcut-serve-big-'));
  writeFileSync(join(root, 'big.data'), Buffer.alloc(16 << 20, 7));
  const started = await startServer(root);
  const fds = () => readdirSync(`/proc/${started.pid}/fd`).length;
  const aborted = () => new Promise((done, fail) => {
    const { hostname, port } = new URL(started.url);
    const req = request({ host: hostname, port, path: '/big.data', agent: false }, (res) => {
      assert.equal(res.statusCode, 200);
      res.once('data', () => {
        req.destroy();
        done();
      });
    });
    req.on('error', (err) => { if (!req.destroyed) fail(err); });
    req.end();
  });
  const settle = async (test) => {
    for (let i = 0; i < 100 && !test(); i++) await sleep(50);
  };
  try {
    // Warm up (the first file read may open what the server then keeps).
    assert.equal((await get(started.url, '/big.data')).body.length, 16 << 20);
    await aborted();
    let last = -1;
    await settle(() => { const now = fds(); const same = now === last; last = now; return same; });
    const before = fds();
    for (let i = 0; i < 300; i += 30) {
      await Promise.all(Array.from({ length: 30 }, aborted));
    }
    await settle(() => fds() <= before);
    assert.ok(fds() <= before, `${before} descriptors before, ${fds()} after 300 aborted`);
    assert.equal(await status(started.url, '/big.data', 'HEAD'), 200);
    assert.ok(started.alive(), 'the server died');
    assert.equal(started.stderr(), '', 'a client that hangs up is no error to report');
  } finally {
    await started.stop();
    rmSync(root, { recursive: true, force: true });
  }
});

test('a root folder that does not exist, or is no folder, is refused with one line', () => {
  for (const root of [join(base, 'missing'), join(base, 'secret.txt')]) {
    const run = spawnSync(process.execPath, [SERVE, root, '--port', '0'],
      { encoding: 'utf8', timeout: 10_000 });
    assert.notEqual(run.status, 0, root);
    assert.equal(run.stdout, '');
    assert.match(run.stderr, /^serve: [^\n]+\n$/, root);
    assert.ok(run.stderr.includes(root), run.stderr);
  }
});
