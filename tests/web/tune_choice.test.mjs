// The page's module chooses the tune as the desktop does: a data file's own tune that the player
// can play is started, one that would make it index past its tables leaves the built-in tune.
// The module runs under node with a stand-in for the page: a clock that runs fast, Escape once
// the music has started, and the music calls recorded.
//   KELVARO_NATIVE_BUILD=native build KELVARO_WEB_BUILD=web build   node --test tune_choice.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const native = process.env.KELVARO_NATIVE_BUILD;
const web = process.env.KELVARO_WEB_BUILD;
assert.ok(native && web, 'the environment names the builds');
const site = join(web, 'site');
const builtIn = readFileSync(join(native, 'src/music/kelvaro.hsc'));
const block = readFileSync(join(site, 'kelvaro.exe'));

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The data file with a tune trailer: magic, length and CRC-32 (little-endian), the module.
function withTrailer(module) {
  const header = Buffer.alloc(16);
  header.write('KLVTUNE1', 0, 'latin1');
  header.writeUInt32LE(module.length, 8);
  header.writeUInt32LE(crc32(module), 12);
  return Buffer.concat([block, header, module]);
}

const OrderList = 128 * 12;
const Patterns = OrderList + 51;
// The built-in tune with the first row of the pattern at position 0 changed in one cell.
function builtInWithCell(channel, note, effect) {
  const module = Buffer.from(builtIn);
  const at = Patterns + module[OrderList] * 64 * 9 * 2 + channel * 2;
  module[at] = note;
  module[at + 1] = effect;
  return module;
}

const createKelvaro = (() => {
  const context = vm.createContext({
    console, setTimeout, clearTimeout, performance, WebAssembly, TextDecoder, URL,
  });
  vm.runInContext(`${readFileSync(join(site, 'kelvaro.js'), 'utf8')}\nthis.create = createKelvaro;`,
                  context);
  return context.create;
})();
const wasm = readFileSync(join(site, 'kelvaro.wasm'));

// One play of the page's module on dataFile: the modules the music was started with, and the
// exit status.
async function play(dataFile) {
  let now = 0;
  let escaped = false;
  const started = [];
  const host = {
    nowMs: () => (now += 20),
    present: () => {},
    music: (command, module) => {
      if (command === 0) started.push(Buffer.from(module));
    },
    nextKey: () => {
      if (escaped || started.length === 0) return undefined;
      escaped = true;
      return { hid: 0x29, layoutCharacter: 27, ctrl: false, alt: false, rightAlt: false,
               repeat: false, text: '' };
    },
    toggleFullscreen: () => {},
    finished: () => {},
  };
  const instance = await createKelvaro({ kelvaroHost: host, wasmBinary: wasm });
  instance.FS.writeFile('kelvaro.exe', dataFile);
  const status = await instance.ccall('kelvaro_run', 'number', [], [], { async: true });
  return { status, started };
}

test('the tune a data file brings plays only when the player can play it', async () => {
  const changedInstrument = builtInWithCell(0, 0x80, 5);
  assert.notDeepEqual(changedInstrument, builtIn);
  const cases = [
    { what: 'no trailer: the built-in tune', file: block, plays: builtIn },
    { what: 'a playable tune of its own', file: withTrailer(changedInstrument),
      plays: changedInstrument },
    { what: 'a row that sets instrument 255 of the 128', file: withTrailer(builtInWithCell(0, 0x80, 255)),
      plays: builtIn },
    { what: 'instrument 128, one past the table', file: withTrailer(builtInWithCell(8, 0x80, 128)),
      plays: builtIn },
    { what: 'an order list that plays pattern 49 of 12',
      file: withTrailer((() => {
        const module = Buffer.from(builtIn);
        module[OrderList] = 49;
        return module;
      })()),
      plays: builtIn },
  ];
  for (const c of cases) {
    const { status, started } = await play(c.file);
    assert.equal(status, 0, c.what);
    assert.equal(started.length, 1, `${c.what}: the music starts once`);
    assert.ok(started[0].equals(c.plays), `${c.what}: the wrong tune was started`);
  }
});
