// Decoding the skins' .bmp files into Pixels. Only what the file says is used; a file that is
// not a bitmap, is damaged, or is larger than a skin may use gives an empty picture.
import { Pixels, makeColour } from './pixels.js';

const MAX_SIDE = 2048;
const MAX_PIXELS = 1 << 20;

export function decodeBmp(buffer) {
  const bytes = new Uint8Array(buffer);
  const view = new DataView(buffer);
  if (bytes.length < 26 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) return new Pixels();
  const pixelsAt = view.getUint32(10, true);
  const infoSize = view.getInt32(14, true);
  let width, height, topDown = false, bitCount, compression = 0, coloursUsed = 0;
  let masks = null;
  if (infoSize === 12) {
    width = view.getUint16(18, true);
    height = view.getUint16(20, true);
    bitCount = view.getUint16(24, true);
  } else if (infoSize >= 40 && bytes.length >= 54) {
    width = view.getInt32(18, true);
    const h = view.getInt32(22, true);
    topDown = h < 0;
    height = Math.abs(h);
    bitCount = view.getUint16(28, true);
    compression = view.getUint32(30, true);
    coloursUsed = view.getUint32(46, true);
    if (compression === 3) {
      const at = infoSize >= 52 ? 54 : 14 + infoSize;
      if (bytes.length < at + 12) return new Pixels();
      masks = [view.getUint32(at, true), view.getUint32(at + 4, true), view.getUint32(at + 8, true)];
    }
  } else {
    return new Pixels();
  }
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS)
    return new Pixels();
  if (compression !== 0 && compression !== 3) return new Pixels();
  if (compression === 3 && bitCount !== 16 && bitCount !== 32) return new Pixels();
  if (compression === 0 && bitCount === 16) masks = [0x7c00, 0x03e0, 0x001f];

  let palette = [];
  if (bitCount <= 8) {
    const entries = coloursUsed > 0 && coloursUsed < (1 << bitCount) ? coloursUsed : 1 << bitCount;
    const entrySize = infoSize === 12 ? 3 : 4;
    const at = 14 + infoSize;
    for (let i = 0; i < entries; ++i) {
      const p = at + i * entrySize;
      palette.push(p + 2 < bytes.length ? makeColour(bytes[p + 2], bytes[p + 1], bytes[p]) : 0);
    }
  } else if (bitCount !== 16 && bitCount !== 24 && bitCount !== 32) {
    return new Pixels();
  }
  const stride = Math.floor((width * bitCount + 31) / 32) * 4;
  if (pixelsAt + stride * height > bytes.length) return new Pixels();

  const channel = (value, mask) => {
    if (!mask) return 0;
    let shift = 0;
    while (!((mask >>> shift) & 1)) ++shift;
    const max = mask >>> shift;
    return Math.round((((value & mask) >>> shift) * 255) / max);
  };
  const out = new Pixels(width, height);
  for (let row = 0; row < height; ++row) {
    const y = topDown ? row : height - 1 - row;
    const line = pixelsAt + row * stride;
    for (let x = 0; x < width; ++x) {
      let c = 0;
      if (bitCount === 24) {
        const p = line + x * 3;
        c = makeColour(bytes[p + 2], bytes[p + 1], bytes[p]);
      } else if (bitCount === 32 && !masks) {
        const p = line + x * 4;
        c = makeColour(bytes[p + 2], bytes[p + 1], bytes[p]);
      } else if (bitCount === 32 || bitCount === 16) {
        const v = bitCount === 32 ? view.getUint32(line + x * 4, true) : view.getUint16(line + x * 2, true);
        c = makeColour(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
      } else {
        const bitPos = x * bitCount;
        const byte = bytes[line + (bitPos >> 3)];
        const index = (byte >> (8 - bitCount - (bitPos & 7))) & ((1 << bitCount) - 1);
        c = index < palette.length ? palette[index] : 0;
      }
      out.data[y * width + x] = c;
    }
  }
  return out;
}
