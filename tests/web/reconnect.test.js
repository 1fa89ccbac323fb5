// When the link drops the page says so, and once the server is back it reconnects by itself
// within 2 s, with the state of the new server.
'use strict';
const h = require('./harness.js');

h.run('the page reconnects after a server restart', async (atExit) => {
  let { server, port, webPort } = await h.startServerOnFreePorts(2, ([port, webPort]) => ({ port, webPort }));
  atExit(() => server.stop());
  const browser = await h.launch();
  atExit(() => browser.close());
  const { page, problems } = await h.openPage(browser, server.url, h.PHONE);

  await server.stop();
  await h.waitFor('the page to say the link dropped', () => page.evaluate(() => {
    const s = document.getElementById('status');
    return !s.hidden && s.textContent.includes('Connection lost');
  }), 2000);
  await page.waitForTimeout(1500); // the page keeps trying meanwhile
  server = await h.startServer(['--play'], { port, webPort });
  const started = Date.now();
  await h.waitFor('the page to reconnect', () => page.evaluate(() => document.getElementById('status').hidden), 2000);
  await h.waitFor('the new server\'s state', async () => (await h.transportLabel(page)).includes('playing'), 2000);
  console.log(`reconnected ${Date.now() - started} ms after the restart`);
  h.check(!problems.filter((p) => !/WebSocket|ERR_CONNECTION_REFUSED/.test(p)).length, `page errors: ${problems.join('; ')}`);
});
