// What a page costs to download: its files, in its folders too, each counted
// once as a server sends it (its precompressed .gz copy where 'make web' wrote
// one, else gzip -9 of it). The .gz copies are not files of their own: they go
// out in place of the file beside them.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

export function pageFiles(dir, prefix = '') {
  return readdirSync(dir).flatMap((f) => {
    const full = path.join(dir, f);
    if (statSync(full).isDirectory()) return pageFiles(full, prefix + f + '/');
    return f.endsWith('.gz') ? [] : [prefix + f];
  });
}

// [bytes on disk, bytes sent] of one file of the page.
export function fileCost(dir, file) {
  const bytes = readFileSync(path.join(dir, file));
  const packed = path.join(dir, file + '.gz');
  return [bytes.length, existsSync(packed) ? statSync(packed).size : gzipSync(bytes, { level: 9 }).length];
}

export const sentBytes = (dir) => pageFiles(dir).reduce((sum, f) => sum + fileCost(dir, f)[1], 0);
