// The skinned rows on the page: drawn on canvases at a whole zoom that fits the page's width,
// times the device's pixel ratio, by nearest neighbour, and driven by touch or mouse.
import { cssColour } from './pixels.js';
import * as G from './geometry.js';
import { ROW_WIDTH, composeTransport, composeEqualizer, hitTest, sliderValueAt } from './rows.js';

const HOLD_MS = 500;

// The whole zoom for a page `width` CSS pixels wide: 240 x zoom fits (at least 1, at most 4).
export function zoomFor(width) {
  return Math.min(4, Math.max(1, Math.floor(width / ROW_WIDTH)));
}

// Copies `pixels` (a 1x row) into `canvas`, each pixel a k x k block.
function present(canvas, rowCanvas, k) {
  const w = rowCanvas.width, h = rowCanvas.height;
  const src = rowCanvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, w, h).data;
  const ctx = canvas.getContext('2d');
  const out = ctx.createImageData(w * k, h * k);
  const d = out.data, W = w * k;
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const s = (y * w + x) * 4;
      for (let j = 0; j < k; ++j) {
        let o = ((y * k + j) * W + x * k) * 4;
        for (let i = 0; i < k; ++i, o += 4) { d[o] = src[s]; d[o + 1] = src[s + 1]; d[o + 2] = src[s + 2]; d[o + 3] = 255; }
      }
    }
  ctx.putImageData(out, 0, 0);
}

function toImage(ctx, pixels) {
  const img = ctx.createImageData(pixels.width, pixels.height);
  const d = img.data;
  for (let i = 0; i < pixels.data.length; ++i) {
    const c = pixels.data[i];
    d[4 * i] = c & 0xff; d[4 * i + 1] = (c >> 8) & 0xff; d[4 * i + 2] = (c >> 16) & 0xff; d[4 * i + 3] = 255;
  }
  return img;
}

// One skinned row on one canvas.
export class RowView {
  constructor(canvas, handlers) {
    this.canvas = canvas;
    this.handlers = handlers; // { onButton(b, held), onSlider(s, phase), onTime() }
    this.row = null;
    this.zoom = 1;
    this.k = 1;
    this.rowCanvas = document.createElement('canvas');
    this.rowContext = this.rowCanvas.getContext('2d', { willReadFrequently: true });
    this.gesture = null;
    canvas.addEventListener('pointerdown', (e) => this.down(e));
    canvas.addEventListener('pointermove', (e) => this.move(e));
    canvas.addEventListener('pointerup', (e) => this.up(e, false));
    canvas.addEventListener('pointercancel', (e) => this.up(e, true));
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  setRow(row, compose, overlay) {
    this.row = row;
    this.compose = compose;
    this.overlay = overlay;
    this.layout();
  }

  layout() {
    if (!this.row) return;
    const width = this.canvas.parentElement ? this.canvas.parentElement.clientWidth : window.innerWidth;
    this.zoom = zoomFor(width || window.innerWidth);
    this.k = Math.max(1, Math.round(this.zoom * (window.devicePixelRatio || 1)));
    const h = Math.max(1, this.row.height);
    this.rowCanvas.width = ROW_WIDTH;
    this.rowCanvas.height = h;
    this.canvas.width = ROW_WIDTH * this.k;
    this.canvas.height = h * this.k;
    this.canvas.style.width = ROW_WIDTH * this.zoom + 'px';
    this.canvas.style.height = h * this.zoom + 'px';
    this.canvas.hidden = this.row.height <= 0;
    this.draw();
  }

  draw() {
    if (!this.row || this.row.height <= 0) return;
    const ctx = this.rowContext;
    const pixels = this.compose(this.row);
    ctx.putImageData(toImage(ctx, pixels), 0, 0);
    if (this.overlay) {
      this.overlay(ctx, this.row);
      for (const a of pixels.above || []) ctx.putImageData(toImage(ctx, a.frame), a.x, a.y);
    }
    present(this.canvas, this.rowCanvas, this.k);
  }

  at(e) {
    const r = this.canvas.getBoundingClientRect();
    return { x: Math.floor(((e.clientX - r.left) / r.width) * ROW_WIDTH),
             y: Math.floor(((e.clientY - r.top) / r.height) * this.row.height) };
  }

  down(e) {
    if (!this.row || this.gesture) return;
    const p = this.at(e);
    const hit = hitTest(this.row, p.x, p.y);
    if (!hit) return;
    e.preventDefault();
    this.canvas.setPointerCapture(e.pointerId);
    this.gesture = { id: e.pointerId, hit };
    if (hit.kind === 'button') {
      const b = hit.control;
      if (b.flags & 1) b.down = !b.down;
      else if (b.flags & 2) {
        b.down = true;
        this.gesture.timer = setTimeout(() => { this.gesture.held = true; this.handlers.onButton(b, true); }, HOLD_MS);
      } else b.pushed = true;
    } else if (hit.kind === 'slider') {
      const s = hit.control;
      if (!s.enabled) return;
      sliderValueAt(s, p.x, p.y);
      this.handlers.onSlider(s, 'down');
    }
    this.draw();
  }

  move(e) {
    const g = this.gesture;
    if (!g || g.id !== e.pointerId) return;
    const p = this.at(e);
    if (g.hit.kind === 'slider' && g.hit.control.enabled) {
      const s = g.hit.control;
      // A band slider's drag ends when the pen leaves it, and its value goes at once.
      if (s.band && !(p.x >= s.rect.left && p.x < s.rect.right && p.y >= s.rect.top && p.y < s.rect.bottom)) {
        this.handlers.onSlider(s, 'up');
        this.gesture = null;
        return;
      }
      sliderValueAt(s, p.x, p.y);
      this.handlers.onSlider(s, 'move');
      this.draw();
    } else if (g.hit.kind === 'button' && !(g.hit.control.flags & 3)) {
      const b = g.hit.control;
      const over = hitTest(this.row, p.x, p.y);
      const pushed = !!over && over.control === b;
      if (pushed !== b.pushed) { b.pushed = pushed; this.draw(); }
    }
  }

  up(e, cancelled) {
    const g = this.gesture;
    if (!g || g.id !== e.pointerId) return;
    this.gesture = null;
    const p = this.at(e);
    const over = hitTest(this.row, p.x, p.y);
    if (g.hit.kind === 'button') {
      const b = g.hit.control;
      if (b.flags & 2) {
        clearTimeout(g.timer);
        b.down = false;
        if (!g.held && !cancelled) this.handlers.onButton(b, false);
      } else if (b.flags & 1) {
        if (cancelled) b.down = !b.down;
        else this.handlers.onButton(b, false);
      } else {
        b.pushed = false;
        if (!cancelled && over && over.control === b) this.handlers.onButton(b, false);
      }
    } else if (g.hit.kind === 'slider' && g.hit.control.enabled) {
      this.handlers.onSlider(g.hit.control, cancelled ? 'cancel' : 'up');
    } else if (g.hit.kind === 'time' && !cancelled && over && over.kind === 'time') {
      this.handlers.onTime();
    }
    this.draw();
  }
}

// The marquee's text over its background piece, in skin pixels: the title scrolling while
// connected, "Not Connected" standing still otherwise.
export function drawMarquee(ctx, row, marquee) {
  const m = row.marquee;
  if (m.rect.width <= 0 || m.rect.height <= 0) return;
  // The skin gives the font's cell height; the desktop's stand-in face has a cell of 1.117 em.
  const px = Math.max(1, Math.trunc((m.rect.height * 1000) / 1117));
  ctx.save();
  ctx.beginPath();
  ctx.rect(m.rect.left, m.rect.top, m.rect.width, m.rect.height);
  ctx.clip();
  ctx.font = `${px}px Arial, "Liberation Sans", Helvetica, sans-serif`;
  ctx.fillStyle = cssColour(m.colour);
  ctx.textBaseline = 'alphabetic';
  const metrics = ctx.measureText('Ag');
  const ascent = Math.round(metrics.fontBoundingBoxAscent ?? px * 0.905);
  const y = m.rect.top + ascent;
  if (!marquee.connected || marquee.status) {
    ctx.fillText(marquee.status || G.MARQUEE_NOT_CONNECTED, m.rect.left, y);
  } else {
    const w = Math.round(ctx.measureText(marquee.text).width);
    marquee.offset = G.marqueeWrap(marquee.offset, w);
    const copies = G.marqueeCopies(m.rect.width, w);
    for (let k = 0; k < copies; ++k) ctx.fillText(marquee.text, m.rect.left + marquee.offset + k * w, y);
  }
  ctx.restore();
}

export { composeTransport, composeEqualizer };
