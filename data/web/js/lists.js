// The lists of the remote: the player's current playlist (tap plays, long press opens the
// tools), the saved playlists, the library with its search, and the zones.
import { fold, parseXml, playlistXml, parseZones, formatZones, parseDecimal } from './text.js';
import { cssColour } from './pixels.js';

const $ = (id) => document.getElementById(id);
const LONG_PRESS_MS = 500;
const MAX_RESULTS = 200;

// Calls onTap or onLongPress for a row, by touch or mouse; a drag (scrolling) is neither.
function pressable(li, onTap, onLongPress) {
  let timer = 0, start = null, long = false;
  li.addEventListener('pointerdown', (e) => {
    start = { x: e.clientX, y: e.clientY };
    long = false;
    li.classList.add('pressed');
    timer = setTimeout(() => { long = true; li.classList.remove('pressed'); onLongPress(); }, LONG_PRESS_MS);
  });
  const cancel = () => { clearTimeout(timer); start = null; li.classList.remove('pressed'); };
  li.addEventListener('pointermove', (e) => {
    if (start && Math.hypot(e.clientX - start.x, e.clientY - start.y) > 10) cancel();
  });
  li.addEventListener('pointerup', () => {
    const tapped = start && !long;
    cancel();
    if (tapped) onTap();
  });
  li.addEventListener('pointercancel', cancel);
  li.addEventListener('contextmenu', (e) => e.preventDefault());
}

function textRow(text, sub) {
  const li = document.createElement('li');
  const span = document.createElement('span');
  span.className = 'text';
  span.textContent = text;
  if (sub) {
    const s = document.createElement('span');
    s.className = 'sub';
    s.textContent = sub;
    span.appendChild(s);
  }
  li.appendChild(span);
  return li;
}

function actionButton(label, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  b.addEventListener('pointerdown', (e) => e.stopPropagation());
  b.addEventListener('click', (e) => { e.stopPropagation(); onClick(); });
  return b;
}

export class Lists {
  constructor({ send, toast }) {
    this.send = send;
    this.toast = toast;
    this.rows = [];
    this.current = -1;
    this.stamp = '1';
    this.libraryId = '';
    this.library = null; // the library document
    this.saved = [];
    this.zones = [];
    this.currentZone = '';
    this.toolsRow = -1;
    this.asked = new Set(); // artists whose tracks were asked for since the library came
    $('search').addEventListener('input', () => this.search());
    $('zones-apply').addEventListener('click', () => this.send(1009, 0, 0, formatZones(this.zones), this.currentZone));
    $('tool-up').addEventListener('click', () => this.tool(-1));
    $('tool-down').addEventListener('click', () => this.tool(1));
    $('tool-remove').addEventListener('click', () => this.tool(0));
    $('tool-cancel').addEventListener('click', () => { $('tools').hidden = true; });
  }

  setColours(e) {
    const list = $('playlist');
    // The skin's colours, and the current row in them reversed, as the client shows it.
    list.style.setProperty('--list-bg', cssColour(e.color_back));
    list.style.setProperty('--list-fg', cssColour(e.color_txt));
  }

  // ---- the current playlist ----
  stamps(libraryId, stamp) {
    const libraryDiffers = libraryId !== this.libraryId;
    if (stamp !== this.stamp) {
      this.rows = [];
      this.renderPlaylist();
      this.send(1085, 0, 0);
    }
    if (libraryDiffers) this.send(1080, 0, 0);
  }

  // Rows are updated in place by index: the server may send only the entries that changed.
  // Rows go only with trimRows and a new list's emptying.
  loadItems(xml) {
    const doc = parseXml(xml);
    if (!doc || doc.documentElement.tagName !== 'ZNuItems') return;
    const root = doc.documentElement;
    if (root.hasAttribute('id')) this.stamp = root.getAttribute('id');
    for (const child of root.childNodes) {
      // Comments and blank text are not children to the server's reader; anything else that is
      // not an element, or lacks its title or index, ends the fill there.
      if (child.nodeType === Node.COMMENT_NODE || child.nodeType === Node.PROCESSING_INSTRUCTION_NODE) continue;
      if (child.nodeType === Node.TEXT_NODE && !child.data.trim()) continue;
      if (child.nodeType !== Node.ELEMENT_NODE || !child.hasAttribute('title') || !child.hasAttribute('id')) break;
      const i = parseDecimal(child.getAttribute('id'));
      if (i < 0) continue; // names no entry of the server's list
      if (i < this.rows.length) this.rows[i] = child.getAttribute('title');
      else this.rows.push(child.getAttribute('title'));
    }
    this.renderPlaylist();
  }

  trimRows(n) {
    if (n > 0) this.rows.splice(Math.max(0, this.rows.length - n));
    this.renderPlaylist();
  }

  showCurrentRow(i) {
    this.current = i;
    const list = $('playlist');
    for (const li of list.children) li.classList.toggle('current', Number(li.dataset.index) === i);
    const li = list.children[i];
    if (li && $('tools').hidden) li.scrollIntoView({ block: 'nearest' });
  }

  currentRowText() { return this.rows[this.current] ?? ''; }

  renderPlaylist() {
    const list = $('playlist');
    list.replaceChildren();
    this.rows.forEach((title, i) => {
      const li = textRow(title);
      li.dataset.index = String(i);
      if (i === this.current) li.classList.add('current');
      pressable(li, () => this.send(500, i, 0), () => this.openTools(i));
      list.appendChild(li);
    });
  }

  openTools(i) {
    this.toolsRow = i;
    $('tools-title').textContent = this.rows[i] ?? '';
    $('tool-up').disabled = i <= 0;
    $('tool-down').disabled = i >= this.rows.length - 1;
    $('tools').hidden = false;
  }

  tool(direction) {
    const i = this.toolsRow;
    $('tools').hidden = true;
    if (i < 0 || i >= this.rows.length) return;
    if (direction === 0) this.send(1005, i, 0);
    else if (i + direction >= 0 && i + direction < this.rows.length) this.send(1015, i, i + direction);
  }

  // ---- the library and the saved playlists ----
  loadLibrary(xml) {
    const doc = parseXml(xml);
    if (!doc) { this.toast('The library could not be read'); return; }
    this.library = doc;
    this.asked.clear();
    this.libraryId = doc.documentElement.getAttribute('id') ?? '';
    this.saved = Array.from(doc.querySelectorAll(':root > Playlists > Playlist')).map((p) => ({
      title: p.getAttribute('title') ?? '', id: Number(p.getAttribute('id')) | 0 }));
    this.renderSaved();
    this.search();
  }

  // An artist's full data (asked for when its albums came without tracks).
  refreshArtist(name, xml) {
    if (!this.library) return;
    const doc = parseXml(xml);
    if (!doc) return;
    const music = this.library.querySelector(':root > Music');
    const old = Array.from(music ? music.children : []).find((a) => a.getAttribute('name') === name);
    const fresh = this.library.importNode(doc.documentElement, true);
    if (old) old.replaceWith(fresh); else if (music) music.appendChild(fresh);
    this.search();
  }

  addSavedPlaylist(title, id) {
    this.saved.push({ title, id });
    this.renderSaved();
  }

  renderSaved() {
    const list = $('saved');
    list.replaceChildren();
    for (const p of this.saved) {
      const li = textRow(p.title);
      li.append(actionButton('Load', () => this.send(700, p.id, 0)), actionButton('Add', () => this.send(700, p.id, 1)));
      list.appendChild(li);
    }
  }

  // Every word of the query must appear in the track's artist, album or title, ignoring case
  // and accents.
  search() {
    const list = $('results');
    list.replaceChildren();
    if (!this.library) return;
    const words = fold($('search').value).split(/\s+/).filter(Boolean);
    const found = [];
    for (const artist of this.library.querySelectorAll(':root > Music > Artist')) {
      const a = artist.getAttribute('name') ?? '';
      for (const album of artist.children) {
        const b = album.getAttribute('title') ?? '';
        const tracks = Array.from(album.children);
        if (!tracks.length && words.length && words.every((w) => fold(a + ' ' + b).includes(w)) && !this.asked.has(a)) {
          this.asked.add(a);
          this.send(1010, 0, 0, a); // its tracks come with 1030
        }
        for (const track of tracks) {
          const t = track.getAttribute('title') ?? '';
          const hay = fold(`${a} ${b} ${t}`);
          if (words.every((w) => hay.includes(w))) found.push({ artist: a, album: b, title: t });
          if (found.length >= MAX_RESULTS) break;
        }
      }
      if (found.length >= MAX_RESULTS) break;
    }
    for (const item of found) {
      const li = textRow(item.title, `${item.artist} · ${item.album}`);
      li.append(actionButton('Add', () => { this.send(1050, 0, 1, playlistXml([item])); this.toast(`Added "${item.title}"`); }),
                actionButton('Play', () => this.send(1050, 0, 0, playlistXml([item]))));
      list.appendChild(li);
    }
  }

  // ---- zones ----
  setZones(text, current) {
    this.zones = parseZones(text);
    this.currentZone = current;
    const list = $('zones');
    list.replaceChildren();
    for (const z of this.zones) {
      const li = textRow(z.name);
      const on = document.createElement('input');
      on.type = 'checkbox';
      on.checked = z.on;
      on.setAttribute('aria-label', 'on');
      on.addEventListener('change', () => { z.on = on.checked; });
      const pick = document.createElement('input');
      pick.type = 'radio';
      pick.name = 'current-zone';
      pick.checked = z.name === current;
      pick.setAttribute('aria-label', 'current');
      pick.addEventListener('change', () => { if (pick.checked) this.currentZone = z.name; });
      li.append(on, pick);
      list.appendChild(li);
    }
  }
}
