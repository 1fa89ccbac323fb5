// The library's search ignores accents and case: "bjorn" finds the tracks of "Björn", and Add
// puts the track at the end of the player's playlist, which the page then shows.
'use strict';
const fs = require('node:fs');
const h = require('./harness.js');

h.run('a search without accents finds and adds an accented track', async (atExit) => {
  const dir = h.tempDir('zandrel-search-');
  atExit(() => fs.rmSync(dir, { recursive: true, force: true }));
  // Twelve tracks fill the starting playlist, so the one searched for is not in it yet.
  const filler = { name: 'Aaron Fill', albums: [{ title: 'Padding', tracks: Array.from({ length: 12 }, (_, i) => `Filler ${i + 1}`) }] };
  const library = h.writeLibrary(dir, [filler,
    { name: 'Björn Ulfsson', albums: [{ title: 'Fjällvind', tracks: ['Åskans sång', 'Norrsken'] }] },
    { name: 'Bjarne', albums: [{ title: 'Other', tracks: ['Not this one'] }] }]);
  const server = await h.startServer(['--library', library]);
  atExit(server.stop);
  const browser = await h.launch();
  atExit(() => browser.close());
  const { page, problems } = await h.openPage(browser, server.url, h.PHONE);
  await h.waitFor('the playlist', async () => (await h.playlistRows(page)).length === 12);

  await page.getByRole('tab', { name: 'Library' }).tap();
  await page.locator('#search').fill('bjorn askans');
  const results = page.locator('#results li');
  await h.waitFor('one result', async () => (await results.count()) === 1);
  h.check((await results.first().textContent()).includes('Åskans sång'), 'the result is not the accented track');
  await results.first().getByRole('button', { name: 'Add' }).tap();

  await page.getByRole('tab', { name: 'Playlist', exact: true }).tap();
  await h.waitFor('the track at the end of the playlist', async () => {
    const rows = await h.playlistRows(page);
    return rows.length === 13 && rows[12].includes('Åskans sång');
  }, 2000);
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
