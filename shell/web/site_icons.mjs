// Build step: the site's icons for its manifest, from the program's own
// icon as packaging's make_icon draws it (the installed icons' drawing):
//   icon-192.png            the tool's 192 px icon as it is;
//   icon-512.png            its 256 px icon, every pixel doubled (the tool
//                           draws on the 640x480 screen, at most 256 px);
//   icon-maskable-512.png   for launchers that cut icons to their own shape:
//                           the 192 px icon doubled, centred on black: its
//                           disc inside the circle such a shape always
//                           keeps (80% of the side).
//
//   node site_icons.mjs MAKE_ICON OUT_DIR
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { readPng } from './read_png.mjs';

const kSafeShare = 0.8;

function drawn(makeIcon, size, dir) {
  const path = join(dir, `icon-${size}.png`);
  execFileSync(makeIcon, [String(size), path], { stdio: ['ignore', 'inherit', 'inherit'] });
  return path;
}

// `picture` (RGBA) scaled by the whole number `factor` and centred on a
// `side`-pixel square of `background` (RGBA, see-through when alpha is 0).
function placed(picture, factor, side, background) {
  const out = new Uint8Array(side * side * 4);
  const offset = (side - picture.width * factor) >> 1;
  for (let y = 0; y < side; y += 1) {
    for (let x = 0; x < side; x += 1) {
      const sx = Math.floor((x - offset) / factor), sy = Math.floor((y - offset) / factor);
      let pixel = background;
      if (sx >= 0 && sy >= 0 && sx < picture.width && sy < picture.height) {
        const at = (sy * picture.width + sx) * 4;
        if (picture.rgba[at + 3] !== 0) pixel = picture.rgba.subarray(at, at + 4);
      }
      out.set(pixel, (y * side + x) * 4);
    }
  }
  return { width: side, height: side, rgba: out };
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])) >>> 0, 0);
  return Buffer.concat([head, body, crc]);
}

// A palette PNG, see-through where alpha is 0, with as few bits a pixel as
// its colours need: the icons have a handful, and 2 bits a pixel instead
// of 8 compress to two thirds.
function writePalettePng(path, { width, height, rgba }) {
  const colours = new Map();
  const pixels = new Uint8Array(width * height);
  for (let i = 0; i < width * height; i += 1) {
    const at = i * 4;
    const key = rgba[at + 3] === 0 ? 0 : ((rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2]) + 1;
    if (!colours.has(key)) colours.set(key, colours.size);
    pixels[i] = colours.get(key);
  }
  if (colours.size > 256) throw new Error(`${path}: more than 256 colours`);
  const depth = [1, 2, 4, 8].find((bits) => colours.size <= 1 << bits);
  const stride = Math.ceil((width * depth) / 8);
  const indices = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const bit = x * depth;
      indices[y * (stride + 1) + 1 + (bit >> 3)] |= pixels[y * width + x] << (8 - depth - (bit & 7));
    }
  }
  const palette = Buffer.alloc(colours.size * 3);
  const alpha = Buffer.alloc(colours.size);
  for (const [key, index] of colours) {
    alpha[index] = key === 0 ? 0 : 255;
    if (key !== 0) palette.writeUIntBE(key - 1, index * 3, 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([depth, 3, 0, 0, 0], 8);
  const parts = [Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('PLTE', palette)];
  // Entries past the see-through one are opaque without being listed.
  if (colours.has(0)) parts.push(chunk('tRNS', alpha.subarray(0, colours.get(0) + 1)));
  parts.push(chunk('IDAT', deflateSync(indices, { level: 9 })), chunk('IEND', Buffer.alloc(0)));
  writeFileSync(path, Buffer.concat(parts));
}

const [makeIcon, outDir] = process.argv.slice(2);
if (!makeIcon || !outDir) {
  console.error('usage: node site_icons.mjs MAKE_ICON OUT_DIR');
  process.exit(2);
}
const scratch = mkdtempSync(join(tmpdir(), 'trivola-icons-'));
try {
  const small = drawn(makeIcon, 192, scratch);
  copyFileSync(small, join(outDir, 'icon-192.png'));
  const clear = [0, 0, 0, 0];
  writePalettePng(join(outDir, 'icon-512.png'), placed(readPng(drawn(makeIcon, 256, scratch)), 2, 512, clear));
  const maskable = placed(readPng(small), 2, 512, [0, 0, 0, 255]);
  if (192 * 2 > 512 * kSafeShare) throw new Error('the maskable icon\'s disc leaves the circle every shape keeps');
  writePalettePng(join(outDir, 'icon-maskable-512.png'), maskable);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
