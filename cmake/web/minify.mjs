// Writes the page's own files into the page folder, minified (run by the
// build; the sources stay as they are, readable):
//
//   node minify.mjs PAGE_DIR [--inline NAME,...] FILE...
//
//   .js            terser: compressed and mangled; top-level names stay, the
//                  page's scripts share them (window.StockroomSound, Module)
//   .html          comments and the whitespace between tags out, <style>
//                  squeezed, each inline <script> through terser; a
//                  <script src="NAME"></script> of an --inline script is
//                  replaced by the script itself (no request of its own), and
//                  NAME is not written into the page
//   .webmanifest   JSON without the spaces
//   .png           the image data packed again by zopfli (the same pixels,
//                  the same chunks, a smaller zlib stream)
//   anything else  copied as it is
//
// A file is written only when its bytes change, so an unchanged page keeps
// its files' times. Without terser or zopfli (cmake/web: npm ci) the scripts
// and images are copied as they are, with a warning (a page is still
// squeezed, its --inline scripts inlined).
import { readFile, unlink, writeFile } from "node:fs/promises";
import path from "node:path";
import { inflateSync } from "node:zlib";

const [pageDir, ...rest] = process.argv.slice(2);
const inlineAt = rest.indexOf("--inline");
const inline = new Set(inlineAt >= 0 ? rest.splice(inlineAt, 2)[1].split(",") : []);
const files = rest;
if (!pageDir || files.length === 0) {
  console.error("usage: node minify.mjs PAGE_DIR [--inline NAME,...] FILE...");
  process.exit(2);
}

let terser = null;
try {
  terser = await import("terser");
} catch {
  console.warn("minify.mjs: no terser (run `npm ci --prefix cmake/web`): the page's files are copied unminified");
}

let zopfli = null;
try {
  zopfli = (await import("@gfx/zopfli")).default;
} catch {
  console.warn("minify.mjs: no zopfli (run `npm ci --prefix cmake/web`): the icons are copied as they are");
}

// A PNG chunk's CRC-32 (zlib's crc32 is in Node.js 20.15 and later only).
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

// The PNG with its IDAT chunks' zlib stream packed again by zopfli into one
// IDAT where the first one was; every other chunk stays as it is.
const png = async (bytes, where) => {
  const signature = bytes.subarray(0, 8);
  const chunks = [];
  for (let at = 8; at < bytes.length; ) {
    if (at + 12 > bytes.length) throw new Error(where + ": a PNG chunk runs past the end");
    const size = bytes.readUInt32BE(at);
    if (at + 12 + size > bytes.length) throw new Error(where + ": a PNG chunk runs past the end");
    chunks.push({ type: bytes.toString("latin1", at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + size) });
    at += 12 + size;
  }
  const idat = chunks.filter((c) => c.type === "IDAT");
  if (idat.length === 0) throw new Error(where + ": a PNG without image data");
  const pixels = inflateSync(Buffer.concat(idat.map((c) => c.data)));
  const packed = Buffer.from(await zopfli.zlibAsync(pixels, { numiterations: 15 }));
  const out = [signature];
  for (const c of chunks) {
    if (c.type === "IDAT" && c !== idat[0]) continue;
    const data = c.type === "IDAT" ? packed : c.data;
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(c.type, 4, "latin1");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    out.push(head, data, tail);
  }
  const result = Buffer.concat(out);
  return result.length < bytes.length ? result : bytes;
};

const script = async (code, where) => {
  if (!terser) return code;
  const result = await terser.minify(code, {
    ecma: 2020,
    compress: { passes: 2 },
    mangle: true,
    format: { comments: false },
  });
  if (typeof result.code !== "string") throw new Error(where + ": terser gave no code");
  return result.code;
};

// The CSS of the page: comments out, whitespace runs to one space, none
// around braces, colons, semicolons and commas, no semicolon before "}".
const style = (css) =>
  css
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/\s+/g, " ")
    .replace(/\s*([{};:,])\s*/g, "$1")
    .replace(/;}/g, "}")
    .trim();

// Outside <script> and <style>: comments out, whitespace runs to one space,
// none between one tag and the next (the page lays its elements out as
// blocks and flex items, where that space shows nowhere).
const markup = (html) =>
  html
    .replace(/<!--[\s\S]*?-->/g, "")
    .replace(/\s+/g, " ")
    .replace(/> </g, "><")
    .trim();

const page = async (html, where) => {
  const parts = [];
  const block = /<(script|style)\b([^>]*)>([\s\S]*?)<\/\1>/gi;
  let at = 0;
  for (let m = block.exec(html); m; m = block.exec(html)) {
    parts.push(markup(html.slice(at, m.index)));
    let [, tag, attributes, body] = m;
    const src = /^\s*src="([^"]+)"\s*$/.exec(attributes);
    if (tag.toLowerCase() === "script" && src && inline.has(src[1])) {
      const from = path.join(path.dirname(where), src[1]);
      // "</script" ends the element wherever it stands; in a string or a
      // pattern, "<\/script" means the same to the script.
      body = (await readFile(from, "utf8")).replace(/<\/script/gi, "<\\/script");
      attributes = "";
    }
    const inner = tag.toLowerCase() === "style" ? style(body) : body.trim() ? await script(body, where) : body;
    parts.push("<" + tag + attributes + ">" + inner + "</" + tag + ">");
    at = m.index + m[0].length;
  }
  parts.push(markup(html.slice(at)));
  return parts.join("") + "\n";
};

const minified = async (file, bytes) => {
  if (path.extname(file) === ".png") return zopfli ? png(bytes, file) : bytes;
  if (path.extname(file) === ".html") return Buffer.from(await page(bytes.toString("utf8"), file));
  if (!terser) return bytes;
  const text = bytes.toString("utf8");
  switch (path.extname(file)) {
    case ".js":
      return Buffer.from((await script(text, file)) + "\n");
    case ".webmanifest":
    case ".json":
      return Buffer.from(JSON.stringify(JSON.parse(text)) + "\n");
    default:
      return bytes;
  }
};

for (const file of files) {
  const out = path.join(pageDir, path.basename(file));
  if (inline.has(path.basename(file))) {
    // In the page that carries it only (its packed copies gone with it).
    for (const stale of [out, out + ".br", out + ".gz"]) await unlink(stale).catch(() => {});
    continue;
  }
  let bytes;
  try {
    bytes = await minified(file, await readFile(file));
  } catch (e) {
    console.error("minify.mjs: " + file + ": " + (e && e.message ? e.message : e));
    process.exit(1);
  }
  const old = await readFile(out).catch(() => null);
  if (!old || !old.equals(bytes)) await writeFile(out, bytes);
}
