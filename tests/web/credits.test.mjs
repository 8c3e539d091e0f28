// The page's module ends with a data file's own credits as the desktop does: kelvaro-pack packs
// two lines and their colours, and the module's last text screen shows them on rows 2 and 3 in
// those colours, in the page's text as well; a damaged trailer gives the built-in lines.
//   KELVARO_WEB_BUILD=web build KELVARO_PACK=native kelvaro-pack   node --test credits.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import vm from 'node:vm';

const web = process.env.KELVARO_WEB_BUILD;
const pack = process.env.KELVARO_PACK;
assert.ok(web && pack, 'the environment names the web build and kelvaro-pack');
const site = join(web, 'site');
const scratch = mkdtempSync(join(tmpdir(), 'kelvaro-web-credits-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

const createKelvaro = (() => {
  const context = vm.createContext({
    console, setTimeout, clearTimeout, performance, WebAssembly, TextDecoder, URL,
  });
  vm.runInContext(`${readFileSync(join(site, 'kelvaro.js'), 'utf8')}\nthis.create = createKelvaro;`,
                  context);
  return context.create;
})();
const wasm = readFileSync(join(site, 'kelvaro.wasm'));

// One play on dataFile with Escape at once: the page's text and the last picture presented.
async function play(dataFile) {
  let now = 0;
  let escaped = false;
  let last = null;
  let text = null;
  const host = {
    nowMs: () => (now += 20),
    present: (rgba, width, height) => { last = { rgba: Buffer.from(rgba), width, height }; },
    music: () => {},
    nextKey: () => {
      if (escaped) return undefined;
      escaped = true;
      return { hid: 0x29, layoutCharacter: 27, ctrl: false, alt: false, rightAlt: false,
               repeat: false, text: '' };
    },
    toggleFullscreen: () => {},
    finished: (status, screenText) => { text = screenText; },
  };
  const instance = await createKelvaro({ kelvaroHost: host, wasmBinary: wasm });
  instance.FS.writeFile('kelvaro.exe', dataFile);
  const status = await instance.ccall('kelvaro_run', 'number', [], [], { async: true });
  return { status, text, last };
}

// The colours other than the background's among the pixels of one text row's cells.
function rowColours(picture, row, columns) {
  const found = new Set();
  for (let y = (row - 1) * 16; y < row * 16; ++y) {
    for (let x = 0; x < columns * 9; ++x) {
      const at = (y * picture.width + x) * 4;
      const rgb = [...picture.rgba.subarray(at, at + 3)].join(',');
      if (rgb !== '0,0,0') found.add(rgb);
    }
  }
  return [...found];
}

test("a data file's own credits end the intro on rows 2 and 3 in their colours", async () => {
  execFileSync(pack, ['--unpack', join(site, 'kelvaro.exe'), join(scratch, 'parts')]);
  const lines = ['Welcome to the Ünïcorn board ÷ π', 'Sysop: Somebody'];
  const packed = join(scratch, 'own.exe');
  execFileSync(pack, [join(scratch, 'parts/logo.png'), join(scratch, 'parts/background.png'),
                      '--credits', ...lines, '--credits-colours', 'yellow', 'light-red',
                      '-o', packed]);
  const builtIn = await play(readFileSync(join(site, 'kelvaro.exe')));
  assert.equal(builtIn.status, 0);
  assert.equal(builtIn.text, '\nThis intro was made for the Brannoch BBS.\nCode by: Tovemark.');
  // The built-in lines' colours, blue and green, for comparison.
  const [blue] = rowColours(builtIn.last, 2, 41);
  const [green] = rowColours(builtIn.last, 3, 18);

  const own = await play(readFileSync(packed));
  assert.equal(own.status, 0);
  assert.equal(own.text, `\n${lines[0]}\n${lines[1]}`);
  assert.equal(own.last.width, 720);
  assert.equal(own.last.height, 400);
  const first = rowColours(own.last, 2, lines[0].length);
  const second = rowColours(own.last, 3, lines[1].length);
  assert.equal(first.length, 1, 'row 2 in one colour');
  assert.equal(second.length, 1, 'row 3 in one colour');
  // Yellow and light red: full red in both, full green only in yellow.
  assert.match(first[0], /^255,255,\d+$/);
  assert.match(second[0], /^255,(?!255)\d+,\d+$/);
  assert.notEqual(first[0], blue);
  assert.notEqual(second[0], green);

  const damaged = readFileSync(packed);
  damaged[damaged.length - 2] ^= 1;
  const back = await play(damaged);
  assert.equal(back.text, builtIn.text, 'a damaged trailer gives the built-in lines');
  assert.deepEqual(rowColours(back.last, 2, 41), [blue]);
});
