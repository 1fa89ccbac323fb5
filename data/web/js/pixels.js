// Pictures in memory on which the skinned controls compose their frames, pixel-exact: colours
// are 0x00BBGGRR numbers, rows from the top; reads outside give 0, writes outside are dropped.

export class Pixels {
  constructor(width = 0, height = 0, fill = 0) {
    this.width = Math.max(width | 0, 0);
    this.height = Math.max(height | 0, 0);
    this.data = new Uint32Array(this.width * this.height);
    if (fill) this.data.fill(fill);
  }
  isEmpty() { return this.width <= 0 || this.height <= 0; }
  contains(x, y) { return x >= 0 && y >= 0 && x < this.width && y < this.height; }
  get(x, y) { return this.contains(x, y) ? this.data[y * this.width + x] : 0; }
  set(x, y, c) { if (this.contains(x, y)) this.data[y * this.width + x] = c; }
  fillRect(x, y, w, h, c) {
    const x1 = Math.min(x + w, this.width), y1 = Math.min(y + h, this.height);
    for (let yy = Math.max(y, 0); yy < y1; ++yy)
      for (let xx = Math.max(x, 0); xx < x1; ++xx) this.data[yy * this.width + xx] = c;
  }
  // The w x h piece at x, y; what lies outside reads as `fill`.
  crop(x, y, w, h, fill = 0) {
    const out = new Pixels(w, h, fill);
    out.blit(this, x, y, w, h, 0, 0);
    return out;
  }
  copy() { return this.crop(0, 0, this.width, this.height); }
  blit(src, sx, sy, w, h, dx, dy) {
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = Math.min(w, src.width - sx, this.width - dx);
    h = Math.min(h, src.height - sy, this.height - dy);
    if (w <= 0 || h <= 0) return;
    for (let j = 0; j < h; ++j) {
      const from = (sy + j) * src.width + sx;
      this.data.set(src.data.subarray(from, from + w), (dy + j) * this.width + dx);
    }
  }
  paste(src, dx, dy) { this.blit(src, 0, 0, src.width, src.height, dx, dy); }
}

// target = (target AND mask) OR (image AND NOT mask): white mask pixels keep the target,
// black ones take the image.
export function maskComposite(target, tx, ty, image, ix, iy, mask, mx, my, w, h) {
  for (let j = 0; j < h; ++j)
    for (let i = 0; i < w; ++i) {
      if (!target.contains(tx + i, ty + j)) continue;
      const m = mask.get(mx + i, my + j);
      const bg = target.get(tx + i, ty + j);
      const img = image.get(ix + i, iy + j);
      target.set(tx + i, ty + j, ((bg & m) | (img & ~m)) & 0x00ffffff);
    }
}

function bresenham(target, a, b, brush, colour) {
  const dx = Math.abs(b.x - a.x), dy = -Math.abs(b.y - a.y);
  const sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  let err = dx + dy, x = a.x, y = a.y;
  const half = Math.trunc(brush / 2);
  for (;;) {
    target.fillRect(x - half, y - half, brush, brush, colour);
    if (x === b.x && y === b.y) break;
    const e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

// A line with a solid pen `width` wide and flat caps: straight lines cover [start, end) along
// their axis and `width` across it, starting width / 2 before the line.
export function drawPenLine(target, from, to, width, colour) {
  width = Math.max(width, 1);
  const half = Math.trunc(width / 2);
  if (from.y === to.y) {
    const x0 = Math.min(from.x, to.x), x1 = Math.max(from.x, to.x);
    target.fillRect(x0, from.y - half, x1 - x0, width, colour);
  } else if (from.x === to.x) {
    const y0 = Math.min(from.y, to.y), y1 = Math.max(from.y, to.y);
    target.fillRect(from.x - half, y0, width, y1 - y0, colour);
  } else {
    bresenham(target, from, to, width, colour);
  }
}

// A polygon filled (pixel centres inside, even-odd) and outlined one pixel wide.
export function drawPolygon(target, points, colour) {
  if (!points.length) return;
  let top = points[0].y, bottom = points[0].y;
  for (const p of points) { top = Math.min(top, p.y); bottom = Math.max(bottom, p.y); }
  const n = points.length;
  for (let y = top; y <= bottom; ++y) {
    const cy = y + 0.5;
    const xs = [];
    for (let i = 0; i < n; ++i) {
      const a = points[i], b = points[(i + 1) % n];
      if ((a.y <= cy) === (b.y <= cy)) continue;
      xs.push(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    xs.sort((p, q) => p - q);
    for (let i = 0; i + 1 < xs.length; i += 2)
      for (let x = Math.ceil(xs[i] - 0.5); x + 0.5 <= xs[i + 1]; ++x) target.set(x, y, colour);
  }
  for (let i = 0; i < n; ++i) bresenham(target, points[i], points[(i + 1) % n], 1, colour);
}

export const red = (c) => c & 0xff;
export const green = (c) => (c >> 8) & 0xff;
export const blue = (c) => (c >> 16) & 0xff;
export const makeColour = (r, g, b) => (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16);
export const cssColour = (c) => `rgb(${red(c)},${green(c)},${blue(c)})`;
