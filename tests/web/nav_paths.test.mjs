// The phone build walks the paths the desktop build walks: each level's
// navmesh, baked and queried by the desktop's Detour (`dashcut navmesh
// --queries`), is loaded through the web's bridge and asked the same.
//
// Needs the desktop binary: DASHCUT_BINARY, else build/release/dashcut.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { dashcutNav as nav } from '../../web/nav_bridge.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const binary = process.env.DASHCUT_BINARY ?? join(root, 'build/release/dashcut');
const tolerance = 1e-3;

const out = mkdtempSync(join(tmpdir(), 'dashcut-navpaths-'));
after(() => rmSync(out, { recursive: true, force: true }));

before(async () => {
  assert.ok(existsSync(binary), `no desktop binary at ${binary}: build it first (scripts/build)`);
  execFileSync(binary, ['navmesh', '--out', out, '--queries'], { stdio: 'pipe' });
  await nav.ready;
});

const levels = () =>
  readdirSync(out)
    .filter((f) => f.endsWith('.paths.json'))
    .map((f) => JSON.parse(readFileSync(join(out, f), 'utf8')));
const bytesOf = (file) => new Uint8Array(readFileSync(join(out, file)));

function assertPoints(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: ${actual} against ${expected}`);
  actual.forEach((v, i) => {
    assert.ok(Math.abs(v - expected[i]) <= tolerance, `${what}: ${actual} against ${expected}`);
  });
}

function withMesh(bytes, use) {
  const handle = nav.load(bytes);
  assert.ok(handle > 0, `refused: ${nav.lastError}`);
  try {
    use(handle);
  } finally {
    nav.free(handle);
  }
}

describe('each level answers as the desktop does', () => {
  test('every level of the build has its queries', () => {
    const names = levels().map((l) => l.scene);
    assert.ok(names.length >= 5, `only ${names.join(', ')}`);
    for (const level of levels()) assert.ok(level.paths.length >= 5, level.scene);
  });

  test('paths: the same corners and the same completeness', () => {
    for (const level of levels()) {
      withMesh(bytesOf(level.navmesh), (handle) => {
        assert.equal(nav.polygonCount(handle), level.polygons, level.scene);
        for (const q of level.paths) {
          const what = `${level.scene}: ${q.name}`;
          const path = nav.findPath(handle, q.from, q.to);
          assert.equal(path.ok, q.ok, what);
          assert.equal(path.complete, q.complete, what);
          assertPoints(path.corners, q.corners, what);
        }
      });
    }
  });

  test('nearest points: the same point, or none', () => {
    for (const level of levels()) {
      withMesh(bytesOf(level.navmesh), (handle) => {
        for (const q of level.nearest) {
          const what = `${level.scene}: ${q.name}`;
          const near = nav.nearestPoint(handle, q.point);
          if (q.nearest === null) assert.equal(near, null, what);
          else assertPoints(near ?? [], q.nearest, what);
        }
      });
    }
  });
});

describe('the bridge refuses what it cannot use', () => {
  test('bytes that are no navmesh set give -1 and a reason', () => {
    const good = bytesOf(levels()[0].navmesh);
    const spoiled = (at, value) => {
      const bytes = good.slice();
      bytes[at] = value;
      return bytes;
    };
    const cases = {
      empty: new Uint8Array(0),
      'three bytes': new Uint8Array([1, 2, 3]),
      zeros: new Uint8Array(100),
      'only the header': good.slice(0, 40),
      'cut in the tile': good.slice(0, good.length - 10),
      'a byte after the tile': new Uint8Array([...good, 0]),
      'wrong magic': spoiled(0, good[0] ^ 0xff),
      'more tiles than allowed': spoiled(8, 9),
      'not a Detour tile': spoiled(48, good[48] ^ 0xff),
    };
    for (const [name, bytes] of Object.entries(cases)) {
      assert.equal(nav.load(bytes), -1, name);
      assert.notEqual(nav.lastError, '', name);
    }
  });

  // The importer answers a refused set with its previous mesh: that must
  // neither become a second handle to a mesh in use nor revive a freed one.
  test('a refused set never hands back another mesh', () => {
    const [first, second] = levels();
    const garbage = new Uint8Array(100);
    const a = nav.load(bytesOf(first.navmesh));
    assert.ok(a > 0, nav.lastError);
    assert.equal(nav.load(garbage), -1);
    const q = first.paths[0];
    assertPoints(nav.findPath(a, q.from, q.to).corners, q.corners, 'the mesh in use');
    nav.free(a);
    assert.equal(nav.load(garbage), -1);
    withMesh(bytesOf(second.navmesh), (b) => {
      assert.equal(nav.polygonCount(b), second.polygons);
      assert.deepEqual(nav.findPath(a, q.from, q.to), { ok: false, complete: false, corners: [] });
    });
  });
});
