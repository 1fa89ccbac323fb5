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

// Starts zandrel-server with `args`; resolves once it prints both addresses.
function startServer(args = [], { env = {}, port = 0, webPort = 0 } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(BIN, 'zandrel-server'), ['--port', String(port), '--web', String(webPort), ...args],
                        { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`server did not start: ${err}`)); }, 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const records = /listening on (\S+)/.exec(out), web = /web remote at (\S+)/.exec(out);
      if (records && web) {
        clearTimeout(timer);
        resolve({ child, records: records[1], url: web[1], stderr: () => err,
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

async function launch(extraArgs = []) {
  const exe = chromiumPath();
  if (!exe) skip('chromium is not installed (Debian package "chromium")');
  const pw = loadPlaywright();
  if (!pw) skip('playwright-core is not installed (npm ci in tests/web)');
  return pw.chromium.launch({ executablePath: exe, args: ['--no-sandbox', ...extraArgs] });
}

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1 };

// Opens the page and waits until it has drawn and is connected.
async function openPage(browser, url, options, query = '') {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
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
