// The browser page's cost while the intro animates, beside a floor page in the same run: the CPU
// time of all of Chromium's processes per second of animation, and the presents per second.
// The floor page puts a 320x200 picture into a canvas at 70 Hz and lets the browser scale it to
// the same 4:3 box, pixelated; nothing a page could show costs less.
//   node web_cpu.mjs SITE_DIR NPM_DIR [SECONDS [ROUNDS [SHOTS_DIR]]]
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serveSite } from '../web/serve.mjs';

const [site, npm, secondsText, roundsText, shots] = process.argv.slice(2);
const seconds = Number(secondsText || 10);
const rounds = Number(roundsText || 3);
const puppeteer = createRequire(resolve(npm, 'package.json'))('puppeteer-core');
const ticksPerSecond = 100;  // USER_HZ: /proc's clock ticks on Linux

// utime + stime of pid and every process below it, in clock ticks, by process.
function treeCpuTicks(pid) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  const tree = new Map();
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    tree.set(p, ticks.get(p) || 0);
    stack.push(...(children.get(p) || []));
  }
  return tree;
}

// The CPU seconds spent between two snapshots by the processes alive at the second; one that
// ended meanwhile (a closed page's renderer) is not counted, one that began counts whole.
function cpuSecondsBetween(before, after) {
  let ticks = 0;
  for (const [p, t] of after) ticks += t - (before.get(p) || 0);
  return ticks / ticksPerSecond;
}

const FloorPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="320" height="200" style="image-rendering:pixelated"></canvas>
<script>
  const canvas = document.getElementById('c');
  const context = canvas.getContext('2d');
  const frames = [];
  for (let f = 0; f < 8; ++f) {
    const image = new ImageData(320, 200);
    for (let i = 0; i < image.data.length; i += 4) {
      const x = (i / 4) % 320, y = Math.floor(i / 4 / 320);
      image.data[i] = (x + f * 8) & 255; image.data[i + 1] = (y * 2 + f * 16) & 255;
      image.data[i + 2] = (x ^ y) & 255; image.data[i + 3] = 255;
    }
    frames.push(image);
  }
  window.kelvaro = { presents: 0 };
  window.placeCanvas = (w, h) => { canvas.style.width = w + 'px'; canvas.style.height = h + 'px'; };
  let next = performance.now();
  (function frame() {
    context.putImageData(frames[window.kelvaro.presents % frames.length], 0, 0);
    ++window.kelvaro.presents;
    next += 1000 / 70.086;
    setTimeout(frame, Math.max(0, next - performance.now()));
  })();
</script></body></html>`;

// The picture as shown against the canvas's own: with the intro paused (the page is told it is
// hidden), every colour of a screenshot of the box must be one of the picture's, as
// nearest-neighbour scaling makes it; a smoothed scale mixes neighbours into new ones.
async function checkSharpness(page, box, path) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await new Promise((resolve) => setTimeout(resolve, 300));
  const picture = await page.evaluate(async () => {
    const { data } = await window.kelvaro.canvasPixels();
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return [...colours];
  });
  const shot = await page.screenshot({ clip: box, encoding: 'base64', ...(path ? { path } : {}) });
  const shown = await page.evaluate(async (png, pictureColours) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const known = new Set(pictureColours);
    const colours = new Set();
    let blended = 0;
    for (let i = 0; i < data.length; i += 4) {
      const c = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (!colours.has(c)) {
        colours.add(c);
        if (!known.has(c)) ++blended;
      }
    }
    return { shown: colours.size, blended };
  }, shot, picture);
  return shown;
}

async function measure(page, pid) {
  const presents0 = await page.evaluate(() => window.kelvaro.presents);
  const cpu0 = treeCpuTicks(pid);
  const t0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = (performance.now() - t0) / 1000;
  const cpu = cpuSecondsBetween(cpu0, treeCpuTicks(pid));
  const presents = (await page.evaluate(() => window.kelvaro.presents)) - presents0;
  if (process.env.KELVARO_WEB_CPU_BY_PROCESS) {
    const after = treeCpuTicks(pid);
    for (const [p, t] of after) {
      let type = 'browser';
      try {
        const m = /--type=([a-z-]+)/.exec(readFileSync(`/proc/${p}/cmdline`, 'utf8'));
        if (m) type = m[1];
      } catch {}
      const d = (t - (cpu0.get(p) || 0)) / ticksPerSecond / elapsed;
      if (d > 0.005) console.log(`    ${type} ${p}: ${d.toFixed(3)}`);
    }
  }
  return { cpuPerSecond: cpu / elapsed, presentsPerSecond: presents / elapsed };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function openSite(browser, server, width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.kelvaro && window.kelvaro.state === 'ready');
  await page.click('#start');
  // The fade-in and the pause before the animation.
  await new Promise((resolve) => setTimeout(resolve, 3500));
  const box = await page.evaluate(() => {
    const r = document.getElementById('display').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  return { page, box };
}

async function openFloor(browser, width, height, box) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.setContent(FloorPage);
  await page.evaluate((w, h) => window.placeCanvas(w, h), box.width, box.height);
  await new Promise((resolve) => setTimeout(resolve, 500));
  return page;
}

// Each page is measured in a browser of its own, so that nothing one leaves running (the audio
// service, a renderer on its way out) is counted for the other.
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
async function withBrowser(work) {
  const profile = mkdtempSync(join(tmpdir(), 'kelvaro-web-cpu-'));
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || 'chromium',
    headless: true, args: [...args, `--user-data-dir=${profile}`] });
  try {
    return await work(browser, browser.process().pid);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const server = await serveSite(site);
try {
  // Site and floor in turn, the one first and then the other, at the first size; the medians
  // are the figures.
  const [width, height] = [1000, 800];
  const sites = [];
  const floors = [];
  let box = null;
  const measureSite = () => withBrowser(async (browser, pid) => {
    const opened = await openSite(browser, server, width, height);
    box = opened.box;
    sites.push(await measure(opened.page, pid));
  });
  const measureFloor = () => withBrowser(async (browser, pid) => {
    floors.push(await measure(await openFloor(browser, width, height, box), pid));
  });
  for (let round = 0; round < rounds; ++round) {
    if (round % 2 === 0) {
      await measureSite();
      await measureFloor();
    } else {
      await measureFloor();
      await measureSite();
    }
  }
  const siteCpu = median(sites.map((m) => m.cpuPerSecond));
  const floorCpu = median(floors.map((m) => m.cpuPerSecond));
  console.log(`viewport ${width}x${height}, canvas ${Math.round(box.width)}x${Math.round(box.height)}, ` +
    `${rounds} rounds of ${seconds} s, medians:`);
  console.log(`  site : ${siteCpu.toFixed(3)} s CPU per s (${sites.map((m) => m.cpuPerSecond.toFixed(3)).join(' ')}),` +
    ` ${median(sites.map((m) => m.presentsPerSecond)).toFixed(1)} presents/s`);
  console.log(`  floor: ${floorCpu.toFixed(3)} s CPU per s (${floors.map((m) => m.cpuPerSecond.toFixed(3)).join(' ')}),` +
    ` ${median(floors.map((m) => m.presentsPerSecond)).toFixed(1)} presents/s`);
  console.log(`  site / floor: ${(siteCpu / floorCpu).toFixed(2)}x`);

  // Sharp at every size: nearest-neighbour pixels in a 4:3 box.
  await withBrowser(async (browser) => {
    for (const [w, h] of [[1000, 800], [1280, 1024], [640, 560]]) {
      const opened = await openSite(browser, server, w, h);
      const path = shots ? join(shots, `site-${w}x${h}.png`) : undefined;
      const sharpness = await checkSharpness(opened.page, opened.box, path);
      await opened.page.close();
      console.log(`viewport ${w}x${h}: canvas ${Math.round(opened.box.width)}x` +
        `${Math.round(opened.box.height)} (${(opened.box.width / opened.box.height).toFixed(3)}:1);` +
        ` of its ${sharpness.shown} colours, ${sharpness.blended} not in the picture`);
    }
  });
} finally {
  server.closeAllConnections();
  server.close();
}
