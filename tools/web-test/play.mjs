// Plays the served web build as a phone held upright, in headless chromium, through touch alone:
// a first launch, the privacy notice accepted by a tap, the menus walked by taps, level 1 played
// by drags to its end, then a reload that must find the coins and the unlocked level kept, then
// offline (the service worker's copy) a reload and play on; a second tab must be told the game is
// open elsewhere, and the back gesture pauses. The first launch is recorded (?record) and its
// recording saved as ARTEFACTS_DIR/browser-play.jsonl for tools/web-test.sh to replay; on the main
// menu Share, the links and Exit are tapped as a phone would (the share sheet stubbed in, then out).
// Last, in a profile of its own, a damaged saved state must be told on screen.
// Screenshots go to the artefacts folder.
//   node play.mjs URL ARTEFACTS_DIR LEVELS_DIR
// Exit codes: 0 passed, 1 failed, 77 chromium could not start.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, artefacts, levelsDir] = process.argv.slice(2);
if (!url || !artefacts || !levelsDir) {
  console.error('usage: node play.mjs URL ARTEFACTS_DIR LEVELS_DIR');
  process.exit(2);
}
fs.mkdirSync(artefacts, { recursive: true });

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
const UA = 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
const ACCEPT = 'Splash.Accept_btn_click()';
const PLAY = 'MenuManager.PlayBtnClick()';
const DISMISS = ['Avatar.ContinueAvatar', 'spintimer.CloseSpinner()', 'Mainmenu.CloseDailyreward',
                 'DailyRewardNew.CloseReward', 'DailyRewardNew.onCalim'];
const TO_LEVELS = [PLAY, 'BallSelection.SelectedBall(0)', 'BallSelection.SelectCar()',
                   'ModeSelection.ModeSeleect(0)', 'GroundSelection.GroundSeleect(0)'];

const settings = JSON.parse(fs.readFileSync(path.join(levelsDir, '..', 'settings.json'), 'utf8'));
// The main menu's links and the page each should open.
const LINKS = [['MenuManager.moregames()', settings.makerPage], ['MenuManager.rateus()', settings.storePage],
               ['MenuManager.privacy()', settings.privacyPage]];
const SHARE = 'ShareApp.shareText()';
const RECORDING = 'browser-play.jsonl';

const figures = {};
let failed = false;
const log = (...a) => console.log('web-test:', ...a);
function fail(message) {
  failed = true;
  console.log('web-test: FAILED:', message);
}
function check(cond, message) {
  if (!cond) fail(message);
  else log('ok:', message);
  return cond;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'minigolf-web-test-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
              '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
let browser;
try {
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new',
                                     userDataDir: profile, args });
} catch (e) {
  console.log('web-test: SKIPPED: chromium could not start: ' + e.message.split('\n')[0]);
  process.exit(77);
}

async function openPage(context = browser) {
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: UA });
  page.on('console', (m) => {
    const t = m.text();
    if (/error|warning|cannot|saved state|exception/i.test(t)) console.log('  [page]', t);
  });
  page.on('pageerror', (e) => fail('page error: ' + e.message));
  return page;
}

// What the page hands over to the browser, noted where the test reads it (window.__handoffs):
// window.open still opens its tab and the clipboard still gets the text; the share sheet is a
// stub noting what it was given, or is taken away so the page falls back to the clipboard.
function watchHandoffs(shareSheet) {
  const noted = { opened: [], copied: [], shared: [] };
  window.__handoffs = noted;
  const open = window.open.bind(window);
  window.open = (...a) => {
    noted.opened.push(a.map(String));
    return open(...a);
  };
  if (shareSheet) {
    Navigator.prototype.share = function (data) {
      noted.shared.push({ title: data?.title, text: data?.text, url: data?.url });
      return Promise.resolve();
    };
  } else {
    delete Navigator.prototype.share;
  }
  if (navigator.clipboard?.writeText) {
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    navigator.clipboard.writeText = (text) => {
      noted.copied.push(String(text));
      return write(text);
    };
  }
}
const handoffs = (page) => page.evaluate(() => window.__handoffs);

async function load(page, what, address = url) {
  const t0 = Date.now();
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.minigolfFirstFrameMs, { timeout: 60000 });
  const ms = await page.evaluate(() => Module.minigolfFirstFrameMs);
  log(`${what}: first frame ${Math.round(ms)} ms after navigation (${Date.now() - t0} ms wall)`);
  return ms;
}

const probe = (page, fn, ...a) => page.evaluate((fn, a) => {
  const types = a.map((v) => (typeof v === 'number' ? 'number' : 'string'));
  return JSON.parse(Module.ccall(fn, 'string', types, a));
}, fn, a);
const state = (page) => probe(page, 'minigolf_probe_state');
const tapPoint = (page, binding) => probe(page, 'minigolf_probe_tap_point', binding);

// A full-screen ad covers the game now and then; a player closes it with its close control.
async function closeAd(page) {
  const s = await state(page);
  if (!s?.ad_close) return false;
  log('closing a full-screen ad');
  await page.touchscreen.touchStart(s.ad_close[0], s.ad_close[1]);
  await sleep(80);
  await page.touchscreen.touchEnd();
  await sleep(250);
  return true;
}

async function waitFor(page, what, cond, timeout = 30000) {
  const give_up = Date.now() + timeout;
  for (;;) {
    await closeAd(page);
    const v = await cond();
    if (v) return v;
    if (Date.now() > give_up) throw new Error(`${what} did not happen within ${timeout / 1000} s: ${JSON.stringify(await state(page))}`);
    await sleep(50);
  }
}

async function touchAt(page, at) {
  await page.touchscreen.touchStart(at[0], at[1]);
  await sleep(80);
  await page.touchscreen.touchEnd();
  await sleep(80);
}

// A tap on the button if it stands still for three looks; false when it went away meanwhile.
async function tapIfShown(page, binding) {
  let last = null;
  for (let i = 0; i < 3; ++i) {
    const p = await tapPoint(page, binding);
    if (!p || (last && (p[0] !== last[0] || p[1] !== last[1]))) return false;
    last = p;
    await sleep(50);
  }
  await touchAt(page, last);
  await sleep(300);
  return true;
}

// A finger down for a few frames and up, where the button stood still for three looks.
async function tap(page, binding, timeout = 30000) {
  let last = null, steady = 0;
  const at = await waitFor(page, `a button bound to ${binding}`, async () => {
    const p = await tapPoint(page, binding);
    if (!p) { steady = 0; last = null; return null; }
    steady = last && p[0] === last[0] && p[1] === last[1] ? steady + 1 : 1;
    last = p;
    return steady >= 3 ? p : null;
  }, timeout);
  await touchAt(page, at);
}

async function toMainMenu(page, firstLaunch) {
  if (firstLaunch) {
    await tap(page, ACCEPT, 60000);
    log('the privacy notice accepted by a tap');
  }
  await waitFor(page, 'the main menu', async () => (await state(page))?.scene === 'main menu', 60000);
  // The panels a visit opens over the menu, then Play free for a while.
  let quiet = 0;
  const give_up = Date.now() + 60000;
  while (quiet < 10) {
    if (Date.now() > give_up) throw new Error('the main menu\'s Play button was not free');
    if (await closeAd(page)) { quiet = 0; continue; }
    let panel = null;
    for (const b of DISMISS) if (await tapPoint(page, b)) { panel = b; break; }
    if (panel) {
      if (await tapIfShown(page, panel)) log('closed a panel over the menu:', panel);
      quiet = 0;
      continue;
    }
    quiet = (await tapPoint(page, PLAY)) ? quiet + 1 : 0;
    await sleep(50);
  }
}

async function toLevel(page, index) {
  for (const b of TO_LEVELS) await tap(page, b);
  await waitFor(page, 'the gameplay scene', async () => (await state(page))?.scene === 'gameplay');
  await tap(page, `UIManager.levels(${index})`);
  await waitFor(page, `level ${index + 1} in play`, async () => {
    const s = await state(page);
    return s?.status === 'Playing' && s.level === index && s.ball_at_rest;
  });
}

// The shot as a finger makes it: down on the ball, dragged back over a few frames, let go.
async function shoot(page, heading, power) {
  const g = await probe(page, 'minigolf_probe_shot', heading, power);
  if (g.error) throw new Error('no shot gesture: ' + g.error);
  const [from, to] = [g.from, g.to];
  await page.touchscreen.touchStart(from[0], from[1]);
  await sleep(50);
  const steps = 12;
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps);
    await sleep(20);
  }
  await sleep(60);
  await page.touchscreen.touchEnd();
}

async function playLevel(page, index) {
  const file = path.join(levelsDir, `level${String(index + 1).padStart(2, '0')}.json`);
  const shots = JSON.parse(fs.readFileSync(file, 'utf8')).solution;
  for (const [i, s] of shots.entries()) {
    await waitFor(page, 'the ball at rest', async () => (await state(page))?.ball_at_rest);
    await shoot(page, s.heading, s.power);
    log(`level ${index + 1}: shot ${i + 1} of ${shots.length} (heading ${s.heading}, power ${s.power})`);
    await waitFor(page, 'the shot to end', async () => {
      const st = await state(page);
      return st && (st.status !== 'Playing' || st.ball_at_rest) && st;
    }, 60000);
  }
  return waitFor(page, `level ${index + 1} complete`, async () => {
    const st = await state(page);
    return st?.status === 'Complete' && st;
  }, 30000);
}

// Until the function returns something, polled; null when the time runs out.
async function poll(fn, timeout) {
  const give_up = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > give_up) return null;
    await sleep(100);
  }
}

// Share by a tap on the main menu; what the page handed over is returned.
async function tapShare(page) {
  const before = await handoffs(page);
  await tap(page, SHARE);
  return poll(async () => {
    const now = await handoffs(page);
    return (now.shared.length > before.shared.length || now.copied.length > before.copied.length) && now;
  }, 5000);
}

// The menu's links by taps: each must go to window.open as an http(s) address for a new tab, and
// a new tab must open at that address; the game's own page stays where it is.
async function tapLinks(page) {
  const opened = [];
  const onTarget = (t) => { if (t.type() === 'page') opened.push(t); };
  browser.on('targetcreated', onTarget);
  try {
    for (const [binding, address] of LINKS) {
      const asked = (await handoffs(page)).opened.length;
      const tabs = opened.length;
      await tap(page, binding);
      const call = await poll(async () => (await handoffs(page)).opened[asked], 5000);
      check(call && call[0] === address && /^https?:\/\//.test(call[0]) && call[1] === '_blank' && /noopener/.test(call[2]),
            `${binding} by a tap hands ${address} to window.open for a new tab (${JSON.stringify(call)})`);
      const tab = await poll(() => opened.slice(tabs).find((t) => t.url() === address), 10000);
      check(tab, `a new tab opens at ${address} (tabs opened: ${JSON.stringify(opened.slice(tabs).map((t) => t.url()))})`);
      for (const t of opened.slice(tabs)) await (await t.page())?.close();
      await page.bringToFront();
      check(page.url().startsWith(url), `the game's own page stays (${page.url()})`);
    }
  } finally {
    browser.off('targetcreated', onTarget);
  }
}

// Exit by taps, as on a phone: the page has no process to end, so the game goes back to its main
// menu (loaded again) and plays on.
async function tapExit(page) {
  const before = await state(page);
  const frames = (await probe(page, 'minigolf_probe_frames')).all.frames;
  await tap(page, 'MenuManager.exitBtnClick()');
  await tap(page, 'MenuManager.YesExitBtn()');
  const back = await poll(async () => {
    const s = await state(page);
    return s?.scene === 'main menu' && s.scenes_loaded > before.scenes_loaded && s;
  }, 15000);
  await sleep(500);
  const stopped = await page.evaluate(() => /stopped/.test(document.getElementById('status').textContent));
  const framesAfter = (await probe(page, 'minigolf_probe_frames')).all.frames;
  check(back && !stopped && framesAfter > frames && !(await tapPoint(page, 'MenuManager.YesExitBtn()')),
        `Exit by taps goes back to the main menu, loaded again (scene loads ${before.scenes_loaded} -> ` +
        `${back?.scenes_loaded}), and the page plays on (frames ${frames} -> ${framesAfter})`);
}

// The recording is saved through the page's own download; false when nothing came.
async function saveRecording(page) {
  const file = path.join(artefacts, RECORDING);
  fs.rmSync(file, { force: true });
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: artefacts });
  const length = await page.evaluate((name) => Module.minigolfSaveRecording(name), RECORDING);
  const text = await poll(() => {
    if (!fs.existsSync(file)) return null;
    const t = fs.readFileSync(file, 'utf8');
    return t.length >= length && t.endsWith('\n') && t;
  }, 15000);
  await cdp.detach();
  return text;
}

// A recording as the desktop writes one: its start, a line per frame in order, the end.
function checkRecording(text, done) {
  const lines = text.trimEnd().split('\n').map((l) => JSON.parse(l));
  const head = lines[0], end = lines[lines.length - 1], frames = lines.slice(1, -1);
  const seed = text.match(/"seed":(\d+)/)?.[1];  // 64 bits: more than a JSON number holds here
  check(head.recording === 'minigolf' && head.format === 1 && typeof head.version === 'string' &&
        head.version && head.version !== 'unknown' && Number.isInteger(head.seed) && head.screen?.length === 2 &&
        head.prefs && typeof head.prefs === 'object',
        `the recording starts as the desktop's do (build ${head.version}, seed ${seed}, screen ${head.screen})`);
  check(end.end === true && end.frames === frames.length && frames.every((f, i) => f.f === i + 1 && f.dt > 0) &&
        /^[0-9a-f]{16}$/.test(end.hash),
        `the recording has its ${frames.length} frames in order and ends with the hash ${end.hash}`);
  check(end.outcome?.status === 'Complete' && end.outcome.level === done.level && end.outcome.coins === done.coins,
        `the recording ends with level 1 complete (${JSON.stringify(end.outcome)})`);
  check(frames[0]?.in?.some((e) => e[0] === 'load-scene' && e[1] === 0),
        'the recording starts with the launch (load-scene 0)');
  const back = frames.some((f) => f.in?.some((e) => e[0] === 'load-scene' && e[1] !== 0));
  check(back, 'the way back to the main menu after Exit is in the recording');
  return { frames: frames.length, bytes: Buffer.byteLength(text), hash: end.hash, seed };
}

// A saved state that is not a database, put where the page keeps its saved-state folder in
// IndexedDB (the folder's copy the page reads at its start), on a page of the same origin.
async function damageSavedState(page) {
  await page.goto(new URL('manifest.webmanifest', url).href, { waitUntil: 'load' });
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('FILE_DATA', 'readwrite');
      const junk = new TextEncoder().encode('not a database, '.repeat(256));
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: junk }, '/data/saved_state.db');
      tx.oncomplete = () => resolve(junk.length);
      tx.onerror = () => reject(tx.error);
    };
  }));
}

async function shot(page, name) {
  const file = path.join(artefacts, name + '.png');
  await page.screenshot({ path: file });
  log('screenshot', file);
}

let exitCode = 0;
let page;
try {
  page = await openPage();
  const origin = new URL(url).origin;
  await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-sanitized-write']);
  let watch = await page.evaluateOnNewDocument(watchHandoffs, false);
  const recorded = new URL(url);
  recorded.searchParams.set('record', '');
  figures.first_frame_ms = await load(page, 'first launch, recorded', recorded.href);
  await shot(page, 'splash-portrait');
  await toMainMenu(page, true);
  const before = await state(page);
  await shot(page, 'menu-portrait');
  await page.emulate({ viewport: { ...PHONE, width: PHONE.height, height: PHONE.width }, userAgent: UA });
  await sleep(700);
  await shot(page, 'menu-landscape');
  await page.emulate({ viewport: PHONE, userAgent: UA });
  await sleep(700);

  // Without a share sheet, Share copies the game's link to the clipboard.
  const copied = await tapShare(page);
  const link = settings.shareText;
  check(copied && !copied.shared.length && copied.copied.at(-1)?.includes(link),
        `Share by a tap without a share sheet copies the game's link (${JSON.stringify(copied?.copied.at(-1))})`);
  const copiedNotice = await poll(async () => (await state(page))?.notice, 3000);
  check(copiedNotice === 'Link copied to the clipboard', `the page says so on screen (${JSON.stringify(copiedNotice)})`);
  const clipboard = await poll(() => page.evaluate(() => navigator.clipboard.readText().catch((e) => '')), 5000);
  check(clipboard?.includes(link), `the clipboard holds the game's link (${JSON.stringify(clipboard)})`);
  await tapLinks(page);
  await tapExit(page);
  await toMainMenu(page, false);

  await toLevel(page, 0);
  // The loading bar fills over a fixed time, then level 1's tutorial shows its steps (a new
  // player's) with a Skip button; the pictures show them.
  const tutorial = await waitFor(page, 'the tutorial\'s Skip button', () => tapPoint(page, 'tutorial.skip'), 8000)
    .catch(() => null);
  await shot(page, 'level01-portrait');
  await page.emulate({ viewport: { ...PHONE, width: PHONE.height, height: PHONE.width }, userAgent: UA });
  await sleep(700);
  await shot(page, 'level01-landscape');
  await page.emulate({ viewport: PHONE, userAgent: UA });
  await sleep(700);
  // The tutorial's steps take the ball away now and then and end in a panel over the level: a
  // player who knows the game skips them, and plays once the pause button is up and on top.
  if (tutorial && (await tapIfShown(page, 'tutorial.skip'))) log('skipped the tutorial by a tap');
  await waitFor(page, 'the pause button', () => tapPoint(page, 'UIManager.pasuebtn'), 20000);
  const done = await playLevel(page, 0);
  figures.frames_level1 = await probe(page, 'minigolf_probe_frames');
  check(done.coins > before.coins, `level 1 complete by touch: coins ${before.coins} -> ${done.coins}`);
  // The play from the launch to here, saved by the page for tools/web-test.sh to replay.
  const recording = await saveRecording(page);
  if (check(recording, `the page saves its recording as ${RECORDING}`)) figures.recording = checkRecording(recording, done);
  await shot(page, 'level01-complete-portrait');
  await page.emulate({ viewport: { ...PHONE, width: PHONE.height, height: PHONE.width }, userAgent: UA });
  await sleep(700);
  await shot(page, 'level01-complete-landscape');
  await page.emulate({ viewport: PHONE, userAgent: UA });
  await sleep(300);

  // A second tab of the game is turned away while the first plays.
  const second = await openPage();
  await second.goto(url, { waitUntil: 'load' });
  const told = await second.waitForFunction(
    () => /open in another tab/.test(document.getElementById('status').textContent), { timeout: 20000 })
    .then(() => true, () => false);
  check(told, 'a second tab is told the game is open in another tab');
  await shot(second, 'second-tab');
  await second.close();

  // The saved state reaches IndexedDB by itself: a reload finds every coin the game showed. The
  // reload, without ?record, records nothing, and has a share sheet.
  await sleep(500);
  await page.removeScriptToEvaluateOnNewDocument(watch.identifier);
  watch = await page.evaluateOnNewDocument(watchHandoffs, true);
  figures.reload_first_frame_ms = await load(page, 'reload');
  const unrecorded = await page.evaluate(() => {
    try {
      return 'saved ' + Module.minigolfSaveRecording();
    } catch (e) {
      return e.message;
    }
  });
  check(/nothing is being recorded/.test(unrecorded), `a page opened without ?record records nothing (${unrecorded})`);
  await toMainMenu(page, false);
  const sheet = await tapShare(page);
  const given = sheet?.shared.at(-1);
  check(given && given.url === link && given.title === settings.shareSubject && !sheet.copied.length &&
        !(await state(page)).notice,
        `Share by a tap with a share sheet hands it the game's link, and nothing is copied (${JSON.stringify(given)})`);
  const after = await state(page);
  check(after.coins === done.coins, `the coins are kept over a reload (${after.coins}, shown ${done.coins})`);
  check(after.levels_unlocked === done.levels_unlocked && after.levels_unlocked >= 2,
        `the unlocked levels are kept over a reload (${after.levels_unlocked})`);

  // Offline: the service worker's copy starts the game and it plays on.
  const controlled = await page.evaluate(async () => {
    if (!('serviceWorker' in navigator)) return false;
    await navigator.serviceWorker.ready;
    return !!navigator.serviceWorker.controller;
  });
  if (check(controlled, 'the page is served by its service worker')) {
    await page.setOfflineMode(true);
    figures.offline_first_frame_ms = await load(page, 'offline reload');
    await toMainMenu(page, false);
    await toLevel(page, 1);
    await shot(page, 'level02-offline-portrait');
    const offline = await state(page);
    check(offline.level === 1 && offline.status === 'Playing' && offline.coins === done.coins,
          `offline: the game started from its cached copy and level 2 is in play (${JSON.stringify(offline)})`);
    // The phone's back gesture pauses the level, as Escape does, once its pause button shows.
    await waitFor(page, 'the pause button', () => tapPoint(page, 'UIManager.pasuebtn'), 20000);
    await sleep(300);
    await page.evaluate(() => history.back());
    // Paused, the level's status reads None while the pause panel with its resume button shows.
    const paused = await waitFor(page, 'the pause panel after the back gesture',
                                 () => tapPoint(page, 'UIManager.resumebtn'), 15000).then(() => true, () => false);
    check(paused && (await state(page)).status === 'None', 'the back gesture pauses the level');
    await shot(page, 'level02-paused-portrait');
    await page.setOfflineMode(false);
  }

  // A damaged saved state, in a browser profile of its own: the game starts afresh and tells the
  // player so on screen.
  const context = await browser.createIncognitoBrowserContext();
  const damaged = await openPage(context);
  await damageSavedState(damaged);
  await load(damaged, 'a damaged saved state');
  const notice = await poll(async () => (await state(damaged))?.notice, 5000);
  check(/damaged.*starts afresh/.test(notice ?? ''), `a damaged saved state is told on screen (${JSON.stringify(notice)})`);
  await shot(damaged, 'damaged-saved-state');
  await context.close();
} catch (e) {
  fail(e.message);
  if (page) await shot(page, 'failure').catch(() => {});
}
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
fs.writeFileSync(path.join(artefacts, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
log(failed ? 'failed' : 'passed', JSON.stringify(figures));
process.exit(failed ? 1 : exitCode);
