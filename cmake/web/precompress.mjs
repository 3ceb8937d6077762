// Writes NAME.gz beside each file of the page folder that packs smaller (the
// local server, scripts/lib/serve.py, sends it to browsers that accept gzip;
// other static hosts may ignore it):
//
//   node precompress.mjs PAGE_DIR NAME...
//
// Packed by zopfli (cmake/web/package.json), whose gzip streams are a few
// percent smaller than gzip -9's and read by every browser; without it (no
// `npm ci` in cmake/web) by zlib at level 9, with a warning. The same file
// always packs to the same bytes (no name or time inside). The .gz gets its
// file's time (a millisecond or two later: never earlier), so the server can tell a
// stale one (older than its file) and the next build repacks only the files
// that changed. A file that does not pack smaller (a PNG can be) gets no .gz.
import { readFile, stat, unlink, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { gzipSync } from "node:zlib";

const [pageDir, ...names] = process.argv.slice(2);
if (!pageDir || names.length === 0) {
  console.error("usage: node precompress.mjs PAGE_DIR NAME...");
  process.exit(2);
}

let zopfli = null;
try {
  zopfli = (await import("@gfx/zopfli")).default;
} catch {
  console.warn("precompress.mjs: no zopfli (run `npm ci --prefix cmake/web`): packing with zlib -9");
}
const pack = (bytes) =>
  zopfli ? zopfli.gzipAsync(bytes, { numiterations: 15 }).then(Buffer.from) : gzipSync(bytes, { level: 9 });

const packOne = async (name) => {
  const file = path.join(pageDir, name);
  const packed = file + ".gz";
  const info = await stat(file);
  const old = await stat(packed).catch(() => null);
  const bytes = await readFile(file);
  if (old && old.mtimeMs > info.mtimeMs && old.mtimeMs - info.mtimeMs < 3) {
    // Packed from this very file: its time, and its size in the gzip trailer.
    const gz = await readFile(packed);
    if (gz.length >= 4 && gz.readUInt32LE(gz.length - 4) === bytes.length % 2 ** 32) return;
  }
  const gz = await pack(bytes);
  if (gz.length >= bytes.length) {
    if (old) await unlink(packed);
    return;
  }
  await writeFile(packed, gz);
  await utimes(packed, info.atime, (Math.floor(info.mtimeMs) + 2) / 1000);
};

try {
  await Promise.all(names.filter((name) => !name.endsWith(".gz")).map(packOne));
} catch (e) {
  console.error("precompress.mjs: " + (e && e.message ? e.message : e));
  process.exit(1);
}
