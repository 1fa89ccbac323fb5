// The web remote over HTTPS with the server's own certificate authority, trusted by the test
// browser (imported into a private NSS database; no certificate error is ignored): the page is
// a secure context, its manifest is valid, its service worker registers, plain HTTP only
// redirects, the authority can be downloaded, and after the server restarts the page
// reconnects by itself within 2 s.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

h.run('HTTPS, manifest, service worker and reconnecting', async (atExit) => {
  let certutil = null;
  try { certutil = h.execFileSync('sh', ['-c', 'command -v certutil']).toString().trim(); } catch { /* none */ }
  if (!certutil) h.skip('certutil is not installed (Debian package "libnss3-tools")');
  const home = h.tempDir('zandrel-browser-home-');
  atExit(() => fs.rmSync(home, { recursive: true, force: true }));
  const state = h.tempDir('zandrel-state-');
  atExit(() => fs.rmSync(state, { recursive: true, force: true }));
  let { server, args, port, webPort, ports: [, , httpPort] } = await h.startServerOnFreePorts(3, ([port, webPort, httpPort]) =>
    ({ args: ['--web-http', String(httpPort)], port, webPort }), { state });
  atExit(() => server.stop());
  h.check(server.url === `https://127.0.0.1:${webPort}/`, `the web remote is at ${server.url}`);

  // Chromium on Linux trusts what the NSS database in $HOME/.pki/nssdb trusts.
  const db = path.join(home, '.pki', 'nssdb');
  fs.mkdirSync(db, { recursive: true });
  h.execFileSync(certutil, ['-d', `sql:${db}`, '-N', '--empty-password']);
  h.execFileSync(certutil, ['-d', `sql:${db}`, '-A', '-t', 'C,,', '-n', 'Zandrel test authority', '-i', server.authority]);
  const browser = await h.launch([], { HOME: home });
  atExit(() => browser.close());
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));

  // Plain HTTP sends the visitor to HTTPS.
  const response = await page.goto(`http://127.0.0.1:${httpPort}/`);
  h.check(page.url() === server.url, `plain HTTP led to ${page.url()}`);
  h.check(response.ok(), `the page answered ${response.status()}`);
  const headers = response.headers();
  h.check(/default-src 'none'/.test(headers['content-security-policy'] || ''), 'no strict Content-Security-Policy');
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  await page.waitForFunction(() => document.getElementById('status').hidden);
  h.check(await page.evaluate(() => window.isSecureContext), 'the page is not a secure context');

  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  h.check(manifest.url === server.url + 'manifest.webmanifest', `manifest at ${manifest.url}`);
  h.check(!manifest.errors.length, `manifest errors: ${JSON.stringify(manifest.errors)}`);
  const data = JSON.parse(manifest.data);
  h.check(data.name && data.start_url && data.display === 'standalone' && data.icons.length, 'the manifest lacks what installation needs');

  // A test browser's context is private, which alone keeps it from installing the page.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const blockers = installabilityErrors.map((e) => e.errorId).filter((id) => id !== 'in-incognito');
  h.check(!blockers.length, `the page cannot be installed: ${blockers.join(', ')}`);
  const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
  h.check(scope === server.url, `service worker scope ${scope}`);
  const authority = await page.evaluate(async () => (await fetch('ca.crt')).text());
  h.check(authority === fs.readFileSync(server.authority, 'utf8'), 'ca.crt is not the authority');
  h.check(await page.locator('#ca-link').count() === 1, 'the page offers no link to the authority');

  await server.stop();
  await h.waitFor('the page to say the link dropped', () => page.evaluate(() => !document.getElementById('status').hidden), 2000);
  server = await h.startServer(args, { port, webPort, state });
  const started = Date.now();
  await h.waitFor('the page to reconnect', () => page.evaluate(() => document.getElementById('status').hidden), 2000);
  console.log(`reconnected ${Date.now() - started} ms after the restart`);
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
