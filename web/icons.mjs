// Draws the home-screen icons as PNG files: a sky-blue square with a white
// dash streak, the hero's move. node web/icons.mjs OUT_DIR
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const SKY = [140, 189, 235];
const DEEP = [46, 92, 160];
const WHITE = [255, 255, 255];

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function png(size, pixel) {
  const rows = Buffer.alloc(size * (1 + size * 3));
  for (let y = 0; y < size; y++) {
    const row = y * (1 + size * 3);
    for (let x = 0; x < size; x++) rows.set(pixel(x / size, y / size), row + 1 + x * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const mix = (a, b, t) => a.map((v, i) => Math.round(v + (b[i] - v) * t));

// `inset` shrinks the streak into the safe circle of a maskable icon.
function dashIcon(inset) {
  return (u, v) => {
    const background = mix(SKY, DEEP, v);
    // A streak from lower left to upper right, thin at its tail.
    const x = (u - 0.5) / (1 - 2 * inset) + 0.5;
    const y = (v - 0.5) / (1 - 2 * inset) + 0.5;
    const along = (x + (1 - y)) / 2;
    const across = Math.abs(x - (1 - y)) / Math.SQRT2;
    const width = 0.02 + 0.1 * along;
    if (along > 0.15 && along < 0.85 && across < width) return WHITE;
    return background;
  };
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node web/icons.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
for (const [name, size, inset] of [
  ['icon-180.png', 180, 0],
  ['icon-192.png', 192, 0],
  ['icon-512.png', 512, 0],
  ['icon-maskable-512.png', 512, 0.1],
]) {
  writeFileSync(join(out, name), png(size, dashIcon(inset)));
}
