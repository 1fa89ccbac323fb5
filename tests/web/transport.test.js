// A tap on the page's Play button plays the simulated player, and every client hears it: the
// page itself and a desktop client on the records port. The desktop client's Stop reaches the
// page in turn.
'use strict';
const h = require('./harness.js');

h.run('a tap on Play reaches every client', async (atExit) => {
  const { server, desktop, browser } = await h.withDesktopClient(atExit);
  const { page, problems } = await h.openPage(browser, server.url, h.PHONE, '?skin=Default_Skin');
  await h.waitFor('the page to show stopped', async () => (await h.transportLabel(page)).includes('stopped'));
  h.check(!desktop.has((r) => r.code === 1097), 'the player plays before the tap');

  const play = await h.controlCentre(page, 'Default_Skin', 'Play_Btn', 'transport');
  await page.touchscreen.tap(play.x, play.y);
  await h.waitFor('the desktop client to hear 1097 (playing)', () => desktop.has((r) => r.code === 1097), 2000);
  await h.waitFor('the page to show playing', async () => (await h.transportLabel(page)).includes('playing'), 2000);

  if (process.env.ZANDREL_SCREENSHOT_DIR) {
    await page.waitForTimeout(2500); // a few seconds into the track, the title scrolling
    await page.screenshot({ path: `${process.env.ZANDREL_SCREENSHOT_DIR}/web-phone.png` });
  }
  desktop.send({ code: 100, v1: 40047 }); // the desktop's Stop
  await h.waitFor('the page to show stopped again', async () => (await h.transportLabel(page)).includes('stopped'), 2000);
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
