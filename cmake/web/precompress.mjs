// Writes NAME.br and NAME.gz beside each file of the page folder that packs
// smaller (the local server, scripts/lib/serve.py, sends the .br to browsers
// that accept brotli and the .gz to those that accept gzip; scripts/publish
// tells a static host to do the same):
//
//   node precompress.mjs PAGE_DIR NAME...
//
// Brotli at its highest quality from Node's own zlib; gzip by zopfli
// (cmake/web/package.json), whose streams are a few percent smaller than
// gzip -9's and read by every browser; without it (no `npm ci` in
// cmake/web) by zlib at level 9, with a warning. The same file always packs
// to the same bytes (no name or time inside). A packed copy gets its file's
// time (a millisecond or two later: never earlier), so the server can tell a
// stale one (older than its file) and the next build repacks only the files
// that changed. A file that does not pack smaller (a PNG can be) gets no copy.
import { readFile, stat, unlink, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { brotliCompressSync, brotliDecompressSync, constants, gzipSync } from "node:zlib";

const [pageDir, ...names] = process.argv.slice(2);
if (!pageDir || names.length === 0) {
  console.error("usage: node precompress.mjs PAGE_DIR NAME...");
  process.exit(2);
}

let zopfli = null;
try {
  zopfli = (await import("@gfx/zopfli")).default;
} catch {
  console.warn("precompress.mjs: no zopfli (run `npm ci --prefix cmake/web`): packing gzip with zlib -9");
}

const codings = [
  {
    suffix: ".gz",
    pack: (bytes) =>
      zopfli ? zopfli.gzipAsync(bytes, { numiterations: 15 }).then(Buffer.from) : gzipSync(bytes, { level: 9 }),
    // The file's size is in the gzip trailer.
    packs: (packed, bytes) => packed.length >= 4 && packed.readUInt32LE(packed.length - 4) === bytes.length % 2 ** 32,
  },
  {
    suffix: ".br",
    pack: (bytes) => brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_LGWIN]: 24,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
    packs: (packed, bytes) => {
      try {
        return brotliDecompressSync(packed).equals(bytes);
      } catch {
        return false;
      }
    },
  },
];

const packOne = async (name, coding) => {
  const file = path.join(pageDir, name);
  const packed = file + coding.suffix;
  const info = await stat(file);
  const old = await stat(packed).catch(() => null);
  const bytes = await readFile(file);
  // Packed from this very file: its time, and its contents.
  if (old && old.mtimeMs > info.mtimeMs && old.mtimeMs - info.mtimeMs < 3 &&
      coding.packs(await readFile(packed), bytes)) {
    return;
  }
  const out = await coding.pack(bytes);
  if (out.length >= bytes.length) {
    if (old) await unlink(packed);
    return;
  }
  await writeFile(packed, out);
  await utimes(packed, info.atime, (Math.floor(info.mtimeMs) + 2) / 1000);
};

try {
  const files = names.filter((name) => !name.endsWith(".gz") && !name.endsWith(".br"));
  await Promise.all(files.flatMap((name) => codings.map((coding) => packOne(name, coding))));
} catch (e) {
  console.error("precompress.mjs: " + (e && e.message ? e.message : e));
  process.exit(1);
}
