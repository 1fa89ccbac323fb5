// The web remote: the records from the server drive the skinned rows and the lists; what the
// user does goes back as records. Texts from the player are only ever set as text.
import { Link } from './link.js';
import { loadSkin, listSkins } from './skin.js';
import { buildTransport, buildEqualizer, setSliderPos } from './rows.js';
import { RowView, drawMarquee, composeTransport, composeEqualizer } from './screen.js';
import * as G from './geometry.js';
import { Lists } from './lists.js';
import { PRESETS } from './presets.js';

const $ = (id) => document.getElementById(id);

// ---- the transport view's state ----
const player = {
  playState: -1, timeText: '', remaining: false, length: 0, elapsed: 0, follow: true, poll: 0, autoRefresh: false,
};
const marquee = { connected: false, title: 'Zandrel', suffix: '  [0:00]   ', text: 'Zandrel    ', offset: 0, status: '' };
let clock = 0;
let scroll = 0;
let transport = null, equalizer = null;

const lists = new Lists({ send: (...a) => link.send(...a), onCurrentTitle: () => {}, toast });

const link = new Link({ onOpen: connected, onRecord: dispatch, onClose: disconnected });

const transportView = new RowView($('transport'), {
  onButton: (b, held) => {
    if (held) { if (b.hold) link.send(100, b.hold, 0); }
    else link.send(100, b.command, 0);
  },
  onSlider: (s, phase) => {
    if (s.sub === 124) {
      // Dragging the position shows the time under the thumb; letting go seeks there.
      const t = Math.trunc(Math.fround(Math.fround(Math.fround(player.length) * Math.fround(s.pos)) * Math.fround(0.001)));
      if (phase === 'down' || phase === 'move') player.follow = false;
      else { player.elapsed = t; player.follow = true; }
      showTime(player.remaining ? player.length - t : t);
    }
    if (phase === 'up') link.send(s.code, s.pos, s.sub);
  },
  onTime: () => { player.remaining = !player.remaining; },
});

const eqView = new RowView($('equalizer'), {
  onButton: (b) => {
    if (b.name === 'Eq_Presets_Btn') { $('presets').hidden = false; return; }
    link.send(300, b.down ? 1 : 0, b.command);
  },
  onSlider: (s, phase) => { if (phase === 'up') link.send(300, s.pos, s.sub); },
  onTime: () => {},
});

function sliderNamed(row, name) { return row ? row.sliders.find((s) => s.name === name) : null; }
function buttonNamed(row, name) { return row ? row.buttons.find((b) => b.name === name) : null; }

function redraw() { transportView.draw(); eqView.draw(); }

// What the equalizer shows, in words, for screen readers.
function describeEqualizer() {
  if (!equalizer) return;
  const on = (name) => (buttonNamed(equalizer, name)?.down ? 'on' : 'off');
  const s = equalizer.sliders;
  const label = `Equalizer ${on('Eq_On_Btn')}; auto ${on('Eq_AutoLoad_Btn')}; preamplifier ${s[10].pos}; ` +
                `bands ${s.slice(0, 10).map((b) => b.pos).join(' ')}; ${equalizer.displays[0].text.trim() || '-'} kbps; ` +
                `${equalizer.displays[1].text.trim() || '-'} kHz`;
  const canvas = $('equalizer');
  if (canvas.getAttribute('aria-label') !== label) canvas.setAttribute('aria-label', label);
}

// What the transport row shows, in words, for screen readers.
const STATE_NAMES = { '-1': 'not connected', 0: 'stopped', 1: 'playing', 3: 'paused' };
function describeTransport() {
  const on = (name) => (buttonNamed(transport, name)?.down ? 'on' : 'off');
  const volume = sliderNamed(transport, 'Volume_Sldr');
  const label = `Transport: ${STATE_NAMES[player.playState] ?? 'unknown'}; repeat ${on('Repeat_Btn')}; ` +
                `shuffle ${on('Shuffle_Btn')}; volume ${volume ? volume.pos : 0}`;
  const canvas = $('transport');
  if (canvas.getAttribute('aria-label') !== label) canvas.setAttribute('aria-label', label);
}

function showTime(seconds) { player.timeText = G.formatTimeText(G.timeDisplayValue(seconds)); }

const shownSeconds = () => (player.remaining && player.length >= 1 ? player.length - player.elapsed : player.elapsed);
const trackPos = () => Math.trunc(Math.fround(Math.fround(Math.fround(player.elapsed) / Math.fround(player.length)) * 1000));

function setElapsed(seconds) {
  player.elapsed = seconds;
  const position = sliderNamed(transport, 'TrackBar_Sldr');
  if (!player.follow) {
    if (player.length < 0) { if (position) position.enabled = false; player.follow = true; }
    return;
  }
  showTime(shownSeconds());
  const hasLength = player.length >= 1;
  if (position) {
    if (hasLength) setSliderPos(position, trackPos());
    position.enabled = hasLength;
  }
}

function tick() {
  player.elapsed += 1;
  // Without the server's own refresh, ask for fresh state now and then while no length is
  // known, and when the clock passes the end of the track.
  if (!player.autoRefresh && player.length < 1 && ++player.poll % 5 === 0) link.send(800, 0, 0);
  if ((player.length >= 1 && player.elapsed > player.length) || player.elapsed >= 6000) {
    player.elapsed = 0;
    if (!player.autoRefresh) link.send(800, 0, 0);
  }
  if (player.follow) {
    showTime(shownSeconds());
    const position = sliderNamed(transport, 'TrackBar_Sldr');
    if (position) setSliderPos(position, player.length >= 1 ? trackPos() : 0);
  }
  transportView.draw();
}

function startClock() { stopClock(); clock = setInterval(tick, 1000); }
function stopClock() { clearInterval(clock); clock = 0; }

function refreshTitleTime() {
  if (!marquee.title) return;
  marquee.suffix = G.marqueeTimeSuffix(player.length);
  marquee.text = marquee.title + marquee.suffix;
}

function setTitle(title) { marquee.title = title; }

function connected() {
  $('status').hidden = true;
  for (const name of ['Volume_Sldr', 'Balance_Sldr']) { const s = sliderNamed(transport, name); if (s) s.enabled = true; }
  if (equalizer) for (const s of equalizer.sliders) s.enabled = true;
  marquee.connected = true;
  marquee.offset = transport ? transport.marquee.rect.width : 0;
  clearInterval(scroll);
  scroll = setInterval(() => { marquee.offset -= G.MARQUEE_STEP; transportView.draw(); }, G.MARQUEE_TICK_MS);
  redraw();
}

function disconnected() {
  const s = $('status');
  s.textContent = 'Connection lost. Reconnecting…';
  s.hidden = false;
  stopClock();
  for (const name of ['Repeat_Btn', 'Shuffle_Btn']) { const b = buttonNamed(transport, name); if (b) b.down = false; }
  player.timeText = '';
  player.playState = -1;
  player.follow = true;
  if (transport) for (const sl of transport.sliders) sl.enabled = false;
  if (equalizer) {
    for (const sl of equalizer.sliders) sl.enabled = false;
    for (const name of ['Eq_On_Btn', 'Eq_AutoLoad_Btn']) { const b = buttonNamed(equalizer, name); if (b) b.down = false; }
    for (const d of equalizer.displays) d.text = d.blanks;
  }
  marquee.connected = false;
  clearInterval(scroll);
  redraw();
}

function dispatch(r) {
  switch (r.code) {
    case 0: link.drop(); return;
    case 300: {
      if (!equalizer) break;
      if (r.v2 >= 0 && r.v2 <= 10) setSliderPos(equalizer.sliders[r.v2], r.v1);
      else if (r.v2 === 11 || r.v2 === 12) {
        const b = buttonNamed(equalizer, r.v2 === 11 ? 'Eq_On_Btn' : 'Eq_AutoLoad_Btn');
        if (b) b.down = !!r.v1;
      }
      eqView.draw();
      break;
    }
    case 1001: {
      const shuffle = buttonNamed(transport, 'Shuffle_Btn'), repeat = buttonNamed(transport, 'Repeat_Btn');
      if (shuffle) shuffle.down = !!r.v1;
      if (repeat) repeat.down = !!r.v2;
      transportView.draw();
      break;
    }
    case 1002: {
      if (!equalizer) break;
      const [kbps, khz] = equalizer.displays;
      if (r.v1) khz.text = String(r.v1);
      if (r.v2) kbps.text = String(r.v2);
      eqView.draw();
      break;
    }
    case 1003: {
      lists.showCurrentRow(r.v1);
      const wasEmpty = !marquee.title;
      setTitle(lists.currentRowText());
      if (player.playState === 0 || wasEmpty) refreshTitleTime();
      break;
    }
    case 1005: lists.trimRows(r.v1); break;
    case 1007: {
      const v = sliderNamed(transport, 'Volume_Sldr'), b = sliderNamed(transport, 'Balance_Sldr');
      if (v && !dragging(v)) setSliderPos(v, r.v1);
      if (b && !dragging(b)) setSliderPos(b, r.v2);
      transportView.draw();
      break;
    }
    case 1006: player.autoRefresh = !!r.v1; break;
    case 1008: lists.setZones(r.t1, r.t2); break;
    case 1030: lists.refreshArtist(r.t1, r.t2); break;
    case 1060:
      lists.loadItems(r.t1);
      if (player.playState === 1 && player.length === -1) { setTitle(lists.currentRowText()); refreshTitleTime(); }
      break;
    case 1070:
      if (r.v1) toast(`ZandrelSvr was unable to save the playlist titled "${r.t1}"\n\nError: ${r.t2}`);
      else { lists.addSavedPlaylist(r.t1, r.v2); toast(`The "${r.t1}" playlist has been saved`); }
      break;
    case 1080: lists.loadLibrary(r.t1); break;
    case 1090: lists.stamps(r.t1, r.t2); break;
    case 1095: link.send(1080, 0, 0); break; // the whole library again, rather than a merge
    case 1096:
      stopClock();
      player.playState = 0;
      player.length = -2;
      setElapsed(0);
      transportView.draw();
      break;
    case 1097: {
      const before = player.playState;
      startClock();
      player.playState = 1;
      player.length = r.v2;
      setElapsed(r.v1);
      if (before !== 3) refreshTitleTime();
      transportView.draw();
      break;
    }
    case 1098:
      stopClock();
      player.playState = 3;
      player.length = r.v2;
      setElapsed(r.v1);
      transportView.draw();
      break;
  }
}

function dragging(slider) {
  const g = transportView.gesture;
  return !!g && g.hit.control === slider;
}

let toastTimer = 0;
function toast(text) {
  const t = $('toast');
  t.textContent = text;
  t.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { t.hidden = true; }, 3000);
}

// ---- skins ----
async function applySkin(name) {
  const skin = await loadSkin(name);
  const [t, e] = await Promise.all([buildTransport(skin), buildEqualizer(skin)]);
  // Carry the state over to the new skin's controls.
  if (transport) {
    for (const s of t.sliders) { const old = sliderNamed(transport, s.name); if (old) { s.pos = old.pos; s.enabled = old.enabled; } }
    for (const b of t.buttons) { const old = buttonNamed(transport, b.name); if (old) b.down = old.down; }
  } else {
    setSliderPos(sliderNamed(t, 'Volume_Sldr') || { min: 0, max: 0 }, 60);
  }
  if (equalizer) {
    e.sliders.forEach((s, i) => { s.pos = equalizer.sliders[i].pos; s.enabled = equalizer.sliders[i].enabled; });
    for (const b of e.buttons) { const old = buttonNamed(equalizer, b.name); if (old) b.down = old.down; }
    e.displays.forEach((d, i) => { d.text = equalizer.displays[i].text; });
  } else if (link.open) {
    for (const s of e.sliders) s.enabled = true;
  }
  transport = t;
  equalizer = e;
  transportView.setRow(t, (row) => { describeTransport(); return composeTransport(row, player); }, (ctx, row) => drawMarquee(ctx, row, marquee));
  eqView.setRow(e, (row) => { describeEqualizer(); return composeEqualizer(row); }, null);
  lists.setColours(skin.find('Playlist_BackGrnd'));
  document.documentElement.dataset.skin = name;
}

async function setUpSkins() {
  const names = await listSkins();
  const select = $('skin');
  for (const n of names) {
    const o = document.createElement('option');
    o.value = n;
    o.textContent = n;
    select.appendChild(o);
  }
  const wanted = new URLSearchParams(location.search).get('skin') || localStorage.getItem('zandrel.skin');
  const name = names.includes(wanted) ? wanted : names.includes('Default_Skin') ? 'Default_Skin' : names[0] || 'Default_Skin';
  select.value = name;
  select.addEventListener('change', () => {
    localStorage.setItem('zandrel.skin', select.value);
    applySkin(select.value);
  });
  await applySkin(name);
}

// ---- presets ----
function setUpPresets() {
  const list = $('preset-list');
  PRESETS.forEach(([name, values], i) => {
    const li = document.createElement('li');
    li.textContent = name;
    li.addEventListener('click', () => {
      if (equalizer) values.forEach((v, band) => setSliderPos(equalizer.sliders[band], v));
      eqView.draw();
      link.send(400, 101 + i, 0);
    });
    list.appendChild(li);
  });
  $('presets-close').addEventListener('click', () => { $('presets').hidden = true; });
}

// ---- tabs ----
function setUpTabs() {
  for (const tab of document.querySelectorAll('.tabs button')) {
    tab.addEventListener('click', () => {
      for (const t of document.querySelectorAll('.tabs button')) t.setAttribute('aria-selected', String(t === tab));
      for (const p of document.querySelectorAll('.pane')) p.hidden = p.id !== 'pane-' + tab.dataset.pane;
    });
  }
}

async function start() {
  setUpTabs();
  setUpPresets();
  await setUpSkins();
  window.addEventListener('resize', () => { transportView.layout(); eqView.layout(); });
  link.connect();
  if ('serviceWorker' in navigator && window.isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});
  if (location.protocol === 'https:') $('ca-link').hidden = false;
  document.documentElement.dataset.ready = '1';
}

start();
