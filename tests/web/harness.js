// What the browser tests share: a private zandrel-server with its web remote on 127.0.0.1,
// Debian's chromium driven by playwright-core (no browser is downloaded), and small checks.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SKIP = 77; // CTest's SKIP_RETURN_CODE for these tests
const BIN = process.env.ZANDREL_BIN_DIR || path.resolve(__dirname, '../../build/bin');

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

function chromiumPath() {
  for (const p of [process.env.ZANDREL_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  return null;
}

function loadPlaywright() {
  try { return require('playwright-core'); } catch { return null; }
}

// Starts zandrel-server with `args`; resolves once it prints both addresses. Its certificate
// authority lives in `state` (a private folder; by default a new one, removed at exit).
function startServer(args = [], { env = {}, port = 0, webPort = 0, state = null } = {}) {
  if (!state) {
    state = tempDir('zandrel-state-');
    process.on('exit', () => fs.rmSync(state, { recursive: true, force: true }));
  }
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(BIN, 'zandrel-server'), ['--port', String(port), '--web', String(webPort), ...args],
                        { env: { ...process.env, XDG_STATE_HOME: state, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`server did not start: ${err}`)); }, 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const records = /listening on (\S+)/.exec(out), web = /web remote at (\S+)/.exec(out);
      if (records && web) {
        clearTimeout(timer);
        resolve({ child, records: records[1], url: web[1], stderr: () => err, state,
                  authority: path.join(state, 'zandrel-server', 'ca.crt'),
                  stop: () => stopChild(child) });
      }
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`server exited (${code}): ${err}`)); });
  });
}

function stopChild(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) { resolve(); return; }
    const t = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => { clearTimeout(t); resolve(); });
    child.kill('SIGTERM');
  });
}

async function launch(extraArgs = [], env = {}) {
  const exe = chromiumPath();
  if (!exe) skip('chromium is not installed (Debian package "chromium")');
  const pw = loadPlaywright();
  if (!pw) skip('playwright-core is not installed (bash scripts/browser-test-deps.sh)');
  return pw.chromium.launch({ executablePath: exe, args: ['--no-sandbox', ...extraArgs], env: { ...process.env, ...env } });
}

// The page is served over HTTPS with the server's own authority. These tests are about the
// page, so their browser accepts the certificate unchecked; tls.test.js checks it for real.
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true, ignoreHTTPSErrors: true };
const DESKTOP = { viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1, ignoreHTTPSErrors: true };

// Opens the page and waits until it has drawn and is connected.
async function openPage(browser, url, options, query = '') {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  // With the certificate accepted unchecked, the browser refuses the service worker (tls.test.js
  // registers it with the authority trusted) and says so on the console, or, when the server is
  // away at that moment, says it could not fetch it.
  const unchecked = options.ignoreHTTPSErrors;
  page.on('console', (m) => {
    if (m.type() === 'error' && !(unchecked && /error occurred when fetching the script/.test(m.text())))
      problems.push(m.text());
  });
  await page.goto(url + query);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  await page.waitForFunction(() => document.getElementById('status').hidden);
  return { context, page, problems };
}

async function waitFor(what, fn, ms = 5000) {
  const until = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

function check(ok, message) {
  if (!ok) throw new Error(message);
}

function tempDir(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

// Runs `body` and reports; cleans up whatever was registered with `atExit`.
async function run(name, body) {
  const cleanups = [];
  const atExit = (f) => cleanups.push(f);
  const started = Date.now();
  let failed = null;
  try { await body(atExit); } catch (e) { failed = e; }
  for (const f of cleanups.reverse()) { try { await f(); } catch { /* already gone */ } }
  const ms = Date.now() - started;
  if (failed) { console.error(`FAILED ${name} (${ms} ms): ${failed.stack || failed}`); process.exit(1); }
  console.log(`OK ${name} (${ms} ms)`);
  process.exit(0);
}

module.exports = { BIN, SKIP, skip, startServer, stopChild, launch, openPage, waitFor, check, tempDir, run, PHONE, DESKTOP, execFileSync };

// The centre of a skinned control in page coordinates: element `name` of skin `skin`, whose
// bitmap holds `frames` frames side by side (and `rows` rows, as a slider's track), on canvas
// `canvasId`.
async function controlCentre(page, skin, name, canvasId, frames = 3, rows = 1) {
  const text = fs.readFileSync(path.join(BIN, 'Skins', skin + '.ski'), 'utf8');
  const tag = new RegExp(`<${name}\\b([^>]*)>`).exec(text);
  if (!tag) throw new Error(`${skin} has no ${name}`);
  const attr = (n) => { const m = new RegExp(`\\b${n}="([^"]*)"`).exec(tag[1]); return m ? m[1] : ''; };
  const bmp = fs.readFileSync(path.join(BIN, 'Skins', (attr('file') || attr('trackFile')).replace(/\\/g, '/')));
  const w = bmp.readInt32LE(18) / frames, h = Math.abs(bmp.readInt32LE(22)) / rows;
  const box = await page.evaluate((id) => { const r = document.getElementById(id).getBoundingClientRect(); return { x: r.left, y: r.top, zoom: r.width / 240 }; }, canvasId);
  return { x: box.x + (+attr('x') + w / 2) * box.zoom, y: box.y + (+attr('y') + h / 2) * box.zoom };
}

const transportLabel = (page) => page.evaluate(() => document.getElementById('transport').getAttribute('aria-label'));

Object.assign(module.exports, { controlCentre, transportLabel });

// A library file for the simulated player; `artists` is [{ name, albums: [{ title, tracks: [titles] }] }].
function writeLibrary(dir, artists) {
  const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
  let xml = '<?xml version="1.0" encoding="utf-8"?><ZandrelMedia id="test"><Music>';
  for (const a of artists) {
    xml += `<Artist name="${esc(a.name)}">`;
    for (const b of a.albums) {
      xml += `<Album title="${esc(b.title)}">`;
      b.tracks.forEach((t, i) => { xml += `<Track title="${esc(t)}" trk="${i + 1}" length="200"/>`; });
      xml += '</Album>';
    }
    xml += '</Artist>';
  }
  xml += '</Music></ZandrelMedia>';
  const file = path.join(dir, 'library.xml');
  fs.writeFileSync(file, xml);
  return file;
}

const playlistRows = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#playlist li')).map((li) => li.textContent));

Object.assign(module.exports, { writeLibrary, playlistRows });

// A port that was free a moment ago on 127.0.0.1.
function freePort() {
  const net = require('node:net');
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// Starts a server on ports picked free a moment ago: a test running beside this one may take
// such a port before the server binds it, so on "Address already in use" it picks new ones.
// `make(ports)` gives { args, port, webPort } for `count` fresh ports.
async function startServerOnFreePorts(count, make, opts = {}) {
  for (let attempt = 1; ; attempt++) {
    const ports = [];
    for (let i = 0; i < count; i++) ports.push(await freePort());
    const { args = [], port, webPort } = make(ports);
    try {
      return { server: await startServer(args, { ...opts, port, webPort }), args, port, webPort, ports };
    } catch (e) {
      if (attempt >= 5 || !/Address already in use/.test(String(e))) throw e;
    }
  }
}

Object.assign(module.exports, { freePort, startServerOnFreePorts });

// A server, a desktop client on its records port (tests/web/records.js) and a browser, all
// ended at exit.
async function withDesktopClient(atExit, args = []) {
  const server = await startServer(args);
  atExit(server.stop);
  const desktop = await require('./records.js').connect(server.records);
  atExit(desktop.close);
  const browser = await launch();
  atExit(() => browser.close());
  return { server, desktop, browser };
}

Object.assign(module.exports, { withDesktopClient });
