// Texts from the player are text: a title that holds markup shows its characters in the
// playlist, the search results and the tools sheet, and nothing of it runs or loads.
'use strict';
const fs = require('node:fs');
const h = require('./harness.js');

const EVIL = '<script>window.pwned=1</script><img src=x onerror="window.pwned=2">';

h.run('a title with markup is shown as text', async (atExit) => {
  const dir = h.tempDir('zandrel-markup-');
  atExit(() => fs.rmSync(dir, { recursive: true, force: true }));
  const library = h.writeLibrary(dir, [{ name: 'Plain <b>Artist</b>', albums: [{ title: 'Tags', tracks: [EVIL, 'Second'] }] }]);
  const server = await h.startServer(['--library', library]);
  atExit(server.stop);
  const browser = await h.launch();
  atExit(() => browser.close());
  const { page, problems } = await h.openPage(browser, server.url, h.PHONE);
  await h.waitFor('the playlist', async () => (await h.playlistRows(page)).length === 2);
  const rows = await h.playlistRows(page);
  h.check(rows[0].includes(EVIL), `the row reads ${JSON.stringify(rows[0])}`);

  // Playing it makes it the marquee's title; a long press opens the tools with it.
  await page.locator('#playlist li').first().tap();
  await page.locator('#playlist li').first().dispatchEvent('pointerdown');
  await page.waitForTimeout(600);
  h.check((await page.locator('#tools-title').textContent()).includes(EVIL), 'the tools sheet does not show the title as text');
  await page.getByRole('button', { name: 'Cancel' }).tap();
  await page.getByRole('tab', { name: 'Library' }).tap();
  await page.locator('#search').fill('script');
  await h.waitFor('the result', async () => (await page.locator('#results li').count()) === 1);
  h.check((await page.locator('#results li').first().textContent()).includes(EVIL), 'the result does not show the title as text');

  await page.waitForTimeout(200);
  const found = await page.evaluate(() => ({
    pwned: window.pwned, scripts: document.querySelectorAll('main script, #tools script').length,
    images: document.querySelectorAll('img, b').length }));
  h.check(found.pwned === undefined, 'the markup ran');
  h.check(found.scripts === 0 && found.images === 0, `the markup became elements: ${JSON.stringify(found)}`);
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
