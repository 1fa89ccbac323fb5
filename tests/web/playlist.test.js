// The page with a mouse at a desktop's size: a click on a playlist row plays that entry; a long
// press opens the tools, whose Move down and Remove change the player's playlist, which every
// client then shows; a drag on the volume slider sets the volume when the button is let go.
'use strict';
const h = require('./harness.js');

async function longPress(page, locator) {
  const box = await locator.boundingBox();
  await page.mouse.move(box.x + 20, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(650);
  await page.mouse.up();
}

h.run('the playlist: tap plays, long press moves and removes', async (atExit) => {
  const { server, desktop, browser } = await h.withDesktopClient(atExit);
  const { page, problems } = await h.openPage(browser, server.url, h.DESKTOP);
  await h.waitFor('the playlist', async () => (await h.playlistRows(page)).length === 12);
  const before = await h.playlistRows(page);
  const rows = page.locator('#playlist li');

  await rows.nth(3).click();
  await h.waitFor('the desktop to hear entry 3 playing', () => desktop.has((r) => r.code === 1003 && r.v1 === 3), 2000);
  await h.waitFor('row 3 marked as playing', () => rows.nth(3).evaluate((li) => li.classList.contains('current')), 2000);

  await longPress(page, rows.nth(1));
  h.check(await page.locator('#tools').isVisible(), 'a long press opens no tools');
  h.check((await page.locator('#tools-title').textContent()) === before[1], 'the tools name another row');
  await page.getByRole('button', { name: 'Move down' }).click();
  await h.waitFor('rows 1 and 2 exchanged', async () => {
    const now = await h.playlistRows(page);
    return now[1] === before[2] && now[2] === before[1];
  }, 2000);

  await longPress(page, rows.nth(0));
  await page.getByRole('button', { name: 'Remove' }).click();
  await h.waitFor('the first row removed', async () => {
    const now = await h.playlistRows(page);
    return now.length === 11 && now[0] === before[2];
  }, 2000);

  // A drag on the volume slider to its right end sends the value when the button is let go.
  const volume = await h.controlCentre(page, 'Default_Skin', 'Volume_Sldr', 'transport', 1, 3);
  await page.mouse.move(volume.x - 100, volume.y);
  await page.mouse.move(volume.x - 10, volume.y);
  await page.mouse.down();
  await page.mouse.move(volume.x + 200, volume.y, { steps: 5 });
  h.check(!desktop.has((r) => r.code === 1007 && r.v1 === 255), 'the volume went before the button was let go');
  await page.mouse.up();
  await h.waitFor('the volume at 255 for every client', () => desktop.has((r) => r.code === 1007 && r.v1 === 255), 2000);
  await h.waitFor('the page to show it', async () => (await h.transportLabel(page)).includes('volume 255'), 2000);
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
