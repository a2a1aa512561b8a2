// Build step helper (site_icons.mjs), and the tests' reader of pictures:
// reads the PNG files the program writes (and any other 8-bit-or-less
// palette, grey or RGB(A) PNG without interlacing) into RGBA pixels; a
// palette's see-through entries (the icons') have alpha 0.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

export function readPng(path) {
  return decodePng(readFileSync(path), path);
}

// The same for a PNG in memory (a screenshot); `path` names it in errors.
export function decodePng(bytes, path = 'PNG') {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (!signature.every((b, i) => bytes[i] === b)) throw new Error(`${path}: not a PNG`);
  let width = 0, height = 0, depth = 0, colorType = 0, interlace = 0;
  let palette = null;
  let transparency = Buffer.alloc(0);
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colorType = body[9];
      interlace = body[12];
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'tRNS') {
      transparency = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colorType];
  if (!channels || depth > 8 || interlace !== 0) throw new Error(`${path}: PNG kind not read here`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = Math.ceil((width * channels * depth) / 8);
  const step = Math.max(1, (channels * depth) >> 3);
  const rows = Buffer.alloc(stride * height);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < stride; x += 1) {
      const a = x >= step ? out[x - step] : 0;
      const b = previous[x];
      const c = x >= step ? previous[x - step] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = (line[x] + predictor) & 0xff;
    }
    previous = out;
  }
  const rgba = new Uint8Array(width * height * 4);
  const sample = (row, index) => {
    if (depth === 8) return row[index];
    const bit = index * depth;
    return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
  };
  for (let y = 0; y < height; y += 1) {
    const row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; x += 1) {
      const o = (y * width + x) * 4;
      if (colorType === 3) {
        const i = sample(row, x);
        rgba.set([palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], i < transparency.length ? transparency[i] : 255], o);
      } else {
        const s = (k) => sample(row, x * channels + k) * (depth === 8 ? 1 : 255 / ((1 << depth) - 1));
        if (channels <= 2) rgba.set([s(0), s(0), s(0), channels === 2 ? s(1) : 255], o);
        else rgba.set([s(0), s(1), s(2), channels === 4 ? s(3) : 255], o);
      }
    }
  }
  return { width, height, rgba };
}
