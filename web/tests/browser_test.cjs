// The browser build's tests in Debian's chromium, headless (puppeteer-core; it never downloads a browser of
// its own). Each test is a CTest entry: node browser_test.cjs TEST SITE_DIR. The site is served by this
// script on loopback; a second server on another port plays the configuration's host (cross-origin, with
// ETags), so what a real host must send (CORS) is what is tested.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const zlib = require('zlib');

const [test, site] = process.argv.slice(2);
const chromium = process.env.LIMO_CHROMIUM || '/usr/bin/chromium';

function fail(message) {
  console.error(`web.${test}: ${message}`);
  process.exit(1);
}

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// The site's files, as any static host serves them: gzip where the browser takes it (as most hosts do),
// with no cache headers. `state.edit(name, text)` may change a text file on its way out (a new version of
// the site), `state.missing` names files it answers 404 for; `state.sent` counts the bytes of each file's
// bodies as they went out.
function serveSite() {
  const state = { edit: null, sent: {}, missing: new Set() };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile() || state.missing.has(name)) {
      response.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    if (state.edit && /\.(html|js)$/.test(name)) body = Buffer.from(state.edit(name, body.toString('utf8')));
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    state.sent[name] = (state.sent[name] || 0) + body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  return listen(server).then((address) => ({ ...address, state }));
}

// The configuration's host: GET with an ETag, 304 for a matching If-None-Match, and the CORS headers a
// page on another origin needs. `mode` switches it: 'up', 'down' (connections dropped), 'hang' (no answer).
function serveConfig(body) {
  const state = { mode: 'up', requests: [] };
  const etag = '"config-1"';
  const server = http.createServer((request, response) => {
    const cors = {
      'Access-Control-Allow-Origin': '*',
      'Access-Control-Allow-Headers': 'If-None-Match, Accept',
      'Access-Control-Expose-Headers': 'ETag',
    };
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors).end();
      return;
    }
    state.requests.push({ method: request.method, url: request.url, headers: request.headers });
    if (state.mode === 'down') {
      request.socket.destroy();
      return;
    }
    if (state.mode === 'hang') return;
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, { ...cors, ETag: etag }).end();
      return;
    }
    response.writeHead(200, { ...cors, 'Content-Type': 'application/json', ETag: etag }).end(body);
  });
  return listen(server).then((address) => ({ ...address, state }));
}

function listen(server) {
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'limo-web-'));
  const siteServer = await serveSite();
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
      if (process.env.LIMO_WEB_DEBUG) console.error(`console ${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    const open = async () => {
      await page.goto(siteServer.url + 'runner.html', { waitUntil: 'load' });
      await page.evaluate(() => window.limoReady);
    };
    // Starts the game with `config` (empty: the bundled file) and plays `lines`; gives what it printed.
    const play = async (config, lines) => {
      await page.evaluate((c) => window.limoStart(c), config);
      return page.evaluate((l, p) => window.limoRun(l, p), lines, paced);
    };
    const expectLine = (printed, pattern, what) => {
      if (!printed.some((line) => pattern.test(line)))
        fail(`${what}: no line matches ${pattern}; printed:\n${printed.filter((l) => l !== "Parking").slice(-60).join('\n')}`);
    };
    // Enough frames for the start-up scene to fetch its configuration and move on to the main menu, at a
    // player's pace (a frame every 16 ms), so a fetch over the network answers in time as it would.
    const toMenu = [...Array(360).fill('frames 1'), 'scene'];
    const paced = 16;

    // The game's window (index.html), shown at `viewport` until the main menu is up; then its screenshot.
    const openWindow = async (viewport) => {
      await page.setViewport(viewport);
      await page.goto(siteServer.url + 'index.html', { waitUntil: 'load' });
      await page.waitForFunction(() => window.limoFrames > 240, { timeout: 90000 });
    };
    const framesLater = async (count) => {
      const now = await page.evaluate(() => window.limoFrames);
      await page.waitForFunction((n) => window.limoFrames > n, { timeout: 60000 }, now + count);
    };
    // The colours [r, g, b] of a screenshot's pixels at `points`.
    const pixelsAt = (shot, points) => page.evaluate(async (data, at) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, shot, points);

    // The window's page driven by runner lines, as the desktop's window takes a script: what it printed.
    const windowLines = (lines) => page.evaluate((l) => {
      window.limoPrinted.length = 0;
      for (const line of l) Module.ccall('limo_web_line', 'number', ['string'], [line]);
      return window.limoPrinted.splice(0);
    }, lines);
    const windowSynced = () => page.evaluate(async () => {
      while (limoStorage.dirty || limoStorage.syncing) await new Promise((r) => setTimeout(r, 10));
      return limoStorage.lastError;
    });
    // Everything the page prints, kept in order for windowLines.
    await page.evaluateOnNewDocument(() => {
      window.limoPrinted = [];
      for (const kind of ['log', 'warn']) {
        const original = console[kind].bind(console);
        console[kind] = (...args) => {
          window.limoPrinted.push(args.join(' '));
          original(...args);
        };
      }
    });
    const colourCount = (shot) => page.evaluate(async (data) => {
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return seen.size;
    }, shot);
    const menuUp = () => page.waitForFunction(() => window.limoScene === 'Mainmenu' && window.limoDrawn > 2, { timeout: 90000 });
    const shotFile = (name, shot) => {
      if (process.env.LIMO_WEB_SHOTS) fs.writeFileSync(path.join(process.env.LIMO_WEB_SHOTS, name), shot, 'base64');
    };

    // The game's state as the window's page gives it (web_window.cpp).
    const state = () => page.evaluate(() => JSON.parse(Module.ccall('limo_window_state', 'string', [], [])));
    const waitFor = async (what, check, timeout = 90000) => {
      const until = Date.now() + timeout;
      for (;;) {
        const now = await state();
        if (process.env.LIMO_WEB_DEBUG) console.error(`${Date.now()} ${JSON.stringify(now)}`);
        if (check(now)) return now;
        if (Date.now() > until) fail(`${what}: still ${JSON.stringify(now)}`);
        await framesLater(5);
      }
    };
    // Fingers on the screen through the browser's own touch input ([x, y, id] each): a touchStart or a
    // touchMove lists every finger down, a touchEnd the fingers it lifts (none: all of them).
    let touchSession = null;
    const touch = async (type, points) => {
      touchSession = touchSession || (await page.createCDPSession());
      await touchSession.send('Input.dispatchTouchEvent', {
        type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
      });
    };
    // Stored level 1 (the first one driven in the car), unlocked by a runner line, then played from the
    // window's menu by taps, as a player gets there.
    const toDrivingLevel = async () => {
      await openWindow({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      await windowLines(['prefs Unlock = 1']);
      await page.touchscreen.tap(640, 630);
      await waitFor('the level selection', (s) => s.scene === 'LevelSelection');
      await framesLater(10);
      await page.touchscreen.tap(420, 245);
      return waitFor('the car, driven', (s) => s.target && s.target.driven && !s.paused);
    };

    if (test === 'window_drives') {
      // Throttle and steering held at once, each by its own finger: the car drives off and turns.
      const start = await toDrivingLevel();
      const throttle = [1150, 590, 1], steer = [110, 590, 2];
      await touch('touchStart', [throttle]);
      await touch('touchStart', [throttle, steer]);
      const held = await waitFor('both buttons held', (s) => s.keys.includes('w') && s.keys.includes('a'), 10000);
      await framesLater(8);
      const shot = await page.screenshot({ encoding: 'base64' });
      if (process.env.LIMO_WEB_SHOTS) fs.writeFileSync(path.join(process.env.LIMO_WEB_SHOTS, 'web-two-fingers.png'), shot, 'base64');
      // The on-screen buttons are there without any setting on a touch screen: the throttle's white arrow.
      const arrow = await pixelsAt(shot, Array.from({ length: 40 }, (_, i) => [1130 + (i % 8) * 5, 560 + Math.floor(i / 8) * 12]));
      if (arrow.filter((c) => c.every((v) => v > 225)).length < 8) fail(`no throttle button drawn: ${JSON.stringify(arrow)}`);
      const driving = await waitFor('the car moving', (s) => Math.hypot(s.target.x - start.target.x, s.target.z - start.target.z) > 6, 60000);
      const turned = Math.abs(Math.atan2(Math.sin(driving.target.heading - start.target.heading), Math.cos(driving.target.heading - start.target.heading)));
      if (!(turned > 0.25)) fail(`the car drove ${JSON.stringify(driving.target)} from ${JSON.stringify(start.target)} but turned only ${turned} rad`);
      // The steering finger lifts: the throttle's finger still holds its button alone.
      await touch('touchEnd', [steer]);
      const alone = await waitFor('the throttle alone', (s) => !s.keys.includes('a'), 10000);
      if (!alone.keys.includes('w')) fail(`lifting the steering finger let go of the throttle: ${JSON.stringify(alone.keys)}`);
      await touch('touchEnd', []);
      await waitFor('every button let go', (s) => s.keys.length === 0, 10000);
      if (!held.keys.includes('w')) fail('no throttle');
    } else if (test === 'window_back') {
      // The back gesture pauses a level as Escape does on the desktop, and Escape itself resumes it.
      await toDrivingLevel();
      const address = page.url();
      await page.evaluate(() => history.back());
      await waitFor('paused by the back gesture', (s) => s.paused, 20000);
      if (page.url() !== address) fail(`the back gesture left the game for ${page.url()}`);
      await page.keyboard.press('Escape');
      await waitFor('resumed by Escape', (s) => !s.paused, 20000);
      // Another tab in front hides the page (and stops its frames): the player comes back to the level
      // paused, as when the desktop's window loses its focus.
      const front = await browser.newPage();
      await front.bringToFront();
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await front.close();
      await page.bringToFront();
      await waitFor('paused after another tab', (s) => s.paused, 20000);
      await page.keyboard.press('Escape');
      await waitFor('resumed by Escape again', (s) => !s.paused, 20000);
      // Held upright, the page asks for the device to be turned, and the level pauses meanwhile.
      await page.setViewport({ width: 720, height: 1280, hasTouch: true, isMobile: true });
      await waitFor('paused upright', (s) => s.paused, 20000);
      await framesLater(10);
      await new Promise((resolve) => setTimeout(resolve, 2500));  // the picture's turn has ended
      const upright = await page.screenshot({ encoding: 'base64' });
      if (process.env.LIMO_WEB_SHOTS) fs.writeFileSync(path.join(process.env.LIMO_WEB_SHOTS, 'web-portrait.png'), upright, 'base64');
      // The picture's plain background at the corners, its words and device in the middle.
      const [corner, other] = await pixelsAt(upright, [[20, 20], [700, 1260]]);
      const background = [0x10, 0x23, 0x3b];
      for (const c of [corner, other])
        if (c.some((v, i) => Math.abs(v - background[i]) > 8)) fail(`no picture over the game upright: ${c}`);
      const shown = await page.evaluate(() => {
        const turn = document.getElementById('limo-turn');
        return turn && getComputedStyle(turn).display !== 'none' ? turn.textContent : '';
      });
      if (shown !== 'Turn your device') fail(`the picture says "${shown}"`);
      await page.setViewport({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('limo-turn')).display);
      if (hidden !== 'none') fail('the picture stays when the device is turned back');
    } else if (test === 'window_first_tap') {
      // A browser that keeps the page's sound asleep until a gesture (as phones do; headless chromium
      // would let it play at once), and every clip handed to Web Audio with its loudest sample.
      await page.evaluateOnNewDocument(() => {
        const Real = window.AudioContext;
        window.AudioContext = function (...options) {
          const context = new Real(...options);
          context.suspend();
          return context;
        };
        window.AudioContext.prototype = Real.prototype;
        window.limoClips = [];
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...when) {
          const samples = this.buffer ? this.buffer.getChannelData(0) : new Float32Array(0);
          let peak = 0;
          for (let i = 0; i < samples.length; i += 5) peak = Math.max(peak, Math.abs(samples[i]));
          window.limoClips.push({ seconds: this.buffer ? this.buffer.duration : 0, peak });
          return start.apply(this, when);
        };
      });
      await openWindow({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      const before = await page.evaluate(() => [window.limoSoundState(), !!document.fullscreenElement]);
      if (before[0] !== 'suspended' || before[1]) fail(`before any tap: sound ${before[0]}, full screen ${before[1]}`);
      // The menu's music is handed over at once, and sounds once the first tap wakes the sound.
      await page.touchscreen.tap(640, 300);
      await page.waitForFunction(() => window.limoSoundState() === 'running' && document.fullscreenElement, { timeout: 20000 })
        .catch(async () => fail(`after the first tap: ${JSON.stringify(await page.evaluate(() => [window.limoSoundState(), !!document.fullscreenElement]))}`));
      const clips = await page.evaluate(() => window.limoClips);
      if (!clips.some((c) => c.seconds > 1 && c.peak > 0.1)) fail(`no clip with sound in it reached Web Audio: ${JSON.stringify(clips)}`);
      // Behind another tab the game is silent, and it sounds again when it is back in front.
      const front = await browser.newPage();
      await front.bringToFront();
      await page.waitForFunction(() => window.limoSoundState() === 'suspended', { timeout: 10000 })
        .catch(() => fail('the sound goes on behind another tab'));
      await front.close();
      await page.bringToFront();
      await page.waitForFunction(() => window.limoSoundState() === 'running', { timeout: 10000 })
        .catch(() => fail('the sound stays off back in front'));
    } else if (test === 'window_new_tab') {
      // A tap on a banner opens the ad's address in a new tab; the game stays in its own.
      await openWindow({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      const address = page.url();
      const opened = browser.waitForTarget((t) => t.url().startsWith('https://example.com/'), { timeout: 20000 });
      await page.touchscreen.tap(160, 25);
      const tab = await opened.catch(() => fail('the banner opened no tab'));
      if (tab.type() !== 'page') fail(`the address opened as a ${tab.type()}`);
      if (page.url() !== address) fail(`the game's page went to ${page.url()}`);
      // Nothing outside loads here: the new tab's failed load is no fault of the game's page.
      errors.splice(0, errors.length, ...errors.filter((e) => !/net::ERR_/.test(e)));
    } else if (test === 'window_quit') {
      // Quitting from the main menu ends the game in a tab the browser keeps open: the page says so, and a
      // tap starts the game again. The quit panel comes with a full-screen ad: closed by its mark once it
      // shows, then Yes.
      await openWindow({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      await windowLines(['click Quit_panel']);
      await waitFor('the quit panel\'s ad closable', (s) => s.ad !== 'up', 30000);
      if ((await state()).ad === 'closable') await page.touchscreen.tap(1230, 50);
      await waitFor('the ad closed', (s) => s.ad === 'none', 10000);
      await windowLines(['click ApplicationQuit']);
      await page.waitForFunction(() => document.getElementById('limo-ended'), { timeout: 20000 })
        .catch(() => fail('the page shows nothing when the game quits'));
      const said = await page.evaluate(() => document.getElementById('limo-ended').textContent);
      if (!/play again/.test(said)) fail(`the page says "${said}"`);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.tap('#limo-ended')]);
      await page.waitForFunction(() => window.limoFrames > 10, { timeout: 90000 });
    } else if (test === 'window_taps') {
      // A finger on Play goes on to the level selection: a flat background where the menu showed the city.
      await openWindow({ width: 1280, height: 720, hasTouch: true, isMobile: true });
      const play = [640, 630], open = [[640, 140], [40, 400], [640, 560]];
      const [menuPlay] = await pixelsAt(await page.screenshot({ encoding: 'base64' }), [play]);
      if (!(menuPlay[1] > menuPlay[0] + 40 && menuPlay[1] > menuPlay[2])) fail(`no green Play button: ${menuPlay}`);
      await page.touchscreen.tap(...play);
      // The menu's loading screen takes its seconds of game time, however quick the frames are.
      await waitFor('the level selection', (s) => s.scene === 'LevelSelection');
      await framesLater(30);
      const shot = await page.screenshot({ encoding: 'base64' });
      if (process.env.LIMO_WEB_SHOTS) fs.writeFileSync(path.join(process.env.LIMO_WEB_SHOTS, 'levels-1280x720.png'), shot, 'base64');
      const after = await pixelsAt(shot, open);
      const flat = after.every((c) => c.every((v, i) => Math.abs(v - after[0][i]) <= 6));
      if (!flat) fail(`the tap did not reach the level selection: ${JSON.stringify(after)}`);
    } else if (test === 'window_draws') {
      // The game's window: the page draws the main menu, at a desktop's size and at a phone's.
      for (const [width, height] of [[1280, 720], [2340, 1080]]) {
        await openWindow({ width, height });
        const shot = await page.screenshot({ encoding: 'base64' });
        if (process.env.LIMO_WEB_SHOTS) fs.writeFileSync(path.join(process.env.LIMO_WEB_SHOTS, `menu-${width}x${height}.png`), shot, 'base64');
        const colours = await page.evaluate(async (data) => {
          const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
          const canvas = new OffscreenCanvas(image.width, image.height);
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          const pixels = context.getImageData(0, 0, image.width, image.height).data;
          const seen = new Set();
          for (let i = 0; i < pixels.length; i += 4 * 97) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
          return seen.size;
        }, shot);
        // A blank or one-colour page has a handful; the menu over the city has hundreds.
        if (colours < 50) fail(`the page at ${width} x ${height} drew ${colours} colours`);
      }
    } else if (test === 'window_screens') {
      // The main menu and level 1 on a desktop's page, a 19.5:9 phone held in landscape (with a notch's
      // safe area on its left) and a 4:3 tablet, both touch screens: the canvas keeps out of the safe
      // area, and the pictures (LIMO_WEB_SHOTS) are for looking at.
      const screens = [
        { name: '1280x720', viewport: { width: 1280, height: 720 } },
        { name: 'phone-2340x1080', viewport: { width: 780, height: 360, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
          insets: { left: 44, right: 0, top: 0, bottom: 0 } },
        { name: 'tablet-2048x1536', viewport: { width: 1024, height: 768, deviceScaleFactor: 2, hasTouch: true, isMobile: true } },
      ];
      const session = await page.createCDPSession();
      for (const screen of screens) {
        await session.send('Emulation.setSafeAreaInsetsOverride', { insets: screen.insets || {} });
        await openWindow(screen.viewport);
        await menuUp();
        const box = await page.evaluate(() => {
          const r = document.getElementById('canvas').getBoundingClientRect();
          return { left: r.left, top: r.top, right: innerWidth - r.right, bottom: innerHeight - r.bottom,
                   pixels: [document.getElementById('canvas').width, document.getElementById('canvas').height] };
        });
        const insets = { left: 0, top: 0, right: 0, bottom: 0, ...screen.insets };
        for (const side of ['left', 'top', 'right', 'bottom'])
          if (Math.abs(box[side] - insets[side]) > 0.5) fail(`${screen.name}: the canvas leaves ${box[side]} px on the ${side}, the safe area ${insets[side]}`);
        // On a software renderer the canvas holds three quarters of the device pixels a side
        // (web_platform_window.cpp), which the browser stretches over the page.
        const software = await page.evaluate(() => {
          const gl = document.createElement('canvas').getContext('webgl2');
          const info = gl.getExtension('WEBGL_debug_renderer_info');
          return /swiftshader|llvmpipe|softpipe/i.test(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        });
        const scale = (screen.viewport.deviceScaleFactor || 1) * (software ? 0.75 : 1);
        const expected = [Math.floor((screen.viewport.width - insets.left - insets.right) * scale), Math.floor(screen.viewport.height * scale)];
        if (box.pixels[0] !== expected[0] || box.pixels[1] !== expected[1]) fail(`${screen.name}: the canvas has ${box.pixels} pixels, not ${expected}`);
        shotFile(`menu-${screen.name}.png`, await page.screenshot({ encoding: 'base64' }));
        await windowLines(['prefs Level = 1', 'load GamePlay', 'wait 2']);
        await framesLater(30);
        const shot = await page.screenshot({ encoding: 'base64' });
        shotFile(`level-${screen.name}.png`, shot);
        const colours = await colourCount(shot);
        if (colours < 50) fail(`${screen.name}: the level drew ${colours} colours`);
      }
    } else if (test === 'window_config') {
      // The site built with a configuration's address (its page's limo-config-url) fetches it from that
      // host, across origins.
      const values = JSON.parse(fs.readFileSync(path.join(process.env.LIMO_SOURCE_DIR, 'assets', 'remote-config.json'), 'utf8'));
      const config = await serveConfig(JSON.stringify(values));
      siteServer.state.edit = (name, text) => name === 'index.html'
        ? text.replace('name="limo-config-url" content=""', `name="limo-config-url" content="${config.url}config.json"`) : text;
      await openWindow({ width: 1280, height: 720 });
      await menuUp();
      const printed = await page.evaluate(() => window.limoPrinted.slice());
      expectLine(printed, /^New settings loaded this session; update values accordingly\.$/, 'the fetched configuration');
      const first = config.state.requests[0];
      if (!first || first.method !== 'GET' || !first.url.startsWith('/config.json') || first.headers.accept !== 'application/json')
        fail(`the request: ${JSON.stringify(first)}`);
      config.server.close();
    } else if (test === 'window_installable') {
      await openWindow({ width: 1280, height: 720 });
      await page.evaluate(() => window.limoOffline);
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      if (installabilityErrors.length) fail(`installability errors: ${JSON.stringify(installabilityErrors)}`);
      const manifest = await session.send('Page.getAppManifest');
      if (manifest.errors && manifest.errors.length) fail(`manifest errors: ${JSON.stringify(manifest.errors)}`);
      const app = JSON.parse(manifest.data);
      if (new URL(app.start_url, manifest.url).href !== siteServer.url + 'index.html') fail(`the start page: ${app.start_url}`);
      if (app.display !== 'fullscreen' || app.orientation !== 'landscape') fail(`shown as ${app.display}, ${app.orientation}`);
      // Every icon the manifest names is served, and one is for a launcher's own shape.
      for (const icon of app.icons) {
        const answer = await page.evaluate(async (src) => (await fetch(src)).status, icon.src);
        if (answer !== 200) fail(`the icon ${icon.src}: ${answer}`);
      }
      if (!app.icons.some((icon) => /maskable/.test(icon.purpose))) fail('no maskable icon');
    } else if (test === 'window_offline') {
      await openWindow({ width: 1280, height: 720 });
      await page.evaluate(() => window.limoOffline);
      // With the site's server gone, the game starts again from what the service worker kept, at the
      // folder's own address as well as at its page's.
      siteServer.server.closeAllConnections();
      await new Promise((resolve) => siteServer.server.close(resolve));
      for (const address of [siteServer.url, siteServer.url + 'index.html']) {
        await page.goto(address, { waitUntil: 'load' });
        await menuUp();
        const colours = await colourCount(await page.screenshot({ encoding: 'base64' }));
        if (colours < 50) fail(`offline at ${address}, the page drew ${colours} colours`);
      }
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e)));
    } else if (test === 'window_worker_fails') {
      // A host that fails one of the site's files on a first visit: the service worker cannot keep the
      // version and is given up, and the page starts the game from the host all the same.
      siteServer.state.missing.add('icons/limo-maskable-512.png');
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(siteServer.url + 'index.html', { waitUntil: 'load' });
      await menuUp();
      const active = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !!(registration && registration.active);
      });
      if (active) fail('a service worker missing a file took over');
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_|404|Failed to execute 'addAll'/.test(e)));
    } else if (test === 'window_update') {
      await openWindow({ width: 1280, height: 720 });
      await page.evaluate(() => window.limoOffline);
      // The host gets a new version: another page, and a service worker of another version.
      siteServer.state.edit = (name, text) => {
        if (name === 'index.html') return text.replace('<title>', '<meta name="limo-test" content="new"><title>');
        if (name === 'sw.js') return text.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-new'");
        return text;
      };
      const isNew = () => page.evaluate(() => !!document.querySelector('meta[name="limo-test"]'));
      // The start after the change still runs the version it had (no half-old, half-new game), and fetches
      // the new one meanwhile...
      await page.reload({ waitUntil: 'load' });
      await menuUp();
      if (await isNew()) fail('the new version was taken while the old one was kept');
      await page.waitForFunction(async () => (await caches.keys()).some((k) => k.endsWith('-new')), { timeout: 60000 });
      await page.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 60000 });
      // ... which the next start plays, from the cache even with the host gone.
      siteServer.server.closeAllConnections();
      await new Promise((resolve) => siteServer.server.close(resolve));
      await page.reload({ waitUntil: 'load' });
      await menuUp();
      if (!(await isNew())) fail('the next start did not take the new version');
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e)));
    } else if (test === 'window_unlock_survives_reload') {
      // Level 0 played to its end in the player's page (as tests/scenarios/level0.script does) and "Next", then the page
      // loaded again: the unlocked level is still there, read from the browser's storage.
      await openWindow({ width: 1280, height: 720 });
      await menuUp();
      const before = await windowLines(['prefs Unlock']);
      if (before.some((line) => /^# prefs Unlock = [1-9]/.test(line))) fail(`a fresh profile has a level unlocked: ${before}`);
      const script = fs.readFileSync(path.join(process.env.LIMO_SOURCE_DIR, 'tests', 'scenarios', 'level0.script'), 'utf8')
        .split('\n').filter((line) => line.trim() && !line.startsWith('#') && line.trim() !== 'quit' && line.trim() !== 'ui');
      // "Next" stores the progress (as in tests/scenarios/demo.script).
      const played = await windowLines([...script, 'click _levelnext GamePlay', 'wait 1', 'prefs Unlock']);
      expectLine(played, /^# prefs Unlock = 1$/, 'the level completed');
      const lost = await windowSynced();
      if (lost) fail(`the browser did not keep the data: ${lost}`);
      await page.reload({ waitUntil: 'load' });
      await menuUp();
      expectLine(await windowLines(['prefs Unlock']), /^# prefs Unlock = 1$/, 'Unlock after the reload');
    } else if (test === 'window_first_visit') {
      // A first visit, as a static host with gzip serves it: what it downloads, and how long the page takes
      // to the start-up screen's first picture and to the main menu (the start-up screen itself stays
      // three seconds). Printed, for the README; only the download's size is held to its limit.
      await openWindow({ width: 1280, height: 720 });
      await menuUp();
      const sent = siteServer.state.sent;
      const packed = ['limo_web_window.wasm', 'limo_web_window.data'].reduce((sum, f) => sum + (sent[f] || 0), 0);
      const all = Object.values(sent).reduce((sum, n) => sum + n, 0);
      const brotli = ['limo_web_window.wasm', 'limo_web_window.data']
        .reduce((sum, f) => sum + zlib.brotliCompressSync(fs.readFileSync(path.join(site, f))).length, 0);
      const shown = await page.evaluate(() => window.limoShown);
      const mb = (n) => (n / 1048576).toFixed(2);
      const sec = (ms) => (ms / 1000).toFixed(2);
      console.log(`web.${test}: wasm + data ${mb(packed)} MB with gzip (${mb(brotli)} MB with brotli), the whole first visit ${mb(all)} MB`);
      console.log(`web.${test}: page load to the first picture ${sec(shown.Startup)} s, to the main menu ${sec(shown.Mainmenu)} s`);
      if (!sent['limo_web_window.wasm'] || !sent['limo_web_window.data']) fail(`not downloaded: ${JSON.stringify(sent)}`);
      if (packed > 4 * 1048576) fail(`the first visit downloads ${mb(packed)} MB of wasm and data, more than 4 MB`);
    } else if (test === 'window_fps') {
      // Frames per second at 1280 x 720 driving level 1 down its first street (the throttle held; a crash
      // further on would bring an interstitial up), with the 3D view's scale adaptive. Printed with the
      // scale it settled at; on a software renderer the scale starts small.
      await openWindow({ width: 1280, height: 720 });
      await menuUp();
      await windowLines(['prefs Level = 1', 'load GamePlay', 'frames 2']);
      await page.keyboard.down('KeyW');
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const counted = await page.evaluate(async () => {
        const [frames, start] = [window.limoDrawn, performance.now()];
        await new Promise((resolve) => setTimeout(resolve, 6000));
        return { drawn: window.limoDrawn - frames, seconds: (performance.now() - start) / 1000,
                 scale: window.limoViewScale, start: window.limoViewStart, scene: window.limoScene };
      });
      const shot = await page.screenshot({ encoding: 'base64' });
      await page.keyboard.up('KeyW');
      const renderer = await page.evaluate(() => {
        const gl = document.createElement('canvas').getContext('webgl2');
        const info = gl.getExtension('WEBGL_debug_renderer_info');
        return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
      });
      const fps = counted.drawn / counted.seconds;
      console.log(`web.${test}: ${fps.toFixed(1)} frames per second at 1280 x 720 driving level 1, the 3D view at ${counted.scale.toFixed(2)} of the window (started at ${counted.start.toFixed(2)}) on ${renderer}`);
      shotFile('driving-1280x720.png', shot);
      if (counted.scene !== 'GamePlay' || counted.drawn === 0) fail(`not driving: ${JSON.stringify(counted)}`);
      const colours = await colourCount(shot);
      if (colours < 50) fail(`the level drew ${colours} colours: not the city (an interstitial after a crash?)`);
      // The software-renderer rule: SwiftShader starts the view small, as llvmpipe does on the desktop.
      if (/swiftshader/i.test(renderer) && !(counted.start < 1)) fail(`SwiftShader was not taken for a software renderer`);
    } else if (test === 'page_loads') {
      await open();
      const printed = await play('', toMenu);
      expectLine(printed, /^New settings loaded this session; update values accordingly\.$/, 'the bundled configuration');
      expectLine(printed, /^# scene Mainmenu$/, 'the main menu');
    } else if (test === 'store_survives_reload') {
      await open();
      let printed = await play('', [...toMenu, 'prefs Unlock = 4', 'prefs Level = 3']);
      const lost = await page.evaluate(() => window.limoSynced());
      if (lost) fail(`the browser did not keep the data: ${lost}`);
      await open();
      printed = await play('', ['frames 2', 'prefs Unlock', 'prefs Level']);
      expectLine(printed, /^# prefs Unlock = 4$/, 'Unlock after the reload');
      expectLine(printed, /^# prefs Level = 3$/, 'Level after the reload');
    } else if (test === 'storage_blocked') {
      // As a browser that refuses this page any storage.
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get() { return undefined; } });
      });
      await open();
      const printed = await play('', [...toMenu, 'prefs Unlock = 4', 'prefs Unlock', 'frames 120', 'scene']);
      expectLine(printed, /^Prefs: cannot open the store '\/data\/prefs\.db' \(.*\); keeping this session's changes in memory until it can be written$/, 'the one line');
      if (printed.filter((line) => line.startsWith('Prefs: ')).length !== 1) fail(`more than one line of the store:\n${printed.join('\n')}`);
      expectLine(printed, /^# prefs Unlock = 4$/, 'the session keeps its change');
      expectLine(printed, /^# scene Mainmenu$/, 'the game plays on');
      // The page's own warning is expected; nothing else may be an error.
      errors.splice(0, errors.length, ...errors.filter((e) => !/keeps no data/.test(e)));
    } else if (test === 'storage_full') {
      // The browser's storage fills up during the session (its quota), then has room again.
      await page.evaluateOnNewDocument(() => {
        window.limoTestFull = false;
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.limoTestFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          return put.apply(this, args);
        };
      });
      await open();
      await page.evaluate(() => { limoStorage.retryMs = 200; });
      let printed = await play('', [...toMenu, 'prefs Unlock = 4']);
      if (await page.evaluate(() => window.limoSynced())) fail('the first change was not kept');
      await page.evaluate(() => { window.limoTestFull = true; });
      // The change that finds the storage full stays in the session; from then on the game's writes fail
      // as on a full disk: one line, the changes kept in memory, and the game plays on.
      printed = await page.evaluate((p) => window.limoRun(['prefs Level = 3'], p), paced);
      await page.waitForFunction(() => limoStorage.full, { timeout: 10000 });
      printed = printed.concat(await page.evaluate((p) => window.limoRun(['prefs Unlock = 5', 'prefs Unlock', 'prefs Level = 4', 'frames 120', 'scene'], p), paced));
      const storeLines = printed.filter((line) => line.startsWith('Prefs: '));
      if (storeLines.length !== 1 || !/^Prefs: .* failed \(.*\); keeping this session's changes in memory until the store '\/data\/prefs\.db' can be written$/.test(storeLines[0]))
        fail(`not the one line of a full disk:\n${printed.join('\n')}`);
      expectLine(printed, /^# prefs Unlock = 5$/, 'the session keeps its change');
      expectLine(printed, /^# scene Mainmenu$/, 'the game plays on');
      // Room again: the next change writes what the session kept, and a reload finds it.
      await page.evaluate(() => { window.limoTestFull = false; });
      await page.waitForFunction(() => !limoStorage.full, { timeout: 10000 });
      await page.evaluate((p) => window.limoRun(['prefs Sound = 1'], p), paced);
      if (await page.evaluate(() => window.limoSynced())) fail('the kept changes were not written once there was room');
      await open();
      printed = await play('', ['frames 2', 'prefs Unlock', 'prefs Level', 'prefs Sound']);
      expectLine(printed, /^# prefs Unlock = 5$/, 'Unlock after the reload');
      expectLine(printed, /^# prefs Level = 4$/, 'Level after the reload');
      expectLine(printed, /^# prefs Sound = 1$/, 'the change that found room');
      errors.splice(0, errors.length, ...errors.filter((e) => !/did not keep the game's data/.test(e)));
    } else if (test === 'config_fetch') {
      const values = JSON.parse(fs.readFileSync(path.join(process.env.LIMO_SOURCE_DIR, 'assets', 'remote-config.json'), 'utf8'));
      const config = await serveConfig(JSON.stringify(values));
      const address = config.url + 'config.json';
      await open();
      let printed = await play(address, toMenu);
      expectLine(printed, /^New settings loaded this session; update values accordingly\.$/, 'the first fetch');
      const first = config.state.requests[0];
      // A plain GET (the game sends no attributes), asking for JSON.
      if (!first || first.method !== 'GET' || !first.url.startsWith('/config.json') || first.headers.accept !== 'application/json')
        fail(`the first request: ${JSON.stringify(first)}`);
      if (first.headers['if-none-match']) fail('the first request already carried an ETag');
      await page.evaluate(() => window.limoSynced());
      // The next start sends the ETag it kept and takes the 304 as a fresh answer.
      await open();
      printed = await play(address, toMenu);
      expectLine(printed, /^New settings loaded this session; update values accordingly\.$/, 'the answer 304');
      const second = config.state.requests[config.state.requests.length - 1];
      if (second.headers['if-none-match'] !== '"config-1"') fail(`the second request's If-None-Match: ${second.headers['if-none-match']}`);
      await page.evaluate(() => window.limoSynced());
      // The host gone: the kept answer.
      config.state.mode = 'down';
      await open();
      printed = await play(address, toMenu);
      expectLine(printed, /^Remote config: fetch failed \(.*\); using cached values$/, 'the failure');
      expectLine(printed, /^No settings loaded this session; using cached values from a previous session\.$/, 'the cache');
      // A failed fetch is logged by the game; the browser reports it too, which is no fault of the page.
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e)));
      config.server.close();
    } else if (test === 'config_timeout') {
      const config = await serveConfig('{}');
      config.state.mode = 'hang';
      await open();
      // 7 s at a player's pace: the fetch's 5 s time-out falls inside.
      const printed = await play(config.url + 'config.json', Array(7 * 60).fill('frames 1'));
      expectLine(printed, /^Remote config: fetch failed \(timeout after 5 s\); using default values$/, 'the time-out');
      expectLine(printed, /^No settings loaded this session; using default values\.$/, 'the defaults');
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e)));
      config.server.closeAllConnections();
      config.server.close();
    } else if (test === 'installable') {
      await open();
      await page.evaluate(() => window.limoOffline);
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      if (installabilityErrors.length) fail(`installability errors: ${JSON.stringify(installabilityErrors)}`);
      const manifest = await session.send('Page.getAppManifest');
      if (manifest.errors && manifest.errors.length) fail(`manifest errors: ${JSON.stringify(manifest.errors)}`);
    } else if (test === 'offline') {
      await open();
      await page.evaluate(() => window.limoOffline);
      // The service worker has kept the files; with the site's server gone the game still starts.
      siteServer.server.closeAllConnections();
      await new Promise((resolve) => siteServer.server.close(resolve));
      await page.goto(siteServer.url + 'runner.html', { waitUntil: 'load' });
      await page.evaluate(() => window.limoReady);
      const printed = await play('', toMenu);
      expectLine(printed, /^# scene Mainmenu$/, 'the main menu, offline');
      errors.splice(0, errors.length, ...errors.filter((e) => !/Failed to load resource|net::ERR_/.test(e)));
    } else {
      fail('no such test');
    }
    // Full screen, headless chromium hands some touches over as already under way ("cancelable=false") and
    // says so when the game's handler declines them; the canvas takes no scrolling (touch-action: none) and
    // the touch still reaches the game, as the tests check.
    errors.splice(0, errors.length, ...errors.filter((e) => !/^Ignored attempt to cancel a touch\w* event with cancelable=false/.test(e)));
    if (errors.length) fail(`console errors:\n${errors.join('\n')}`);
    console.log(`web.${test}: passed`);
  } finally {
    await browser.close();
    if (siteServer.server.listening) siteServer.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => fail(error.stack || String(error)));
