// Joins the data segments of a linked program that lie close together into
// one, the zero bytes between them written out (run by the build on
// stockroom.wasm, in place):
//
//   node join_data.mjs FILE.wasm [GAP]
//
// binaryen splits the program's memory image at every run of a few zero
// bytes, to keep the file small before compression: about 2300 segments,
// each with an offset of its own, which gzip cannot pack. Written out, the
// zeros cost almost nothing once compressed and the offsets are gone: the
// page downloads about 7 KB less. Runs of more than GAP zeros (512 unless
// given; the stack between the data and the heap is megabytes) still split.
// The memory the program starts with is the same byte for byte.
//
// Only active segments at constant offsets of memory 0 (what em++ writes
// without threads or dynamic linking) are joined; any other kind of
// segment leaves the file as it is, with a warning.
import { readFileSync, writeFileSync } from "node:fs";

const [file, gapArg] = process.argv.slice(2);
if (!file) {
  console.error("usage: node join_data.mjs FILE.wasm [GAP]");
  process.exit(2);
}
const gap = gapArg === undefined ? 512 : Number(gapArg);

const bytes = readFileSync(file);
if (bytes.readUInt32LE(0) !== 0x6d736100 || bytes.readUInt32LE(4) !== 1) {
  console.error(`join_data.mjs: ${file} is not a WebAssembly module`);
  process.exit(1);
}

function readUnsigned(at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const b = bytes[at++];
    value += (b & 0x7f) * 2 ** shift;
    shift += 7;
    if (b < 0x80) return [value, at];
  }
}

function readSigned32(at) {
  let value = 0;
  let shift = 0;
  let b;
  do {
    b = bytes[at++];
    value |= (b & 0x7f) << shift;
    shift += 7;
  } while (b >= 0x80);
  if (shift < 32 && b & 0x40) value |= -1 << shift;
  return [value, at];
}

function unsigned(value) {
  const out = [];
  do {
    let b = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) b |= 0x80;
    out.push(b);
  } while (value > 0);
  return Buffer.from(out);
}

function signed32(value) {
  const out = [];
  for (;;) {
    const b = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(b & 0x40)) || (value === -1 && b & 0x40)) {
      out.push(b);
      return Buffer.from(out);
    }
    out.push(b | 0x80);
  }
}

function leave(why) {
  console.warn(`join_data.mjs: ${file} left as it is (${why})`);
  process.exit(0);
}

// The sections as they are, the data section read into segments.
const sections = [];
let segments = null;
let dataIndex = -1;
let countIndex = -1;
for (let at = 8; at < bytes.length; ) {
  const id = bytes[at];
  const [size, body] = readUnsigned(at + 1);
  const end = body + size;
  if (id === 11) {
    dataIndex = sections.length;
    segments = [];
    let [n, p] = readUnsigned(body);
    for (; n > 0; --n) {
      let flags;
      [flags, p] = readUnsigned(p);
      if (flags !== 0) leave(`a segment of kind ${flags}`);
      if (bytes[p] !== 0x41) leave("a segment at an offset that is not a constant");
      let offset;
      [offset, p] = readSigned32(p + 1);
      if (bytes[p] !== 0x0b) leave("a segment at an offset that is not a constant");
      let length;
      [length, p] = readUnsigned(p + 1);
      segments.push({ offset: offset >>> 0, data: bytes.subarray(p, p + length) });
      p += length;
    }
    if (p !== end) leave("a data section longer than its segments");
  } else if (id === 12) {
    countIndex = sections.length;
  }
  sections.push({ id, bytes: bytes.subarray(at, end) });
  at = end;
}
if (!segments) leave("no data section");

// Later segments overwrite earlier ones where they overlap; em++ writes
// none that do, and joining them would change which byte wins.
segments.sort((a, b) => a.offset - b.offset);
for (let i = 1; i < segments.length; ++i)
  if (segments[i].offset < segments[i - 1].offset + segments[i - 1].data.length) leave("overlapping segments");

const joined = [];
for (const s of segments) {
  const last = joined[joined.length - 1];
  const lastEnd = last ? last.offset + last.length : 0;
  if (last && s.offset - lastEnd <= gap) {
    if (s.offset > lastEnd) last.parts.push(Buffer.alloc(s.offset - lastEnd));
    last.parts.push(s.data);
    last.length = s.offset + s.data.length - last.offset;
  } else {
    joined.push({ offset: s.offset, length: s.data.length, parts: [s.data] });
  }
}

const parts = [unsigned(joined.length)];
for (const s of joined)
  parts.push(Buffer.from([0x00, 0x41]), signed32(s.offset | 0), Buffer.from([0x0b]), unsigned(s.length), ...s.parts);
const body = Buffer.concat(parts);
sections[dataIndex].bytes = Buffer.concat([Buffer.from([11]), unsigned(body.length), body]);
if (countIndex >= 0) {
  const count = unsigned(joined.length);
  sections[countIndex].bytes = Buffer.concat([Buffer.from([12]), unsigned(count.length), count]);
}

const out = Buffer.concat([bytes.subarray(0, 8), ...sections.map((s) => s.bytes)]);
if (!out.equals(bytes)) writeFileSync(file, out);
console.log(`join_data.mjs: ${segments.length} data segments into ${joined.length}`);
