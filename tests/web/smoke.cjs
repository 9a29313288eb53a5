// The browser build played as a person plays it on a phone: headless Chromium (SwiftShader WebGL 2)
// at 390x844 CSS pixels and pixel ratio 2, a fresh install. It taps "ACCEPT AND PLAY", hears the
// sound start with that tap, drags a finger to steer, checks the screenshots, reloads to see the
// consent kept, and measures the frame rate. With --show it also lets the autopilot play one match and keeps the win screen and the
// leaderboard.
//
//   node tests/web/smoke.cjs --site build-web/site --out DIR [--chromium PATH] [--seed N] [--show]
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const args = { site: 'build-web/site', out: 'build-web/smoke', seed: '3', chromium: process.env.VORREL_CHROMIUM };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i].replace(/^--/, '');
  if (a === 'show') args.show = true;
  else if (['site', 'out', 'seed', 'chromium'].includes(a) && i + 1 < process.argv.length) args[a] = process.argv[++i];
  else { console.error(`smoke: unknown argument ${process.argv[i]}`); process.exit(2); }
}

// ---- PNG pixels (8-bit RGB/RGBA, as Chromium writes them) ----------------------------------------
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
      if (data[8] !== 8 || (data[9] !== 6 && data[9] !== 2)) throw new Error('smoke: unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = f === 1 ? a : f === 2 ? b : f === 3 ? (a + b) >> 1 : f === 4 ? (pa <= pb && pa <= pc ? a : pb <= pc ? b : c) : 0;
      line[x] = (line[x] + pred) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) px[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return { width, height, px };
}

// Bounding box (CSS pixels) of the pixels near colour rgb, with their count.
function findColour(img, rgb, tolerance, scale) {
  let n = 0, x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = 0; y < img.height; ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = (y * img.width + x) * 4;
      if (Math.abs(img.px[i] - rgb[0]) + Math.abs(img.px[i + 1] - rgb[1]) + Math.abs(img.px[i + 2] - rgb[2]) > tolerance) continue;
      ++n; x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  return { n, cx: (x0 + x1) / 2 / scale, cy: (y0 + y1) / 2 / scale, w: (x1 - x0) / scale, h: (y1 - y0) / scale };
}

// Share of pixels that differ clearly between two images of one size.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.px.length; i += 4)
    if (Math.abs(a.px[i] - b.px[i]) + Math.abs(a.px[i + 1] - b.px[i + 1]) + Math.abs(a.px[i + 2] - b.px[i + 2]) > 48) ++n;
  return n / (a.px.length / 4);
}

// Number of distinct colours (quantised), to tell a drawn frame from a blank one.
function colours(img) {
  const seen = new Set();
  for (let i = 0; i < img.px.length; i += 4 * 7) seen.add((img.px[i] >> 4) << 8 | (img.px[i + 1] >> 4) << 4 | img.px[i + 2] >> 4);
  return seen.size;
}

// Mean colour of the square of half size r (image pixels) around x, y.
function average(img, x, y, r) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let j = Math.round(y - r); j <= y + r; ++j)
    for (let i = Math.round(x - r); i <= x + r; ++i) {
      const o = (j * img.width + i) * 4;
      for (let c = 0; c < 3; ++c) sum[c] += img.px[o + c];
      ++n;
    }
  return sum.map((v) => v / n);
}

// ---- The page -----------------------------------------------------------------------------------
// In the page before the game: counts animation frames and can hold them, so a screenshot catches
// exactly the frame a log line came from (the game only advances inside an animation frame).
const frameGate = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const gate = window.vorrelGate = { frames: 0, held: [], hold: false, holdOn: null, log: [] };
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (gate.hold) { gate.held.push(cb); return; }
    ++gate.frames;
    cb(t);
  });
  gate.release = () => { gate.hold = false; const held = gate.held; gate.held = []; held.forEach((cb) => raf(cb)); };
  for (const name of ['log', 'warn']) {
    const original = console[name].bind(console);
    console[name] = (...a) => {
      const text = a.join(' ');
      gate.log.push(text);
      if (gate.holdOn && gate.holdOn.test(text)) { gate.hold = true; gate.holdOn = null; }
      original(...a);
    };
  }
};

let failures = 0;
function check(ok, what) {
  console.log(`smoke: ${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
}

function findChromium() {
  if (args.chromium) return args.chromium;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('smoke: no chromium on PATH (set VORREL_CHROMIUM or pass --chromium)');
}

async function startServer() {
  const server = spawn('python3', [path.join(__dirname, '../../web/serve.py'), '--dir', args.site, '--port', '0', '--quiet'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => { const m = /:(\d+)\//.exec(String(d)); if (m) resolve(m[1]); });
    server.on('exit', (code) => reject(new Error(`smoke: serve.py ended (${code})`)));
  });
  return { server, base: `http://127.0.0.1:${port}/` };
}

async function waitForLog(page, pattern, seconds) {
  const source = pattern.source;
  await page.waitForFunction((s) => window.vorrelGate.log.some((l) => new RegExp(s).test(l)), source,
                             { timeout: seconds * 1000, polling: 100 });
}

// A finger on the screen through the browser's own touch input (CSS pixels).
async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

async function shot(page, name) {
  const file = path.join(args.out, name);
  const buf = await page.screenshot({ path: file });
  return decodePng(buf);
}

async function framesPerSecond(page, seconds) {
  const f0 = await page.evaluate(() => window.vorrelGate.frames);
  await page.waitForTimeout(seconds * 1000);
  return ((await page.evaluate(() => window.vorrelGate.frames)) - f0) / seconds;
}

async function playByTouch(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                             isMobile: true, hasTouch: true });
  await context.addInitScript(frameGate);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (/\[error\]|Aborted|exception/i.test(m.text())) errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);
  await page.goto(`${base}?seed=${args.seed}`);
  await waitForLog(page, /scene "Logo" loaded/, 60);

  // The consent panel: its green button is where a person taps.
  let consent, button;
  for (let i = 0; i < 40 && !(button && button.n > 20000); ++i) {
    await page.waitForTimeout(500);
    consent = await shot(page, 'consent.png');
    button = findColour(consent, [0x30, 0xa0, 0x50], 60, 2);
  }
  check(button && button.n > 20000 && button.w > 150, `consent panel with its "ACCEPT AND PLAY" button at (${button.cx | 0}, ${button.cy | 0})`);
  // The sound device. A phone's browser holds a page's audio context until the first tap; headless
  // Chromium lets it run, so it is held here as a phone would, and the tap must start it. The
  // samples the mixer queues are watched where the page hands them to the browser.
  const silentBefore = await page.evaluate(async () => {
    const sdl = window.Module.SDL2;
    if (!sdl || !sdl.audio || !sdl.audio.scriptProcessorNode) return 'no sound device';
    if (sdl.audioContext.state === 'running') await sdl.audioContext.suspend();
    const node = sdl.audio.scriptProcessorNode, play = node.onaudioprocess;
    window.vorrelGate.peak = 0;
    node.onaudioprocess = (e) => {
      play(e);
      for (const v of e.outputBuffer.getChannelData(0)) window.vorrelGate.peak = Math.max(window.vorrelGate.peak, Math.abs(v));
    };
    return sdl.audioContext.state;
  });
  check(silentBefore === 'suspended', `before the first tap the sound waits (${silentBefore})`);
  await touch(cdp, 'touchStart', button.cx, button.cy);
  await page.waitForTimeout(80);
  await touch(cdp, 'touchEnd');
  await waitForLog(page, /level ".*" loaded/, 60);
  check(true, 'the tap started the match scene');
  await page.waitForTimeout(4500);  // the countdown
  const sound = await page.evaluate(() => ({ state: window.Module.SDL2.audioContext.state, peak: window.vorrelGate.peak }));
  check(sound.state === 'running' && sound.peak > 0.01,
        `after the tap the game's sound plays (${sound.state}, peak ${sound.peak.toFixed(3)})`);
  const before = await shot(page, 'match-start.png');

  // Steer: press low in the middle, then drag round in a slow circle.
  const cx = 195, cy = 620;
  await touch(cdp, 'touchStart', cx, cy);
  let steering, knob;
  for (let step = 0; step <= 80; ++step) {
    const a = step / 80 * Math.PI * 2;
    await touch(cdp, 'touchMove', cx + 70 * Math.sin(a), cy - 70 * Math.cos(a));
    await page.waitForTimeout(60);
    if (step === 30) {
      steering = await shot(page, 'match-touch.png');
      knob = [cx + 70 * Math.sin(a), cy - 70 * Math.cos(a)];
    }
  }
  await touch(cdp, 'touchEnd');
  const after = await shot(page, 'match-after.png');
  check(colours(steering) > 40, `the match frame is drawn (${colours(steering)} colours)`);
  check(changed(consent, steering) > 0.3, `the match is not the consent panel (${(changed(consent, steering) * 100).toFixed(0)}% changed)`);
  const k = average(steering, knob[0] * 2, knob[1] * 2, 8);
  check(Math.min(...k) > 200, `the joystick's knob is under the finger at (${knob[0] | 0}, ${knob[1] | 0}) (colour ${k.map((v) => v | 0)})`);
  check(changed(before, after) > 0.02, `the steered match moved on (${(changed(before, after) * 100).toFixed(1)}% changed)`);
  const fps = await framesPerSecond(page, 5);
  console.log(`smoke: ${fps.toFixed(1)} frames per second in the match (SwiftShader, 780x1688 pixels)`);
  check(fps > 5, 'the match runs at a playable rate');

  // A reload keeps the consent: the match comes back without a tap.
  await page.reload();
  await waitForLog(page, /level ".*" loaded/, 60);
  check(true, 'after a reload the match starts without the consent panel (the data dir persisted)');
  check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
  await context.close();
}

// The autopilot plays one match; the frame gate stops the page on the frames that the result
// screen and the leaderboard are first tapped in, for their screenshots.
async function showEndScreens(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                             isMobile: true, hasTouch: true });
  await context.addInitScript(frameGate);
  const page = await context.newPage();
  await page.goto(`${base}?autoplay&seed=${args.seed}&matches=2`);
  await waitForLog(page, /level ".*" loaded/, 120);
  await page.evaluate(() => { window.vorrelGate.holdOn = /autopilot: tap on the result screen/; });
  await page.waitForFunction(() => window.vorrelGate.hold, null, { timeout: 240000, polling: 200 });
  const result = (await page.evaluate(() => window.vorrelGate.log.filter((l) => l.startsWith('{"match"')))).pop();
  console.log(`smoke: match ${result}`);
  await shot(page, 'result.png');
  await page.evaluate(() => { window.vorrelGate.holdOn = /autopilot: tap on the leaderboard/; window.vorrelGate.release(); });
  await page.waitForFunction(() => window.vorrelGate.hold, null, { timeout: 60000, polling: 100 });
  await shot(page, 'leaderboard.png');
  await page.evaluate(() => window.vorrelGate.release());
  await context.close();
}

(async () => {
  fs.mkdirSync(args.out, { recursive: true });
  const { server, base } = await startServer();
  const root = process.getuid && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
    chromiumSandbox: !root,
  });
  try {
    await playByTouch(browser, base);
    if (args.show) await showEndScreens(browser, base);
  } catch (e) {
    check(false, String(e && e.stack || e));
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`smoke: screenshots in ${args.out}`);
  console.log(`${failures ? 0 : 1} passed, ${failures ? 1 : 0} failed`);
  process.exit(failures ? 1 : 0);
})();
