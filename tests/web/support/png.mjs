// The tests' pictures: PNG files read as the build reads them
// (shell/web/read_png.mjs), and compared.
export { decodePng, readPng } from '../../../shell/web/read_png.mjs';

// Equal pictures give null; otherwise a sentence a person can act on.
export function pictureDifference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  }
  let count = 0;
  let first = null;
  let box = null;
  for (let i = 0; i < expected.rgba.length; i += 4) {
    let same = true;
    for (let k = 0; k < 4; k += 1) if (actual.rgba[i + k] !== expected.rgba[i + k]) same = false;
    if (same) continue;
    const x = (i / 4) % expected.width;
    const y = Math.floor(i / 4 / expected.width);
    count += 1;
    if (!first) first = { x, y, got: Array.from(actual.rgba.subarray(i, i + 4)), want: Array.from(expected.rgba.subarray(i, i + 4)) };
    box = box ? { x0: Math.min(box.x0, x), y0: Math.min(box.y0, y), x1: Math.max(box.x1, x), y1: Math.max(box.y1, y) } : { x0: x, y0: y, x1: x, y1: y };
  }
  if (!count) return null;
  return `${count} pixels differ, within x ${box.x0}-${box.x1}, y ${box.y0}-${box.y1}; ` +
    `first at (${first.x}, ${first.y}): RGBA ${first.got} instead of ${first.want}`;
}

// The box `b` (x, y, w, h, in pixels) of a decoded picture, such as a
// screenshot.
export function cropped(picture, b) {
  const rgba = new Uint8Array(b.w * b.h * 4);
  for (let y = 0; y < b.h; y += 1) {
    const from = ((b.y + y) * picture.width + b.x) * 4;
    rgba.set(picture.rgba.subarray(from, from + b.w * 4), y * b.w * 4);
  }
  return { width: b.w, height: b.h, rgba };
}
