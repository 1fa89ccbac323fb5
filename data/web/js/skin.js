// Skin files: the .ski XML and its bitmaps, fetched from the server's skins folder, and the
// lookup of one element, as the desktop client reads them.
import { Pixels } from './pixels.js';
import { decodeBmp } from './bmp.js';
import { MAX_ROW_HEIGHT } from './geometry.js';
import { parseDecimal as parseSkinNumber } from './text.js';


// R,G,B as 0x00BBGGRR; each component keeps its low 8 bits, a missing one is 0.
export function parseColour(text) {
  const parts = (text + ',').split(',');
  const c = [0, 0, 0];
  for (let i = 0; i < 3 && i < parts.length - 1; ++i) c[i] = parseSkinNumber(parts[i]);
  return (c[0] & 0xff) | ((c[1] & 0xff) << 8) | ((c[2] & 0xff) << 16);
}

export function emptyElement() {
  return { x: 0, y: 0, file: '', thumbFile: '', width: 0, height: 0, color_txt: 0, color_back: 0 };
}

// Local files are UTF-8, or Windows-1252 when they are not valid UTF-8.
function decodeText(buffer) {
  try { return new TextDecoder('utf-8', { fatal: true }).decode(buffer); }
  catch { return new TextDecoder('windows-1252').decode(buffer); }
}

function skinUrl(relative) {
  // A path inside the skin is written with "\" or "/"; every part is sent encoded.
  return 'skins/' + relative.split(/[\\/]/).map(encodeURIComponent).join('/');
}

export class Skin {
  constructor(name, doc) {
    this.name = name;
    this.root = doc ? doc.documentElement : null;
    this.bitmaps = new Map();
    const rowHeight = (n) => Math.min(Math.max(this.find(n).height, 0), MAX_ROW_HEIGHT);
    this.mainHeight = rowHeight('Main_BackGrnd');
    this.eqHeight = rowHeight('Eq_BackGrnd');
  }

  // The first child of the root with that name; a fresh record (zeros) when there is none.
  find(name) {
    const e = emptyElement();
    if (!this.root) return e;
    const node = Array.from(this.root.children).find((c) => c.tagName === name);
    if (!node) return e;
    const a = (n) => node.getAttribute(n);
    if (a('file') !== null) e.file = a('file');
    if (a('trackFile') !== null) e.file = a('trackFile');
    if (a('thumbFile') !== null) e.thumbFile = a('thumbFile');
    for (const n of ['x', 'y', 'width', 'height']) if (a(n) !== null) e[n] = parseSkinNumber(a(n));
    for (const n of ['color_txt', 'color_back']) if (a(n) !== null) e[n] = parseColour(a(n));
    return e;
  }

  // A bitmap of the skin; an empty picture when it is missing or not a usable bitmap.
  async bitmap(relative) {
    if (!relative) return new Pixels();
    if (!this.bitmaps.has(relative)) {
      this.bitmaps.set(relative, fetch(skinUrl(relative))
        .then((r) => (r.ok ? r.arrayBuffer() : null))
        .then((b) => (b ? decodeBmp(b) : new Pixels()))
        .catch(() => new Pixels()));
    }
    return this.bitmaps.get(relative);
  }
}

// Loads skin `name`; a skin that is missing or not well-formed XML is the empty skin.
export async function loadSkin(name) {
  let doc = null;
  try {
    const r = await fetch(skinUrl(name + '.ski'));
    if (r.ok) {
      const parsed = new DOMParser().parseFromString(decodeText(await r.arrayBuffer()), 'application/xml');
      if (!parsed.getElementsByTagName('parsererror').length) doc = parsed;
    }
  } catch { /* the empty skin */ }
  return new Skin(name, doc);
}

export async function listSkins() {
  try {
    const r = await fetch('skins/');
    const names = r.ok ? await r.json() : [];
    return Array.isArray(names) ? names.filter((n) => typeof n === 'string') : [];
  } catch { return []; }
}
