// The phone build's navmesh queries. Detour cannot be compiled for the web
// here, so the game ships the navmesh sets the desktop build baked and asks
// @recast-navigation/core (Detour built for WebAssembly) the same questions
// the desktop asks its own Detour in src/platform/navigation/navigation_detour.cpp:
// the same extents, filter and limits, so both builds walk the same corners.
//
// The C++ side calls these functions synchronously through EM_JS
// (src/platform/navigation/navigation_web.cpp); the page awaits `ready` before the
// game's first scene starts. Points cross the bridge as [x, y, z] arrays.
import { init, importNavMesh, NavMeshQuery, QueryFilter, Raw } from '@recast-navigation/core';

// Kept in step with navigation_detour.cpp.
const WALK_FLAG = 1;
const MAX_NODES = 2048;
const MAX_PATH_POLYS = 512;
const MAX_CORNERS = 256;
const NEAR_EXTENTS = { x: 2, y: 4, z: 2 };
const COMPLETE_GAP = Math.fround(0.05);
// Detour's status bit for a path search that ran out of nodes or room.
const DT_PARTIAL_RESULT = 1 << 6;
// The navmesh-set frame and Detour's tile magic ('DNAV') and version.
const SET_HEADER_SIZE = 40;
const SET_MAGIC = 0x4d534554; // 'MSET'
const TILE_MAGIC = 0x444e4156; // 'DNAV'
const TILE_VERSION = 7;

const f32 = Math.fround;
const toVec = ([x, y, z]) => ({ x: f32(x), y: f32(y), z: f32(z) });
const fromVec = ({ x, y, z }) => [x, y, z];

// Loaded meshes by handle; handles start at 1 so that -1 and 0 never name one.
const meshes = new Map();
let nextHandle = 1;
let initialised = false;

export const ready = init().then(() => {
  initialised = true;
});

// The bounds of every tile, as Detour's far nearest-point search uses them.
function tileBounds(navMesh) {
  let lo = null;
  let hi = null;
  let polygons = 0;
  for (let i = 0; i < navMesh.getMaxTiles(); i++) {
    const header = navMesh.getTile(i)?.header();
    if (!header) continue;
    polygons += header.polyCount();
    const min = [0, 1, 2].map((k) => header.bmin(k));
    const max = [0, 1, 2].map((k) => header.bmax(k));
    lo = lo ? lo.map((v, k) => Math.min(v, min[k])) : min;
    hi = hi ? hi.map((v, k) => Math.max(v, max[k])) : max;
  }
  return { lo, hi, polygons };
}

function walkFilter() {
  const filter = new QueryFilter();
  filter.includeFlags = WALK_FLAG;
  filter.excludeFlags = 0;
  return filter;
}

// importNavMesh answers a set it refuses with the mesh of its previous
// import, which may be in use under another handle or already destroyed. So
// a mesh is told apart by its pointer: one the bridge holds is a refusal.
// The importer's latest mesh therefore stays allocated while it is the
// latest: freed, it waits in `retired` until another import replaces it.
const held = new Set(); // pointers of the meshes allocated now
let latest = 0; // the pointer a refusal would hand back
let retired = null; // the latest mesh when no handle uses it

const pointerOf = (navMesh) => Raw.Module.getPointer(navMesh.raw);

function destroyMesh(navMesh) {
  held.delete(pointerOf(navMesh));
  navMesh.destroy();
}

function becomeLatest(navMesh) {
  held.add(pointerOf(navMesh));
  latest = pointerOf(navMesh);
  if (retired) destroyMesh(retired);
  retired = null;
}

// The frame of a navmesh set (navigation.h has the layout): the importer
// reads through it unchecked and gives no error, and some bytes that are no
// set leave it a mesh that traps when asked anything. What lies inside each
// tile is checked on the C++ side (navmesh_set.cpp) before the game calls.
function frameProblem(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < SET_HEADER_SIZE) return 'shorter than its header';
  if (view.getInt32(0, true) !== SET_MAGIC) return "no 'MSET' magic";
  if (view.getInt32(4, true) !== 1) return 'not version 1';
  const tiles = view.getInt32(8, true);
  const maxTiles = view.getInt32(32, true); // the parameters' maxTiles
  if (tiles < 1 || tiles > maxTiles) return 'tile count out of range';
  let at = SET_HEADER_SIZE;
  for (let i = 0; i < tiles; i++) {
    if (bytes.length - at < 8) return 'cut short in a tile header';
    const size = view.getInt32(at + 4, true);
    at += 8;
    if (size < 8 || size > bytes.length - at) return 'tile size out of range';
    if (view.getInt32(at, true) !== TILE_MAGIC || view.getInt32(at + 4, true) !== TILE_VERSION)
      return 'not a Detour tile';
    at += size;
  }
  return at === bytes.length ? '' : 'bytes left after the last tile';
}

// Returns a handle, or -1 with the reason in `lastError`. The importer
// reports nothing itself, so a set it still refuses is found here.
function load(bytes) {
  if (!initialised) return refuse('the navmesh library has not started (await dashcutNav.ready)');
  if (!(bytes instanceof Uint8Array)) return refuse('no bytes');
  const problem = frameProblem(bytes);
  if (problem) return refuse(`navmesh set: ${problem}`);
  let navMesh;
  try {
    navMesh = importNavMesh(bytes).navMesh;
  } catch (e) {
    return refuse(`the import failed: ${e?.message ?? e}`);
  }
  const pointer = pointerOf(navMesh);
  if (pointer === 0 || held.has(pointer)) {
    return refuse('the navmesh set was refused by the importer');
  }
  becomeLatest(navMesh);
  const bounds = tileBounds(navMesh);
  if (navMesh.getMaxTiles() < 1 || !navMesh.getTile(0).header() || bounds.polygons === 0) {
    retired = navMesh;
    return refuse('the navmesh set gave no tile with polygons');
  }
  const filter = walkFilter();
  const query = new NavMeshQuery(navMesh, { maxNodes: MAX_NODES, defaultQueryFilter: filter });
  const handle = nextHandle++;
  meshes.set(handle, { navMesh, query, filter, ...bounds });
  dashcutNav.lastError = '';
  return handle;
}

function refuse(why) {
  dashcutNav.lastError = why;
  return -1;
}

function free(handle) {
  const mesh = meshes.get(handle);
  if (!mesh) return;
  meshes.delete(handle);
  mesh.query.destroy();
  Raw.destroy(mesh.filter.raw);
  if (pointerOf(mesh.navMesh) === latest) retired = mesh.navMesh;
  else destroyMesh(mesh.navMesh);
}

// The polygon nearest `p`: first close by, then (unless `closeOnly`) within
// a box that reaches the whole mesh, so a far point still has a nearest one.
// The box is worked out in 32-bit floats, as the C++ side does.
function nearest(mesh, p, closeOnly = false) {
  const close = mesh.query.findNearestPoly(p, { filter: mesh.filter, halfExtents: NEAR_EXTENTS });
  if (close.success && close.nearestRef) {
    return { ref: close.nearestRef, point: close.nearestPoint };
  }
  if (closeOnly) return null;
  const at = [p.x, p.y, p.z];
  const extent = [0, 1, 2].map((k) => {
    const centre = f32(f32(mesh.lo[k] + mesh.hi[k]) * 0.5);
    return f32(f32(Math.abs(f32(at[k] - centre)) + f32(mesh.hi[k] - mesh.lo[k])) + 1);
  });
  const far = mesh.query.findNearestPoly(p, {
    filter: mesh.filter,
    halfExtents: { x: extent[0], y: extent[1], z: extent[2] },
  });
  return far.success && far.nearestRef ? { ref: far.nearestRef, point: far.nearestPoint } : null;
}

function nearestPoint(handle, p) {
  const mesh = meshes.get(handle);
  const found = mesh ? nearest(mesh, toVec(p)) : null;
  return found ? fromVec(found.point) : null;
}

// A target off the mesh or out of reach gives the path to the nearest point
// that can be reached; ok is false only when `from` has no mesh near.
function findPath(handle, from, to) {
  const failed = { ok: false, complete: false, corners: [] };
  const mesh = meshes.get(handle);
  if (!mesh) return failed;
  const target = toVec(to);
  const start = nearest(mesh, toVec(from));
  if (!start) return failed;
  const endNear = nearest(mesh, target, true);
  const end = endNear ?? nearest(mesh, target);
  if (!end) return failed;

  const { query, filter } = mesh;
  const search = query.findPath(start.ref, end.ref, start.point, end.point, {
    filter,
    maxPathPolys: MAX_PATH_POLYS,
  });
  const polys = search.polys;
  try {
    const count = polys.size;
    if (!search.success || count === 0) return failed;
    const last = polys.get(count - 1);
    const reached = !(search.status & DT_PARTIAL_RESULT) && last === end.ref;
    let endPoint = end.point;
    if (last !== end.ref) {
      // Out of reach: walk to the point of the last polygon nearest the target.
      const closest = query.closestPointOnPoly(last, end.point);
      if (closest.success) endPoint = closest.closestPoint;
    }
    const corners = straightCorners(query, start.point, endPoint, polys);
    if (!corners) return failed;
    const gap = Math.hypot(f32(target.x - endPoint.x), f32(target.z - endPoint.z));
    return { ok: true, complete: reached && endNear !== null && f32(gap) < COMPLETE_GAP, corners };
  } finally {
    polys.destroy();
  }
}

function straightCorners(query, start, end, polys) {
  const straight = query.findStraightPath(start, end, polys, {
    maxStraightPathPoints: MAX_CORNERS,
  });
  try {
    if (!straight.success) return null;
    const corners = [];
    const count = straight.straightPathCount * 3;
    for (let i = 0; i < count; i++) corners.push(straight.straightPath.get(i));
    return corners;
  } finally {
    straight.straightPath.destroy();
    straight.straightPathFlags.destroy();
    straight.straightPathRefs.destroy();
  }
}

function polygonCount(handle) {
  return meshes.get(handle)?.polygons ?? 0;
}

export const dashcutNav = {
  ready,
  lastError: '',
  load,
  free,
  findPath,
  nearestPoint,
  polygonCount,
};

globalThis.dashcutNav = dashcutNav;
