// The skinned controls' geometry and frames, computed exactly as the desktop client does:
// shaped buttons, sliders, the seven-segment displays and the marquee's arithmetic. The
// sliders' formulas run in single precision, as there.
import { Pixels, maskComposite, drawPenLine, drawPolygon } from './pixels.js';

const f = Math.fround;
const WHITE = 0x00ffffff;

// ---- what a skin may ask for ----
export const MAX_ROW_HEIGHT = 320;
const MIN_VIEW_LIMIT = { width: 240, height: MAX_ROW_HEIGHT };
const clamp = (v, lo, hi) => Math.min(Math.max(v, lo), hi);

export function viewLimit(width, height) {
  return { width: Math.max(width, MIN_VIEW_LIMIT.width), height: Math.max(height, MIN_VIEW_LIMIT.height) };
}

// The rectangle a control takes: position and size clamped to the view's limit.
export function placeRect(x, y, size, limit) {
  const px = clamp(x, -limit.width, limit.width), py = clamp(y, -limit.height, limit.height);
  const w = clamp(size.width, 0, limit.width), h = clamp(size.height, 0, limit.height);
  return { left: px, top: py, right: px + w, bottom: py + h, width: w, height: h };
}

// ---- shaped buttons ----

// The shape's rectangles from the mask frame (the last third): rows from the bottom up, each
// run of non-white pixels one rectangle one pixel high.
export function regionFromMask(bitmap, transparent = WHITE) {
  const rects = [];
  const w = bitmap.width, h = bitmap.height, m = Math.trunc((2 * w) / 3);
  for (let y = h - 1; y >= 0; --y) {
    let start = -1;
    for (let x = m; x < w; ++x) {
      const inside = bitmap.get(x, y) !== transparent;
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) { rects.push({ left: start - m, top: y, right: x - m, bottom: y + 1 }); start = -1; }
    }
    if (start >= 0) rects.push({ left: start - m, top: y, right: w - m, bottom: y + 1 });
  }
  return rects;
}

export function composeButton(bitmap, frame, shape, background) {
  const fw = Math.trunc(bitmap.width / 3);
  const out = background.crop(0, 0, fw, bitmap.height);
  for (const r of shape)
    out.blit(bitmap, frame * fw + r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top);
  return out;
}

export function shapeContains(shape, x, y) {
  return shape.some((r) => x >= r.left && x < r.right && y >= r.top && y < r.bottom);
}

// ---- sliders ----

export function sliderSizes(track, thumb, vertical) {
  return { trackWidth: track.width, trackHeight: track.height, thumbWidth: thumb.width,
           thumbHeight: thumb.height, hasThumb: !thumb.isEmpty(), vertical };
}

export function sliderWindowSize(b) {
  const t = Math.trunc;
  if (!b.hasThumb)
    return b.vertical ? { width: t(b.trackWidth / 3), height: b.trackHeight }
                      : { width: b.trackWidth, height: t(b.trackHeight / 3) };
  if (b.vertical)
    return { width: Math.max(t(b.trackWidth / 3), t(b.thumbWidth / 3)), height: b.trackHeight + b.thumbHeight };
  return { width: b.trackWidth + t(b.thumbWidth / 3), height: Math.max(t(b.trackHeight / 3), b.thumbHeight) };
}

export function sliderHalfThumb(b) {
  if (!b.hasThumb) return 0;
  return b.vertical ? Math.trunc(b.thumbHeight / 2) : Math.trunc(Math.trunc(b.thumbWidth / 3) / 2);
}

export function sliderTrackRect(cw, ch, b) {
  const r = { left: 0, top: 0, right: cw, bottom: ch };
  if (!b.hasThumb) return r;
  if (b.vertical) { r.top += Math.trunc(b.thumbHeight / 2); r.bottom = r.top + b.trackHeight; }
  else { r.left += Math.trunc(Math.trunc(b.thumbWidth / 3) / 2); r.right = r.left + b.trackWidth; }
  return r;
}

export function sliderPenToValue(pen, start, end, minimum, maximum) {
  if (maximum === minimum || end === start) return minimum;
  const share = f(f(pen - start) / f(end - start));
  return minimum + Math.trunc(f(share * f(maximum - minimum)));
}

function sliderFill(pos, minimum, maximum, length) {
  if (maximum === minimum) return 0;
  return Math.trunc(f(f(f(pos - minimum) * f(length)) / f(maximum - minimum)));
}

function sliderThumbOffset(pos, minimum, maximum, trackLength, thumbSize) {
  if (maximum === minimum) return 0;
  return Math.trunc(f(f(f(trackLength - (thumbSize % 2)) * f(pos - minimum)) / f(maximum - minimum)));
}

export const clampSliderValue = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);

// Values within 8 % of the range around the centre become the centre.
export function snapBalance(value, centre, minimum, maximum) {
  const d = 0.08 * (maximum - minimum);
  return centre - d <= value && value <= centre + d ? centre : value;
}

export function composeSlider(background, track, thumb, vertical, pos, minimum, maximum, enabled) {
  const out = background.copy();
  const cw = out.width, ch = out.height;
  const t = Math.trunc;
  if (!track.isEmpty()) {
    const half = sliderHalfThumb(sliderSizes(track, thumb, vertical));
    if (vertical) {
      const cellW = t(track.width / 3), len = track.height;
      const fill = clamp(sliderFill(pos, minimum, maximum, len), 0, len);
      const x = t(cw / 2) - t(cellW / 2), y = half;
      maskComposite(out, x, y, track, 0, 0, track, 2 * cellW, 0, cellW, fill);
      maskComposite(out, x, y + fill, track, cellW, fill, track, 2 * cellW, fill, cellW, len - fill);
    } else {
      const rowH = t(track.height / 3), len = track.width;
      const fill = clamp(sliderFill(pos, minimum, maximum, len), 0, len);
      const x = half, y = t(ch / 2) - t(rowH / 2);
      maskComposite(out, x, y, track, 0, 0, track, 0, 2 * rowH, fill, rowH);
      maskComposite(out, x + fill, y, track, fill, rowH, track, fill, 2 * rowH, len - fill, rowH);
    }
  }
  if (!thumb.isEmpty()) {
    const fw = t(thumb.width / 3), th = thumb.height;
    const maskX = t((2 * thumb.width) / 3);
    const frameX = enabled ? 0 : fw;
    let x, y;
    if (vertical) { x = t(cw / 2) - t(fw / 2); y = sliderThumbOffset(pos, minimum, maximum, track.height, th); }
    else { x = sliderThumbOffset(pos, minimum, maximum, track.width, fw); y = t(ch / 2) - t(th / 2); }
    maskComposite(out, x, y, thumb, frameX, 0, thumb, maskX, 0, fw, th);
  }
  return out;
}

// ---- seven-segment displays ----

export function segmentSizes(height) {
  return { t: Math.max(1, Math.trunc(height * 0.07)), L: Math.max(1, Math.trunc(height * 0.35)) };
}
const cellWidth = (s) => s.L + 4 * s.t;
const UNLIT_EIGHT = 999;
const DIGIT_CODES = [0xfc, 0x60, 0xda, 0xf2, 0x66, 0xb6, 0xbe, 0xe0, 0xfe, 0xf6];
const digitCode = (ch) => (ch >= '0' && ch <= '9' ? DIGIT_CODES[ch.charCodeAt(0) - 48] : 0);

function segmentEnds(bit, x0, s) {
  const t = s.t, L = s.L, h = Math.trunc(t / 2);
  const P = (x, y) => ({ x, y });
  switch (bit) {
    case 0x80: return [P(x0 + t, h), P(x0 + L + t, h)];
    case 0x40: return [P(x0 + L + t + h, t), P(x0 + L + t + h, L + t)];
    case 0x20: return [P(x0 + L + t + h, L + 2 * t), P(x0 + L + t + h, 2 * (L + t))];
    case 0x10: return [P(x0 + t, 2 * (L + t) + h), P(x0 + L + t, 2 * (L + t) + h)];
    case 0x08: return [P(x0 + h, L + 2 * t), P(x0 + h, 2 * (L + t))];
    case 0x04: return [P(x0 + h, t), P(x0 + h, L + t)];
    case 0x02: return [P(x0 + t, L + t + h), P(x0 + L + t, L + t + h)];
  }
  return [P(0, 0), P(0, 0)];
}

function drawDigit(target, x0, code, s, lit, unlit) {
  const eight = code === UNLIT_EIGHT;
  for (let bit = 0x80; bit >= 0x02; bit >>= 1) {
    if (!eight && !(code & bit)) continue;
    const [a, b] = segmentEnds(bit, x0, s);
    drawPenLine(target, a, b, s.t, eight ? unlit : lit);
  }
}

export function timeDisplaySize(height) {
  if (height < 12) return { width: 0, height: 0 };
  const L = Math.trunc(height * 0.35), t = Math.trunc(height * 0.07);
  return { width: (Math.max(L, 1) + 2) * 5 + Math.max(t, 1) * 24, height };
}

export function numberDisplaySize(height, cells) {
  if (height < 7) return { width: 0, height: 0 };
  const L = Math.trunc(height * 0.35), t = Math.trunc(height * 0.07);
  return { width: (Math.max(L, 1) + Math.max(t, 1) * 4) * cells, height };
}

function playStateSymbol(state) {
  const P = (x, y) => ({ x, y });
  const square = [P(0, 0), P(0, 8), P(8, 8), P(8, 0)];
  switch (state) {
    case 0: return { polygons: [square], lit: true, clears: true };
    case 1: return { polygons: [[P(0, 0), P(0, 8), P(8, 4)]], lit: true, clears: false };
    case 3: return { polygons: [[P(0, 0), P(0, 8), P(2, 8), P(2, 0)], [P(6, 0), P(6, 8), P(8, 8), P(8, 0)]], lit: true, clears: false };
  }
  return { polygons: [square], lit: false, clears: true };
}

// "%.2d": at least two digits, a minus sign before negative values.
export function formatTimeText(value) {
  const digits = String(Math.abs(value)).padStart(2, '0');
  return value < 0 ? '-' + digits : digits;
}

// The time display's value for d seconds: minutes * 100 + seconds, truncating toward zero.
export function timeDisplayValue(seconds) {
  return Math.trunc(seconds / 60) * 100 + (seconds % 60);
}

// One frame of the time display; returns true when the play state empties the text.
export function composeTimeDisplay(frame, background, state) {
  frame.paste(background, 0, 0);
  const s = segmentSizes(frame.height);
  if (state.minus && state.playState > 0) {
    const y = s.L + s.t + 1;
    drawPenLine(frame, { x: (s.t + 6) * 2, y }, { x: s.L - (s.L < 4 ? s.t : 0) + 12, y }, s.t, state.lit);
  }
  const symbol = playStateSymbol(state.playState);
  for (const polygon of symbol.polygons) drawPolygon(frame, polygon, symbol.lit ? state.lit : state.unlit);
  const text = symbol.clears ? '' : state.text;
  const cellX = (p) => cellWidth(s) * (p + 1) + (p >= 2 ? 6 * s.t : 0) + 10;
  const drawCell = (p, code) => {
    if (p === 2) {
      const x = 3 * s.L + 14 * s.t + 10, third = Math.trunc(frame.height / 3);
      drawPenLine(frame, { x, y: third }, { x: x + 2 * s.t, y: third }, 2 * s.t, state.lit);
      drawPenLine(frame, { x, y: 2 * third }, { x: x + 2 * s.t, y: 2 * third }, 2 * s.t, state.lit);
    }
    drawDigit(frame, cellX(p), code, s, state.lit, state.unlit);
  };
  for (let p = 0; p < 4; ++p) drawCell(p, UNLIT_EIGHT);
  let p = 3;
  for (let i = text.length; i-- > 0; --p) {
    const code = digitCode(text[i]);
    if (code) drawCell(p, code);
  }
  return symbol.clears;
}

export function composeNumberDisplay(frame, background, text, lit, unlit) {
  frame.paste(background, 0, 0);
  const s = segmentSizes(frame.height);
  for (let i = 0; i < text.length; ++i) {
    const x0 = cellWidth(s) * i;
    drawDigit(frame, x0, UNLIT_EIGHT, s, lit, unlit);
    const code = digitCode(text[i]);
    if (code) drawDigit(frame, x0, code, s, lit, unlit);
  }
}

// ---- the marquee ----
export const MARQUEE_NOT_CONNECTED = 'Not Connected';
export const MARQUEE_TICK_MS = 100;
export const MARQUEE_STEP = 2;

export function marqueeTimeSuffix(seconds) {
  if (seconds < 0) return ' '.repeat(11);
  return `   [${Math.trunc(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}]    `;
}
export const marqueeWrap = (offset, w) => (w > 0 && offset <= -w ? 0 : offset);
export const marqueeCopies = (clientWidth, w) => (w <= 0 ? 1 : Math.trunc(clientWidth / w) + 2);

export { Pixels };
