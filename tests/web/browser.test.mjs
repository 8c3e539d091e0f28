// The site in headless Chromium, served from 127.0.0.1 by the test itself: a click anywhere
// starts picture and sound, Escape brings the fades and the credits (in view at 1280x1024), on
// a worker's canvas or on the page's own, the fullscreen button shows the screen alone, a missing
// data file its report.
//   KELVARO_WEB_BUILD=web build KELVARO_NPM=folder with puppeteer-core installed
//   [CHROMIUM=/usr/bin/chromium] node --test browser.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serveSite } from '../../web/serve.mjs';

const web = process.env.KELVARO_WEB_BUILD;
const npm = process.env.KELVARO_NPM;
assert.ok(web && npm, 'KELVARO_WEB_BUILD and KELVARO_NPM name the web build and the npm folder');
const puppeteer = createRequire(join(npm, 'package.json'))('puppeteer-core');
const site = join(web, 'site');

let browser;
let profile;
before(async () => {
  profile = mkdtempSync(join(tmpdir(), 'kelvaro-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
});
after(async () => {
  await browser?.close();
  rmSync(profile, { recursive: true, force: true });
});

// The page of a fresh server; both go when the test ends, however it ends.
// prepare, when given, runs in the page before its own scripts.
async function openSite(t, hidden = [], viewport = { width: 800, height: 700 }, prepare = null) {
  const server = await serveSite(site, { hidden });
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.setViewport(viewport);
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('response', (response) => {
    if (!response.ok()) errors.push(`${response.status()} ${response.url()}`);
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.kelvaro && window.kelvaro.state === 'ready');
  t.after(async () => {
    await page.close();
    server.closeAllConnections();
    server.close();
  });
  return { page, errors };
}

// A sample of the canvas: its distinct colours, a fingerprint of the pixels and their sum.
function sampleCanvas(page) {
  return page.evaluate(async () => {
    const { data } = await window.kelvaro.canvasPixels();
    const colours = new Set();
    let hash = 0;
    let brightness = 0;
    for (let i = 0; i < data.length; i += 4 * 7) {
      const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      colours.add(rgb);
      hash = (Math.imul(hash, 31) + rgb) | 0;
      brightness += data[i] + data[i + 1] + data[i + 2];
    }
    return { colours: colours.size, hash, brightness };
  });
}

test('a click plays picture and sound; Escape brings the fades and the credits', async (t) => {
  const { page, errors } = await openSite(t);
  await page.click('#start');
  await page.waitForFunction(() => window.kelvaro.state === 'running');
  // The fade-in takes about two seconds, then the full picture stands for half a second before
  // the animation: the canvas is watched until one picture has stood for 300 ms, however slowly
  // a loaded machine runs the fade.
  const fading = [];
  let standing = 0;
  for (let since = Date.now(), start = since; Date.now() - start < 30000;) {
    const { brightness } = await sampleCanvas(page);
    if (brightness !== fading[fading.length - 1]) since = Date.now();
    fading.push(brightness);
    if (brightness > 0 && Date.now() - since >= 300) {
      standing = brightness;
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.ok(await page.evaluate(() => window.kelvaro.audioFrames > 0), 'the worklet runs');
  assert.ok(standing > 0, `the faded-in picture stands (${fading.join(' ')})`);
  const leadUp = fading.slice(0, fading.indexOf(standing));
  assert.ok(leadUp.length > 0 && leadUp[0] < standing / 10, `it starts dark (${fading.join(' ')})`);
  assert.ok(leadUp.some((b) => b > standing / 10 && b < (standing * 9) / 10),
            `it fades in through darker pictures (${fading.join(' ')})`);
  const first = await sampleCanvas(page);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const second = await sampleCanvas(page);
  assert.ok(first.colours > 50, `the picture has many colours (${first.colours})`);
  assert.notEqual(first.hash, second.hash, 'the picture moves');

  const sound = await page.evaluate(() => ({ ...window.kelvaro }));
  assert.equal(sound.painter, 'worker', 'a worker paints the canvas');
  assert.equal(sound.clock, 'audio', 'the audio clock runs the timeline');
  assert.equal(sound.sampleRate, 49716, 'the worklet runs at the OPL2 rate');
  assert.ok(sound.audioPeak > 0.01, `the worklet plays the tune (peak ${sound.audioPeak})`);

  // A hidden tab pauses picture and sound; shown again, both go on from where they were.
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise((resolve) => setTimeout(resolve, 200));
  const paused = [await sampleCanvas(page), await page.evaluate(() => window.kelvaro.audioFrames)];
  await new Promise((resolve) => setTimeout(resolve, 500));
  const stillPaused = [await sampleCanvas(page), await page.evaluate(() => window.kelvaro.audioFrames)];
  assert.deepEqual(stillPaused, paused, 'nothing moves while the tab is hidden');
  await setHidden(false);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.notEqual((await sampleCanvas(page)).hash, paused[0].hash, 'shown again, it moves on');

  // Other keys are read and ignored; Escape ends the animation.
  for (const key of ['a', 'F1', 'Enter', 'Space']) await page.keyboard.press(key);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const ignored = await sampleCanvas(page);
  assert.equal(await page.evaluate(() => window.kelvaro.state), 'running');
  assert.ok(ignored.colours > 50, 'the animation goes on after other keys');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.kelvaro.state === 'finished', { timeout: 40000 });
  const text = await page.$eval('#text-screen', (element) => element.textContent);
  assert.match(text, /This intro was made for the Brannoch BBS\./);
  assert.match(text, /Code by: Tovemark\./);
  assert.equal(await page.evaluate(() => window.kelvaro.exitStatus), 0);
  assert.equal(await page.$eval('#again', (element) => element.hidden), false, 'play again is offered');
  const credits = await sampleCanvas(page);
  assert.ok(credits.colours >= 2, 'the credits are drawn on the text screen');
  assert.deepEqual(errors, []);
});

test('where a canvas cannot go to a worker, the page paints the picture and the credits itself', async (t) => {
  const { page, errors } = await openSite(t, [], undefined, () => {
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
  });
  await page.click('#start');
  await page.waitForFunction(() => window.kelvaro.presents > 250, { timeout: 30000 });
  assert.equal(await page.evaluate(() => window.kelvaro.painter), 'page');
  const picture = await sampleCanvas(page);
  assert.ok(picture.colours > 50, `the picture has many colours (${picture.colours})`);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.kelvaro.state === 'finished', { timeout: 40000 });
  const credits = await sampleCanvas(page);
  assert.ok(credits.colours >= 2, 'the credits are drawn on the text screen');
  assert.deepEqual(errors, []);
});

test('without kelvaro.exe the text screen shows the report of error 2', async (t) => {
  const { page } = await openSite(t, ['kelvaro.exe']);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kelvaro.state === 'finished', { timeout: 20000 });
  const text = await page.$eval('#text-screen', (element) => element.textContent);
  assert.equal(text, 'Runtime error 002 at 0001:0015.');
  assert.equal(await page.evaluate(() => window.kelvaro.exitStatus), 2);
  const screen = await sampleCanvas(page);
  assert.ok(screen.colours >= 2, 'the report is drawn on the text screen');

  // Play again is a new process: the same single report on a cleared screen.
  await page.click('#again');
  await page.waitForFunction(() => window.kelvaro.state === 'running');
  await page.waitForFunction(() => window.kelvaro.state === 'finished', { timeout: 20000 });
  assert.equal(await page.$eval('#text-screen', (element) => element.textContent),
               'Runtime error 002 at 0001:0015.');
  assert.equal(await page.evaluate(() => window.kelvaro.exitStatus), 2);
});

test('the fullscreen button shows the screen alone, and does not start the intro', async (t) => {
  const { page, errors } = await openSite(t);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', { timeout: 5000 });
  assert.equal(await page.evaluate(() => window.kelvaro.state), 'ready');
  assert.deepEqual(errors, []);
});

// Points as fractions of the screen's box, and one on the page beside and below it.
test('a click anywhere on the screen starts it, as the page says', async (t) => {
  const points = [
    { what: 'the top-left corner', x: 0.02, y: 0.02 },
    { what: 'the top-right corner', x: 0.98, y: 0.02 },
    { what: 'the bottom-left corner', x: 0.02, y: 0.98 },
    { what: 'the bottom-right corner', x: 0.98, y: 0.98 },
    { what: 'the middle, on the prompt', x: 0.5, y: 0.5 },
    { what: 'the page below the screen, right of the controls', x: 0.98, y: 1.1 },
  ];
  for (const point of points) {
    await t.test(point.what, async (t) => {
      const { page, errors } = await openSite(t);
      const box = await page.$eval('#screen', (element) => {
        const { left, top, width, height } = element.getBoundingClientRect();
        return { left, top, width, height };
      });
      await page.mouse.click(box.left + box.width * point.x, box.top + box.height * point.y);
      await page.waitForFunction(() => window.kelvaro.state === 'running', { timeout: 5000 });
      assert.equal(await page.$eval('#start', (element) => element.hidden), true);
      assert.deepEqual(errors, []);
    });
  }
});

test('at 1280x1024 the credits come into view below the screen, drawn at the size of the box', async (t) => {
  // The window grows to 1280x1024 after the page and its painter are ready, before the play.
  const { page, errors } = await openSite(t);
  await page.waitForFunction(() => window.kelvaro.painter !== null);
  await page.setViewport({ width: 1280, height: 1024 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.mouse.click(640, 300);
  await page.waitForFunction(async () => (await window.kelvaro.canvasPixels()).width === 320,
                             { timeout: 30000, polling: 50 });
  await page.keyboard.press('Escape');
  // As soon as the text screen shows, while the credits still move in.
  await page.waitForFunction(async () => (await window.kelvaro.canvasPixels()).width !== 320,
                             { timeout: 40000, polling: 50 });
  const drawn = await page.evaluate(async () => {
    const { width, height } = await window.kelvaro.canvasPixels();
    const box = document.getElementById('display').getBoundingClientRect();
    return { canvas: [width, height], box: [Math.round(box.width), Math.round(box.height)] };
  });
  assert.deepEqual(drawn.canvas, drawn.box, 'the text screen is drawn at the size of the box');
  await page.waitForFunction(() => window.kelvaro.state === 'finished', { timeout: 40000 });
  const seen = await page.$eval('#text-screen', (element) => {
    const { top, bottom } = element.getBoundingClientRect();
    return { top, bottom, height: window.innerHeight, text: element.textContent };
  });
  assert.match(seen.text, /Code by: Tovemark\./);
  assert.ok(seen.top >= 0 && seen.bottom <= seen.height,
            `the text lies in the window (${seen.top}..${seen.bottom} of ${seen.height})`);
  assert.deepEqual(errors, []);
});

test('the picture is scaled nearest-neighbour into a 4:3 box at every size and in fullscreen', async (t) => {
  const { page, errors } = await openSite(t);
  await page.click('#start');
  await page.waitForFunction(() => window.kelvaro.state === 'running');
  await page.waitForFunction(() => window.kelvaro.presents > 250, { timeout: 30000 });
  // Paused, so that the canvas and its screenshot hold the same picture.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const pictureColours = await page.evaluate(async () => {
    const { data } = await window.kelvaro.canvasPixels();
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return [...colours];
  });
  for (const [width, height, fullscreen] of
    [[800, 700, false], [1280, 1024, false], [500, 460, false], [1000, 800, true]]) {
    await page.setViewport({ width, height });
    if (fullscreen) {
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement?.id === 'screen', { timeout: 5000 });
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
    const box = await page.$eval('#display', (element) => {
      const r = element.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const size = `${width}x${height}${fullscreen ? ' in fullscreen' : ''}`;
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `4:3 at ${size}`);
    const png = await page.screenshot({ clip: box, encoding: 'base64' });
    const foreign = await page.evaluate(async (data, known) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const picture = new Set(known);
      const found = new Set();
      for (let i = 0; i < pixels.length; i += 4) {
        const c = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
        if (!picture.has(c)) found.add(c);
      }
      return found.size;
    }, png, pictureColours);
    assert.equal(foreign, 0, `at ${size} every shown colour is one of the picture's`);
  }
  assert.deepEqual(errors, []);
});
