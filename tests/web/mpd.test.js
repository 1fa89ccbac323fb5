// A change made with mpc on a private MPD (its own folder, Unix socket only, null outputs)
// reaches the page within a second: shuffle and repeat switched on from the command line show
// on the page's transport row.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const h = require('./harness.js');

function which(name) {
  try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim() || null; } catch { return null; }
}

async function startMpd(dir) {
  fs.mkdirSync(path.join(dir, 'music'));
  fs.mkdirSync(path.join(dir, 'playlists'));
  const socket = path.join(dir, 'socket');
  fs.writeFileSync(path.join(dir, 'mpd.conf'), [
    `music_directory "${dir}/music"`, `playlist_directory "${dir}/playlists"`, `db_file "${dir}/db"`,
    `state_file "${dir}/state"`, `log_file "${dir}/log"`, `pid_file "${dir}/pid"`, `bind_to_address "${socket}"`,
    'auto_update "no"', 'zeroconf_enabled "no"', 'audio_output {', '  type "null"', '  name "Null"', '  mixer_type "software"', '}', ''].join('\n'));
  const env = { ...process.env };
  delete env.MPD_HOST;
  delete env.MPD_PORT;
  const child = spawn('mpd', ['--no-daemon', path.join(dir, 'mpd.conf')], { env, stdio: 'ignore' });
  await h.waitFor('MPD to listen', () => {
    try { execFileSync('mpc', ['-h', socket, 'status'], { stdio: 'ignore' }); return true; } catch { return false; }
  }, 10000);
  return { child, socket };
}

h.run('a change from mpc reaches the page within 1 s', async (atExit) => {
  if (!which('mpd') || !which('mpc')) h.skip('mpd or mpc is not installed');
  const dir = h.tempDir('zandrel-mpd-');
  atExit(() => fs.rmSync(dir, { recursive: true, force: true }));
  const mpd = await startMpd(dir);
  atExit(() => h.stopChild(mpd.child));
  execFileSync('mpc', ['-h', mpd.socket, 'random', 'off'], { stdio: 'ignore' });
  execFileSync('mpc', ['-h', mpd.socket, 'repeat', 'off'], { stdio: 'ignore' });
  const server = await h.startServer(['--mpd', mpd.socket]);
  atExit(server.stop);
  const browser = await h.launch();
  atExit(() => browser.close());
  const { page, problems } = await h.openPage(browser, server.url, h.PHONE);
  await h.waitFor('the page to show shuffle off', async () => (await h.transportLabel(page)).includes('shuffle off'));

  for (const [what, label] of [['random', 'shuffle on'], ['repeat', 'repeat on']]) {
    const started = Date.now();
    execFileSync('mpc', ['-h', mpd.socket, what, 'on'], { stdio: 'ignore' });
    await h.waitFor(`"${label}" on the page`, async () => (await h.transportLabel(page)).includes(label), 1000);
    console.log(`mpc ${what} on: on the page after ${Date.now() - started} ms`);
  }
  h.check(!problems.length, `page errors: ${problems.join('; ')}`);
});
