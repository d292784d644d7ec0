// The browser test (./dev.sh web-test): serves the built page on 127.0.0.1, opens it in headless
// Chromium and drives it over the DevTools protocol (on a pipe, no extra packages): the home screen comes
// up, level 1 is won by real mouse taps, the win is still there after the browser is closed and started
// again (once closed at the very frame of the win), and the screenshots show the table.
// Waits are counted in the page's animation frames, never in sleeps.
//
//   node web/test.mjs [--site build-web/site] [--shots /tmp/web-shots] [--chromium /usr/bin/chromium]

import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { gzipSync, inflateSync } from 'node:zlib';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const site = resolve(args.site ?? 'build-web/site');
const shots = resolve(args.shots ?? '/tmp/web-shots');
const chromium = args.chromium ?? 'chromium';

// The reference screen, origin bottom left (as the game's scripts tap it), and the home screen's Play.
const Reference = { w: 720, h: 1280 };
const PlayButton = { x: 360, y: 425 };
// Not 9:16 on purpose: the page letterboxes, and taps must still land where they are aimed.
const Viewport = { width: 600, height: 960 };
// Frames of the page's clock (about 60 a second) a step may take before it fails.
const StepFrames = 60 * 60;
// Seconds of wall time after which a step whose page draws no frames any more fails.
const GuardSeconds = 180;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// ---- the page's server

const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = createServer((req, res) => {
    const path = join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!path.startsWith(site)) return res.writeHead(403).end();
    try {
      const body = readFileSync(statSync(path).isDirectory() ? join(path, 'index.html') : path);
      res.writeHead(200, { 'Content-Type': Types[extname(path)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---- Chromium over its DevTools pipe: JSON messages ended by a NUL, commands on fd 3, answers on fd 4

class Browser {
  static async launch(profile) {
    const b = new Browser();
    b.proc = spawn(chromium, [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
      '--no-default-browser-check', '--no-sandbox', '--disable-gpu-sandbox', '--mute-audio',
      // WebGL 2 through ANGLE on SwiftShader; the plain SwiftShader switch loses the context.
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      // A page in the background must keep its frames coming.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', `--window-size=${Viewport.width},${Viewport.height}`,
      'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    b.proc.stderr.on('data', (d) => process.env.GLASSWORKS_WEB_VERBOSE && process.stderr.write(d));
    b.exited = new Promise((ok) => b.proc.on('exit', ok));
    b.next = 1;
    b.waiting = new Map();
    b.listeners = [];
    let buffer = Buffer.alloc(0);
    b.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) b.receive(JSON.parse(buffer.subarray(0, end).toString()));
    });
    const { targetInfos } = await b.send('Target.getTargets');
    const page = targetInfos.find((t) => t.type === 'page');
    b.session = (await b.send('Target.attachToTarget', { targetId: page.targetId, flatten: true })).sessionId;
    await b.page('Runtime.enable');
    await b.page('Page.enable');
    await b.page('Emulation.setDeviceMetricsOverride', { ...Viewport, deviceScaleFactor: 1, mobile: false });
    b.on('Runtime.consoleAPICalled', (p) => {
      const text = p.args.map((a) => a.value ?? a.description ?? '').join(' ');
      if (process.env.GLASSWORKS_WEB_VERBOSE || p.type === 'warning' || p.type === 'error' || /error|warn/i.test(text)) console.log(`  page: ${text}`);
    });
    b.on('Runtime.exceptionThrown', (p) => console.log(`  page exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`));
    return b;
  }

  receive(msg) {
    if (msg.id && this.waiting.has(msg.id)) {
      const { ok, fail, method } = this.waiting.get(msg.id);
      this.waiting.delete(msg.id);
      if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
      else ok(msg.result);
    } else if (msg.method) {
      for (const [method, fn] of this.listeners) if (method === msg.method) fn(msg.params);
    }
  }

  on(method, fn) { this.listeners.push([method, fn]); }

  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.proc.stdio[3].write(JSON.stringify({ id, method, params, ...(sessionId && { sessionId }) }) + '\0');
    return new Promise((ok, fail) => this.waiting.set(id, { ok, fail, method }));
  }

  page(method, params) { return this.send(method, params, this.session); }

  async evaluate(expression) {
    const r = await this.page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
    return r.result.value;
  }

  // Resolves with the game's state on the first animation frame where test(state) holds, checked once a
  // frame in the page; fails after frames frames.
  async until(what, test, frames = StepFrames) {
    // A guard for a page that stops drawing frames at all (a hung or crashed page): never a wait.
    let guard;
    const stalled = new Promise((ok) => { guard = setTimeout(() => ok({ stalled: true }), GuardSeconds * 1000); });
    const found = await Promise.race([stalled, this.evaluate(`new Promise((ok) => {
      const test = ${test.toString()};
      let left = ${frames};
      let state = null;
      const look = () => {
        try {
          if (window.Module && Module.calledRun && Module._glassworks_web_state)
            state = JSON.parse(UTF8ToString(Module._glassworks_web_state()));
          if (state && test(state)) return ok({ state, ms: performance.now(), saves: Module.glassworksSaves });
        } catch (e) {
          return ok({ failed: String(e && e.stack || e), state });
        }
        if (--left <= 0) return ok({ timedOut: true, state });
        requestAnimationFrame(look);
      };
      look();
    })`)]);
    clearTimeout(guard);
    if (found.stalled) throw new Error(`${what}: the page drew no ${frames} frames in ${GuardSeconds} s`);
    if (found.failed) throw new Error(`${what}: the page failed: ${found.failed}`);
    if (found.timedOut) throw new Error(`${what}: not within ${frames} frames (last state ${JSON.stringify(found.state)})`);
    return found;
  }

  // Game frames, counted by the game's own clock.
  async frames(n) {
    const start = (await this.until('a frame', () => true)).state.frame;
    return this.until(`${n} frames`, new Function('s', `return s.frame >= ${start + n};`));
  }

  // A real mouse click at a point of the reference screen, through the page's scale and letterbox.
  async tap(point) {
    const rect = await this.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
    const x = rect.x + (point.x / Reference.w) * rect.w;
    const y = rect.y + (1 - point.y / Reference.h) * rect.h;
    await this.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    // Press and release on separate game frames, as a finger would.
    await this.frames(2);
    await this.page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
    await this.frames(2);
  }

  async screenshot(name) {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    const file = join(shots, name);
    writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }

  async close() {
    await this.send('Browser.close').catch(() => {});
    await this.exited;
  }
}

// ---- what a screenshot shows

// The PNG's pixels as RGBA rows (8-bit truecolour, with or without alpha, as Chromium writes them).
function decodePng(file) {
  const png = readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12]) throw new Error(`${file}: an unexpected PNG layout`);
    } else if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter]) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = 255;
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

// Distinct colours (to 4 bits a channel) and the share of pixels that are not the page's black, inside
// the canvas's rectangle.
function looks(file, cssRect) {
  const { width, pixels } = decodePng(file);
  // The screenshot has the screen's pixels, the rectangle the page's.
  const k = width / Viewport.width;
  const rect = { x: cssRect.x * k, y: cssRect.y * k, w: cssRect.w * k, h: cssRect.h * k };
  const colours = new Set();
  let lit = 0, total = 0;
  for (let y = Math.ceil(rect.y); y < Math.floor(rect.y + rect.h); y += 2)
    for (let x = Math.ceil(rect.x); x < Math.floor(rect.x + rect.w); x += 2) {
      const i = (y * width + x) * 4, r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      if (r + g + b > 24) lit++;
      total++;
    }
  return { colours: colours.size, lit: lit / Math.max(1, total) };
}

// A screen drawn by the game: the canvas lit nearly all over, in many colours (a blank or black page,
// or a lone clear colour, has a handful).
function showsGame(file, rect, what) {
  const l = looks(file, rect);
  return check(l.lit > 0.9 && l.colours >= 40, `${what}: ${file} shows the game (${l.colours} colours, ${(l.lit * 100).toFixed(0)}% lit)`);
}

// ---- the run

const Stage = { Ready: 0, Play: 1, Settlement: 2 };
const atHome = (s) => s.view === 'MainMenu' && s.stage === 0 && s.interactive;

async function openGame(browser, url) {
  await browser.page('Page.navigate', { url });
  const home = await browser.until('the home screen', atHome);
  console.log(`home screen ${home.ms.toFixed(0)} ms after the page began loading (frame ${home.state.frame})`);
  return home;
}

async function playLevel1(browser, onWin) {
  await browser.tap(PlayButton);
  // Ready once the wave has gone and the first-pour lesson (1) points the way, as a new player sees it.
  const table = await browser.until('level 1 ready for taps',
                                    (s) => s.stage === 1 && s.interactive && s.bottles.length === 3 && s.guide === 1);
  check(table.state.level === 1, `level 1 is on the table (level ${table.state.level}, ${table.state.bottles.length} bottles)`);
  // The first-pour lesson shows the way: the right-hand bottle into the left-hand one.
  const [to, , from] = table.state.bottles.map(([x, y]) => ({ x, y }));
  await onWin.before?.();
  await browser.tap(from);
  // The teacher praises the lift: taps on her speech box read on until she is done, and then the tap
  // on the other bottle both closes her box and pours.
  for (let lesson; !(lesson = (await browser.until('the lesson after the lift', (s) => s.lesson)).state.lesson).passes;)
    await browser.tap({ x: lesson.box[0], y: lesson.box[1] });
  await browser.tap(to);
  const won = await browser.until('the win', (s) => s.stage === 2);
  await onWin.won?.(won);
  return won;
}

async function main() {
  mkdirSync(shots, { recursive: true });
  for (const name of ['glassworks.js', 'glassworks.wasm', 'glassworks.data', 'index.html'])
    if (!check(statSync(join(site, name), { throwIfNoEntry: false }), `${name} is built`)) return;
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const firstRun = `${base}?${process.env.GLASSWORKS_WEB_VERBOSE ? 'arg=--verbose&' : ''}arg=--set-pref&arg=HasSelectGender=1&arg=--set-pref&arg=IsFirstPlay=0`;
  const files = ['glassworks.wasm', 'glassworks.data', 'glassworks.js'];
  const sizes = files.map((name) => [statSync(join(site, name)).size, gzipSync(readFileSync(join(site, name))).length]);
  const mib = (bytes) => (bytes / 1048576).toFixed(2);
  console.log(`download: ${files.map((name, i) => `${name} ${sizes[i][0]} B (gzip ${sizes[i][1]} B)`).join(', ')}; ` +
              `${mib(sizes.reduce((a, s) => a + s[0], 0))} MiB in all, ${mib(sizes.reduce((a, s) => a + s[1], 0))} MiB gzipped`);
  const profiles = [mkdtempSync(join(tmpdir(), 'glassworks-web-a-')), mkdtempSync(join(tmpdir(), 'glassworks-web-b-'))];
  let browser;
  try {
    // 1. A fresh browser: home, level 1 won by taps, each screen photographed.
    browser = await Browser.launch(profiles[0]);
    const home = await openGame(browser, firstRun);
    check(home.state.level === 1, `a fresh browser starts at level 1 (level ${home.state.level})`);
    const rect = await browser.evaluate(`(() => { const r = Module.canvas.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; })()`);
    check(Math.abs(rect.w / rect.h - 9 / 16) < 0.01 && (Math.abs(rect.w - Viewport.width) < 1 || Math.abs(rect.h - Viewport.height) < 1),
          `the canvas fills the window at 9:16 (${rect.w.toFixed(0)}x${rect.h.toFixed(0)} in ${Viewport.width}x${Viewport.height})`);
    await browser.frames(30);
    showsGame(await browser.screenshot('home.png'), rect, 'home screen');
    await playLevel1(browser, {
      before: async () => {
        await browser.frames(30);
        showsGame(await browser.screenshot('level1-before.png'), rect, 'level 1 before the pour');
      },
      won: async () => {
        showsGame(await browser.screenshot('level1-after.png'), rect, 'level 1 after the pour');
      },
    });
    const results = await browser.until('the results screen', (s) => s.view === 'Settlement');
    await browser.frames(60);
    showsGame(await browser.screenshot('results.png'), rect, 'results screen');
    check(results.state.level === 2, `the win moves the player on to level 2 (level ${results.state.level})`);
    await browser.close();

    // 2. The same browser profile, started again: the win is kept.
    browser = await Browser.launch(profiles[0]);
    const again = await openGame(browser, base);
    check(again.state.level === 2, `after a browser restart the home screen is at level 2 (level ${again.state.level})`);
    await browser.close();

    // 3. Another fresh browser, closed at the very frame the win shows, then started again.
    browser = await Browser.launch(profiles[1]);
    await openGame(browser, firstRun);
    const won = await playLevel1(browser, {});
    console.log(`closing at frame ${won.state.frame}, IndexedDB copies done ${won.saves.written}, in flight ${won.saves.pending}`);
    await browser.close();
    browser = await Browser.launch(profiles[1]);
    const kept = await openGame(browser, base);
    check(kept.state.level === 2, `a browser closed at the moment of the win keeps it (level ${kept.state.level})`);
    await browser.close();
    browser = null;
  } catch (e) {
    check(false, e.message);
    if (browser) console.log(`  the page as it was: ${await browser.screenshot('failure.png').catch(() => 'no screenshot')}`);
  } finally {
    if (browser) await browser.close();
    server.close();
    for (const p of profiles) rmSync(p, { recursive: true, force: true });
  }
  console.log(failures ? `web test: ${failures} failed` : `web test: passed; screenshots in ${shots}`);
}

await main();
process.exit(failures ? 1 : 0);
