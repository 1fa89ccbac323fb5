// The transport and equalizer rows of a skin: every skinned control placed as the desktop
// client places it, and the frame each shows for a given state.
import { Pixels } from './pixels.js';
import * as G from './geometry.js';

export const ROW_WIDTH = 240;
const STICKY = 1, HOLD = 2;

// Transport buttons: element, command on tap, command on hold, flags.
export const TRANSPORT_BUTTONS = [
  ['Rew_Btn', 40044, 40144, HOLD], ['Play_Btn', 40045, 0, 0], ['Pause_Btn', 40046, 0, 0],
  ['Stop_Btn', 40047, 0, 0], ['Fwd_Btn', 40048, 40148, HOLD], ['Repeat_Btn', 40022, 0, STICKY],
  ['Shuffle_Btn', 40023, 0, STICKY], ['Aux_Btn1', 30022, 0, 0], ['Aux_Btn2', 30023, 0, 0],
  ['Aux_Btn3', 30024, 0, 0], ['Aux_Btn4', 30025, 0, 0],
];
export const EQ_BUTTONS = [['Eq_On_Btn', 11, 0, STICKY], ['Eq_AutoLoad_Btn', 12, 0, STICKY], ['Eq_Presets_Btn', 0, 0, 0]];

function button(name, bitmap, e, background, limit, command, hold, flags) {
  if (bitmap.isEmpty() || bitmap.width < 3) return { name, rect: G.placeRect(e.x, e.y, { width: 0, height: 0 }, limit), empty: true };
  const rect = G.placeRect(e.x, e.y, { width: Math.trunc(bitmap.width / 3), height: bitmap.height }, limit);
  return { name, rect, bitmap, shape: G.regionFromMask(bitmap), background: background.crop(rect.left, rect.top, rect.width, rect.height),
           command, hold, flags, down: false, pushed: false };
}

function slider(name, track, thumb, x, y, background, limit, vertical, min, max, code, sub) {
  if (track.isEmpty()) return { name, rect: G.placeRect(x, y, { width: 0, height: 0 }, limit), empty: true };
  const b = G.sliderSizes(track, thumb, vertical);
  const rect = G.placeRect(x, y, G.sliderWindowSize(b), limit);
  return { name, rect, track, thumb, vertical, min, max, code, sub, pos: 0, enabled: false,
           background: background.crop(rect.left, rect.top, rect.width, rect.height),
           trackRect: G.sliderTrackRect(rect.width, rect.height, b), balance: name === 'Balance_Sldr', band: vertical };
}

// The row's background: the skin's picture over a black row, as the client pastes it.
function rowBackground(bitmap, height) {
  const out = new Pixels(ROW_WIDTH, Math.max(1, height));
  out.paste(bitmap, 0, 0);
  return out;
}

// A row's height, the limit its controls are held to, and its background picture: `picture`
// as the row shows it, `background` for the controls to copy their pieces from.
async function startRow(skin, backgroundName, height) {
  const limit = G.viewLimit(ROW_WIDTH, height);
  const back = await skin.bitmap(skin.find(backgroundName).file);
  const background = back.crop(0, 0, Math.max(back.width, ROW_WIDTH), Math.max(back.height, height));
  return { limit, background, row: { height, picture: rowBackground(back, height), buttons: [], sliders: [] } };
}

export async function buildTransport(skin) {
  const { limit, background, row } = await startRow(skin, 'Main_BackGrnd', skin.mainHeight);
  const banner = skin.find('Banner');
  const brect = G.placeRect(banner.x, banner.y, { width: banner.width, height: banner.height }, limit);
  row.marquee = { rect: brect, colour: banner.color_txt, background: background.crop(brect.left, brect.top, brect.width, brect.height) };
  for (const [name, command, hold, flags] of TRANSPORT_BUTTONS) {
    const e = skin.find(name);
    row.buttons.push(button(name, await skin.bitmap(e.file), e, background, limit, command, hold, flags));
  }
  const te = skin.find('Time_Disp');
  const th = Math.min(Math.max(te.height, 0), limit.height);
  const trect = G.placeRect(te.x, te.y, G.timeDisplaySize(th), limit);
  row.time = { rect: trect, lit: te.color_txt, unlit: te.color_back,
               background: background.crop(trect.left, trect.top, trect.width, trect.height) };
  for (const [name, min, max, sub] of [['Volume_Sldr', 0, 255, 122], ['Balance_Sldr', -127, 127, 123], ['TrackBar_Sldr', 0, 1000, 124]]) {
    const e = skin.find(name);
    row.sliders.push(slider(name, await skin.bitmap(e.file), await skin.bitmap(e.thumbFile), e.x, e.y, background, limit, false, min, max, 200, sub));
  }
  return row;
}

export async function buildEqualizer(skin) {
  const { limit, background, row } = await startRow(skin, 'Eq_BackGrnd', skin.eqHeight);
  row.displays = [];
  for (const [name, command, hold, flags] of EQ_BUTTONS) {
    const e = skin.find(name);
    row.buttons.push(button(name, await skin.bitmap(e.file), e, background, limit, command, hold, flags));
  }
  for (const [name, cells, blanks] of [['KBPS_Disp', 3, '   '], ['KHZ_Disp', 2, '  ']]) {
    const e = skin.find(name);
    const h = Math.min(Math.max(e.height, 0), limit.height);
    const rect = G.placeRect(e.x, e.y, G.numberDisplaySize(h, cells), limit);
    row.displays.push({ name, rect, lit: e.color_txt, unlit: e.color_back, text: blanks, blanks,
                        background: background.crop(rect.left, rect.top, rect.width, rect.height) });
  }
  const be = skin.find('EqBand_Sldrs');
  const track = await skin.bitmap(be.file), thumb = await skin.bitmap(be.thumbFile);
  const first = slider('Band0', track, thumb, be.x, be.y, background, limit, true, 0, 63, 300, 0);
  const w = first.rect.width;
  row.sliders.push(first);
  for (let i = 1; i < 10; ++i)
    row.sliders.push(slider('Band' + i, track, thumb, be.x + i * w, be.y, background, limit, true, 0, 63, 300, i));
  const pe = skin.find('Aux_Sldr');
  row.sliders.push(slider('Preamp', await skin.bitmap(pe.file), await skin.bitmap(pe.thumbFile), pe.x, pe.y, background, limit, true, 0, 63, 300, 10));
  for (const s of row.sliders) s.pos = 63;
  return row;
}

function buttonFrame(b) {
  const selected = b.flags & (STICKY | HOLD) ? b.down : b.pushed;
  return G.composeButton(b.bitmap, selected ? 1 : 0, b.shape, b.background);
}

export function sliderFrame(s) {
  // A disabled band shows its bottom; a disabled slider of another kind its minimum.
  const pos = s.enabled ? s.pos : s.band ? 63 : 0;
  return G.composeSlider(s.background, s.track, s.thumb, s.vertical, pos, s.min, s.max, s.enabled);
}

// The pixels of the transport row without the marquee's text, which the page draws over them;
// `above` holds the frames of the controls that lie over the marquee, to be put back over its
// text, since the client lays every other control above the marquee.
export function composeTransport(row, state) {
  const out = row.picture.copy();
  const m = row.marquee;
  if (m.rect.width > 0 && m.rect.height > 0) out.paste(m.background, m.rect.left, m.rect.top);
  const above = [];
  const place = (frame, rect) => {
    out.paste(frame, rect.left, rect.top);
    if (rect.left < m.rect.right && m.rect.left < rect.right && rect.top < m.rect.bottom && m.rect.top < rect.bottom)
      above.push({ frame, x: rect.left, y: rect.top });
  };
  const t = row.time;
  if (t.rect.width > 0 && t.rect.height > 0) {
    const frame = new Pixels(t.rect.width, t.rect.height);
    G.composeTimeDisplay(frame, t.background, { playState: state.playState, text: state.timeText, minus: state.remaining, lit: t.lit, unlit: t.unlit });
    place(frame, t.rect);
  }
  for (const s of row.sliders) if (!s.empty) place(sliderFrame(s), s.rect);
  for (const b of sortedButtons(row)) if (!b.empty) place(buttonFrame(b), b.rect);
  out.above = above;
  return out;
}

export function composeEqualizer(row) {
  const out = row.picture.copy();
  for (const d of row.displays) {
    if (d.rect.width <= 0 || d.rect.height <= 0) continue;
    const frame = new Pixels(d.rect.width, d.rect.height);
    G.composeNumberDisplay(frame, d.background, d.text, d.lit, d.unlit);
    out.paste(frame, d.rect.left, d.rect.top);
  }
  const preamp = row.sliders[10];
  for (const s of [preamp, ...row.sliders.slice(0, 10)]) if (!s.empty) out.paste(sliderFrame(s), s.rect.left, s.rect.top);
  for (const b of sortedButtons(row)) if (!b.empty) out.paste(buttonFrame(b), b.rect.left, b.rect.top);
  return out;
}

// The client lays buttons over each other in the order of their names.
function sortedButtons(row) {
  return [...row.buttons].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

// The control under a point of the row (skin pixels): a button inside its shape, a slider, the
// time display; later controls lie above earlier ones.
export function hitTest(row, x, y) {
  const inside = (r) => x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  for (const b of sortedButtons(row).reverse())
    if (!b.empty && inside(b.rect) && G.shapeContains(b.shape, x - b.rect.left, y - b.rect.top)) return { kind: 'button', control: b };
  for (const s of [...row.sliders].reverse()) if (!s.empty && inside(s.rect)) return { kind: 'slider', control: s };
  if (row.time && inside(row.time.rect)) return { kind: 'time' };
  return null;
}

// The slider's value under the pen at x, y of the row.
export function sliderValueAt(s, x, y) {
  const r = s.trackRect;
  const v = s.vertical ? G.sliderPenToValue(y - s.rect.top, r.top, r.bottom, s.min, s.max)
                       : G.sliderPenToValue(x - s.rect.left, r.left, r.right, s.min, s.max);
  return setSliderPos(s, v);
}

// SetPos: clamps, and a balance slider snaps to its centre.
export function setSliderPos(s, value) {
  let v = G.clampSliderValue(value, s.min, s.max);
  if (s.balance) v = G.clampSliderValue(G.snapBalance(v, 0, s.min, s.max), s.min, s.max);
  s.pos = v;
  return v;
}
