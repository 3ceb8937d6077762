// Writes the page's own files into the page folder, minified (run by the
// build; the sources stay as they are, readable):
//
//   node minify.mjs PAGE_DIR FILE...
//
//   .js            terser: compressed and mangled; top-level names stay, the
//                  page's scripts share them (window.StockroomSound, Module)
//   .html          comments and the whitespace between tags out, <style>
//                  squeezed, each inline <script> through terser
//   .webmanifest   JSON without the spaces
//   anything else  copied as it is
//
// A file is written only when its bytes change, so an unchanged page keeps
// its files' times. Without terser (cmake/web: npm ci) the files are copied
// as they are, with a warning.
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";

const [pageDir, ...files] = process.argv.slice(2);
if (!pageDir || files.length === 0) {
  console.error("usage: node minify.mjs PAGE_DIR FILE...");
  process.exit(2);
}

let terser = null;
try {
  terser = await import("terser");
} catch {
  console.warn("minify.mjs: no terser (run `npm ci --prefix cmake/web`): the page's files are copied unminified");
}

const script = async (code, where) => {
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
    const [, tag, attributes, body] = m;
    const inner = tag.toLowerCase() === "style" ? style(body) : body.trim() ? await script(body, where) : body;
    parts.push("<" + tag + attributes + ">" + inner + "</" + tag + ">");
    at = m.index + m[0].length;
  }
  parts.push(markup(html.slice(at)));
  return parts.join("") + "\n";
};

const minified = async (file, bytes) => {
  if (!terser) return bytes;
  const text = bytes.toString("utf8");
  switch (path.extname(file)) {
    case ".js":
      return Buffer.from((await script(text, file)) + "\n");
    case ".html":
      return Buffer.from(await page(text, file));
    case ".webmanifest":
    case ".json":
      return Buffer.from(JSON.stringify(JSON.parse(text)) + "\n");
    default:
      return bytes;
  }
};

for (const file of files) {
  const out = path.join(pageDir, path.basename(file));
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
