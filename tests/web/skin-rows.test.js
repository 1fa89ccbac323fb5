// The page draws the main screen's rows exactly as the desktop client does: for each default
// skin, at a phone's size (touch, device pixel ratio 3) and at a desktop's, every device pixel
// of the page's transport and equalizer canvases equals the client's skinned rows (from
// zandrel-skin-rows, fed the same state the server reports) enlarged by the same whole factor.
// The marquee's own text is drawn by each platform's font engine and is left out where no
// other control covers it; its background, and every control over it, are compared.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

const SKINS = ['Default_Skin', 'Sunrise'];
const SIZES = [['phone', h.PHONE, 1, 3], ['desktop', h.DESKTOP, 4, 1]];

function readPpm(file) {
  const b = fs.readFileSync(file);
  const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(b.subarray(0, 40).toString('latin1'));
  if (!m) throw new Error(`${file} is not a PPM`);
  return { width: +m[1], height: +m[2], data: b.subarray(m[0].length) };
}

// The marquee's text: the pixels of its rectangle that no other control covers.
function marqueeText(controlsFile) {
  const rects = fs.readFileSync(controlsFile, 'utf8').trim().split('\n').map((l) => {
    const [name, x, y, w, h] = l.split(' ');
    return { name, left: +x, top: +y, right: +x + +w, bottom: +y + +h };
  });
  const inside = (r, x, y) => x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  const [banner, ...others] = rects;
  return (x, y) => inside(banner, x, y) && !others.some((r) => inside(r, x, y));
}

// What the server reports on connecting, taken by a second socket of the page.
async function reportedState(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const s = { vol: 0, bal: 0, eq: Array(11).fill(63), eqon: 0, auto: 0, shuffle: 0, repeat: 0, kbps: 0, khz: 0 };
    const ws = new WebSocket(`wss://${location.host}/ws`);
    ws.onmessage = (e) => {
      const r = JSON.parse(e.data);
      if (r.code === 1007) { s.vol = r.v1; s.bal = r.v2; }
      if (r.code === 300 && r.v2 <= 10) s.eq[r.v2] = r.v1;
      if (r.code === 300 && r.v2 === 11) s.eqon = r.v1;
      if (r.code === 300 && r.v2 === 12) s.auto = r.v1;
      if (r.code === 1001) { s.shuffle = r.v1; s.repeat = r.v2; }
      if (r.code === 1002) { if (r.v1) s.khz = r.v1; if (r.v2) s.kbps = r.v2; }
    };
    setTimeout(() => { ws.close(); resolve(s); }, 400);
  }));
}

function clientRows(skin, state, dir) {
  const prefix = path.join(dir, skin);
  const args = [path.join(h.BIN, 'Skins'), skin, prefix, 'play=0', 'connected=1', `vol=${state.vol}`, `bal=${state.bal}`,
                `eq=${state.eq.join(',')}`, `eqon=${state.eqon}`, `auto=${state.auto}`, `shuffle=${state.shuffle}`,
                `repeat=${state.repeat}`, `kbps=${state.kbps}`, `khz=${state.khz}`];
  const tool = path.join(h.BIN, 'zandrel-skin-rows');
  if (process.env.DISPLAY) h.execFileSync(tool, args);
  else h.execFileSync('xvfb-run', ['-a', tool, ...args]);
  return { transport: readPpm(prefix + '-transport.ppm'), equalizer: readPpm(prefix + '-equalizer.ppm'),
           text: marqueeText(prefix + '-controls.txt') };
}

async function canvasPixels(page, id) {
  return page.evaluate((id) => {
    const c = document.getElementById(id);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, cssWidth: c.getBoundingClientRect().width, data: btoa(s) };
  }, id);
}

function compare(label, got, want, k, skip) {
  h.check(got.width === want.width * k && got.height === want.height * k,
          `${label}: canvas is ${got.width}x${got.height}, expected ${want.width * k}x${want.height * k}`);
  const px = Buffer.from(got.data, 'base64');
  const bad = [];
  for (let y = 0; y < got.height; ++y)
    for (let x = 0; x < got.width; ++x) {
      const sx = Math.floor(x / k), sy = Math.floor(y / k);
      if (skip && skip(sx, sy)) continue;
      const o = (y * got.width + x) * 4, w = (sy * want.width + sx) * 3;
      if (px[o] !== want.data[w] || px[o + 1] !== want.data[w + 1] || px[o + 2] !== want.data[w + 2]) {
        if (bad.length < 5) bad.push(`(${sx},${sy}) page ${px[o]},${px[o + 1]},${px[o + 2]} client ${want.data[w]},${want.data[w + 1]},${want.data[w + 2]}`);
        else if (bad.length === 5) bad.push('...');
      }
    }
  h.check(!bad.length, `${label}: pixels differ: ${bad.join('; ')}`);
}

h.run('skin rows equal the desktop client', async (atExit) => {
  const server = await h.startServer();
  atExit(server.stop);
  const browser = await h.launch();
  atExit(() => browser.close());
  const dir = h.tempDir('zandrel-rows-');
  atExit(() => fs.rmSync(dir, { recursive: true, force: true }));
  for (const skin of SKINS) {
    let state = null, rows = null;
    for (const [size, options, zoom, dpr] of SIZES) {
      const { context, page, problems } = await h.openPage(browser, server.url, options, `?skin=${skin}`);
      if (!state) {
        state = await reportedState(page);
        rows = clientRows(skin, state, dir);
      }
      // Until the page shows the state the client's rows are drawn in.
      const eq = `Equalizer ${state.eqon ? 'on' : 'off'}; auto ${state.auto ? 'on' : 'off'}; preamplifier ${state.eq[10]}; ` +
                 `bands ${state.eq.slice(0, 10).join(' ')}; ${state.kbps || '-'} kbps; ${state.khz || '-'} kHz`;
      await h.waitFor('the page to show the reported state', () => page.evaluate(([eq, vol]) => {
        const t = document.getElementById('transport').getAttribute('aria-label') || '';
        return document.getElementById('equalizer').getAttribute('aria-label') === eq &&
               t.includes('stopped') && t.includes(`volume ${vol}`);
      }, [eq, state.vol]));
      const k = zoom * dpr;
      for (const id of ['transport', 'equalizer']) {
        const got = await canvasPixels(page, id);
        h.check(Math.round(got.cssWidth) === 240 * zoom, `${skin} ${size} ${id}: ${got.cssWidth} CSS pixels wide, expected ${240 * zoom}`);
        compare(`${skin} ${size} ${id}`, got, rows[id], k, id === 'transport' ? rows.text : null);
      }
      h.check(!problems.length, `${skin} ${size}: page errors: ${problems.join('; ')}`);
      await context.close();
    }
  }
});
