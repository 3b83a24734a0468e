// The static server serves the site's files with their types and nothing
// outside the folder, whatever the request path says.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../web/serve.mjs';

const base = mkdtempSync(join(tmpdir(), 'dashcut-serve-'));
const site = join(base, 'site');
let server;

before(async () => {
  mkdirSync(join(site, 'icons'), { recursive: true });
  writeFileSync(join(site, 'index.html'), '<!doctype html>');
  writeFileSync(join(site, 'dashcut.wasm'), 'wasm');
  writeFileSync(join(site, 'icons', 'icon-192.png'), 'png');
  writeFileSync(join(base, 'secret.txt'), 'outside the site');
  server = await serve({ root: site, port: 0, host: '127.0.0.1' });
});

after(async () => {
  await server.close();
  rmSync(base, { recursive: true, force: true });
});

// A raw request: fetch would tidy the path before it leaves.
async function get(path) {
  const { request } = await import('node:http');
  const url = new URL(server.url);
  return new Promise((done, fail) => {
    request({ host: url.hostname, port: url.port, path }, (res) => {
      res.resume();
      res.on('end', () => done({ status: res.statusCode, type: res.headers['content-type'] }));
    }).on('error', fail).end();
  });
}

test('serves files with their types, the folder as its index.html', async () => {
  for (const [path, type] of [
    ['/', 'text/html; charset=utf-8'],
    ['/?test=1', 'text/html; charset=utf-8'],
    ['/dashcut.wasm', 'application/wasm'],
    ['/icons/icon-192.png', 'image/png'],
  ]) {
    assert.deepEqual(await get(path), { status: 200, type }, path);
  }
});

test('refuses what lies outside the folder or does not exist', async () => {
  for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/icons/..%2f..%2fsecret.txt',
    '/%00', '/%zz', '/missing.js', '/icons/']) {
    assert.equal((await get(path)).status, 404, path);
  }
});
