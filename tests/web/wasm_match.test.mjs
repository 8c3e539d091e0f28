// The browser build computes what the desktop build computes: the same tables, loop frames,
// palette uploads and credits, and the same samples of the tune, byte for byte. Runs under
// node, no browser needed.
//   KELVARO_NATIVE_BUILD=native build KELVARO_WEB_BUILD=web build (as scripts/web.sh lays it out)
//   KELVARO_FRAME_DUMP=native kelvaro-frame-dump KELVARO_MUSIC_RENDER=native music-render
//   node --test wasm_match.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const native = process.env.KELVARO_NATIVE_BUILD;
const web = process.env.KELVARO_WEB_BUILD;
const frameDump = process.env.KELVARO_FRAME_DUMP;
const musicRender = process.env.KELVARO_MUSIC_RENDER;
assert.ok(native && web && frameDump && musicRender, 'the environment names the builds and tools');
const scratch = mkdtempSync(join(tmpdir(), 'kelvaro-web-'));
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));

// The dump's sections: a "name size" line, the bytes, a newline; then two plain lines.
function sections(file) {
  const bytes = readFileSync(file);
  const found = new Map();
  for (let at = 0; at < bytes.length;) {
    const end = bytes.indexOf(10, at);
    const head = bytes.subarray(at, end).toString();
    const match = /^(.*) (\d+)$/.exec(head);
    if (head.startsWith('frames ') || head.startsWith('status ')) {
      found.set(head.split(' ')[0], head);
      at = end + 1;
      continue;
    }
    assert.ok(match, `a section header, not "${head}"`);
    const size = Number(match[2]);
    found.set(match[1], bytes.subarray(end + 1, end + 1 + size));
    at = end + 1 + size + 1;
  }
  return found;
}

test('tables, loop frames, uploads and the text screen equal the native build', () => {
  const dataFile = join(native, 'kelvaro.exe');
  const nativeDump = join(scratch, 'native.dump');
  const wasmDump = join(scratch, 'wasm.dump');
  execFileSync(frameDump, [dataFile, nativeDump]);
  execFileSync(process.execPath,
               ['--no-experimental-fetch', join(web, 'wasm/kelvaro-frame-dump.js'), dataFile, wasmDump]);
  const expected = sections(nativeDump);
  const actual = sections(wasmDump);
  assert.deepEqual([...actual.keys()], [...expected.keys()]);
  for (const name of ['TexCoordTable', 'frame 1399', 'text raster']) {
    assert.ok(expected.has(name), `the dump has ${name}`);
  }
  assert.equal(actual.get('status'), 'status 0');
  for (const [name, bytes] of expected) {
    const other = actual.get(name);
    if (typeof bytes === 'string') {
      assert.equal(other, bytes, name);
      continue;
    }
    const differing = [];
    for (let i = 0; i < bytes.length && differing.length < 5; ++i) {
      if (bytes[i] !== other[i]) differing.push(`byte ${i}: ${bytes[i]} native, ${other[i]} wasm`);
    }
    assert.deepEqual(differing, [], `${name} differs`);
  }
});

test('ten seconds of the tune, faded at 6 s and stopped at 9 s, equal the native engine', () => {
  const Rate = 49716;
  const seconds = 10;
  const reference = join(scratch, 'tune.wav');
  execFileSync(musicRender, [reference, `${seconds}`, '6', '9']);
  const expected = new Int16Array(readFileSync(reference).buffer.slice(44));

  // The worklet's module, driven as the worklet drives it: 128-frame blocks.
  const module = new WebAssembly.Module(readFileSync(join(web, 'site/kelvaro-music.wasm')));
  const { exports } = new WebAssembly.Instance(module, {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } },
  });
  exports._initialize();
  exports.music_create(Rate);
  const tune = readFileSync(join(native, 'src/music/kelvaro.hsc'));
  new Uint8Array(exports.memory.buffer).set(tune, exports.music_buffer());
  exports.music_start(tune.length, 0, 0);
  // music-render gives its calls at the start of the 1024-frame block that holds the moment.
  const at = (s) => Math.floor((s * Rate) / 1024) * 1024;
  const frames = seconds * Rate;
  const actual = new Int16Array(frames * 2);
  for (let done = 0; done < frames;) {
    if (done === at(6)) exports.music_fade();
    if (done === at(9)) exports.music_stop();
    const made = exports.music_render(Math.min(128, frames - done));
    actual.set(new Int16Array(exports.memory.buffer, exports.music_buffer(), made * 2), done * 2);
    done += made;
  }
  assert.equal(actual.length, expected.length);
  let loud = 0;
  for (let i = 0; i < expected.length; ++i) loud = Math.max(loud, Math.abs(expected[i]));
  assert.ok(loud > 1000, `the reference is not silent (peak ${loud})`);
  let first = -1;
  for (let i = 0; i < expected.length && first < 0; ++i) if (actual[i] !== expected[i]) first = i;
  assert.equal(first, -1, `sample ${first >> 1} (channel ${first & 1}) differs`);
});
