// Writes SITE/sw.js: web/sw.js with the build's version (a hash of every
// file) and the list of files it caches. node web/make_sw.mjs SITE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(path) : [path];
  });
}

const site = process.argv[2];
if (!site) {
  console.error('usage: node web/make_sw.mjs SITE');
  process.exit(2);
}
const files = filesUnder(site)
  .map((path) => relative(site, path).split('\\').join('/'))
  .filter((name) => name !== 'sw.js')
  .sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(site, name)));
const build = { version: hash.digest('hex').slice(0, 16), files: ['./', ...files] };
const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'sw.js'), 'utf8');
writeFileSync(join(site, 'sw.js'), `const BUILD = ${JSON.stringify(build)};\n${template}`);
