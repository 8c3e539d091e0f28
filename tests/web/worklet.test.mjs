// The music worklet takes each of the page's commands at the context frame the command names,
// inside a block where it falls, and at once when it comes late: its output equals the music
// module driven by hand with the same commands at the same frames. Runs under node, with the
// worklet's script in a context that stands in for the audio thread's.
//   KELVARO_NATIVE_BUILD=native build KELVARO_WEB_BUILD=web build node --test worklet.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const native = process.env.KELVARO_NATIVE_BUILD;
const web = process.env.KELVARO_WEB_BUILD;
assert.ok(native && web, 'the environment names the builds');
const Rate = 49716;
const BlockFrames = 128;
const wasm = readFileSync(join(web, 'site/kelvaro-music.wasm'));
const tune = readFileSync(join(native, 'src/music/kelvaro.hsc'));

// The worklet's processor, in a context with the audio thread's globals.
function loadWorklet() {
  const context = {
    currentFrame: 0,
    WebAssembly,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = { postMessage: () => {}, onmessage: null };
      }
    },
    registerProcessor: (name, processor) => { context.processor = processor; },
  };
  vm.createContext(context);
  vm.runInContext(readFileSync(join(web, 'site/music-worklet.js'), 'utf8'), context);
  const node = new context.processor({ processorOptions: { wasm, sampleRate: Rate } });
  return { context, node };
}

// The module alone, its commands called between renders at exactly their frames.
function renderByHand(commands, frames) {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(wasm), {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } },
  });
  exports._initialize();
  exports.music_create(Rate);
  const out = new Float32Array(frames);
  let done = 0;
  const renderTo = (end) => {
    while (done < end) {
      const made = exports.music_render(Math.min(BlockFrames, end - done));
      const samples = new Int16Array(exports.memory.buffer, exports.music_buffer(), made * 2);
      for (let i = 0; i < made; ++i) out[done + i] = samples[2 * i] / 32768;
      done += made;
    }
  };
  for (const { command, takesEffect } of commands) {
    renderTo(takesEffect);
    if (command === 'start') {
      new Uint8Array(exports.memory.buffer).set(tune, exports.music_buffer());
      exports.music_start(tune.length, 0, 0);
    } else if (command === 'fade') {
      exports.music_fade();
    } else {
      exports.music_stop();
    }
  }
  renderTo(frames);
  return out;
}

// Each command: sent before the block that starts at sentFrame, naming atFrame; it must take
// effect at takesEffect.
const cases = [
  {
    name: 'commands ahead of the worklet, two of them inside one block',
    commands: [
      { command: 'start', sentFrame: 0, atFrame: 1000, takesEffect: 1000 },
      { command: 'fade', sentFrame: 0, atFrame: 1010, takesEffect: 1010 },
      { command: 'stop', sentFrame: 256, atFrame: 40000, takesEffect: 40000 },
    ],
  },
  {
    name: 'a command on a block boundary',
    commands: [{ command: 'start', sentFrame: 0, atFrame: 1024, takesEffect: 1024 }],
  },
  {
    name: 'late commands take effect at the start of the next block',
    commands: [
      { command: 'start', sentFrame: 512, atFrame: 100, takesEffect: 512 },
      { command: 'fade', sentFrame: 20480, atFrame: 0, takesEffect: 20480 },
    ],
  },
  {
    name: 'commands keep the order they were sent in',
    commands: [
      { command: 'start', sentFrame: 0, atFrame: 3000, takesEffect: 3000 },
      { command: 'fade', sentFrame: 0, atFrame: 2000, takesEffect: 3000 },
    ],
  },
];

for (const { name, commands } of cases) {
  test(name, () => {
    const frames = 60 * 1024;
    const { context, node } = loadWorklet();
    const shown = new Float32Array(frames);
    for (let block = 0; block < frames; block += BlockFrames) {
      for (const c of commands) {
        if (c.sentFrame !== block) continue;
        const message = { command: c.command, polling: false, chaining: false, atFrame: c.atFrame };
        if (c.command === 'start') message.module = tune;
        node.port.onmessage({ data: message });
      }
      context.currentFrame = block;
      const left = new Float32Array(BlockFrames);
      const right = new Float32Array(BlockFrames);
      assert.equal(node.process([], [[left, right]]), true);
      shown.set(left, block);
    }
    const expected = renderByHand(commands, frames);
    assert.ok(expected.some((s) => s !== 0), 'the reference plays');
    const first = shown.findIndex((s, i) => s !== expected[i]);
    assert.equal(first, -1, `frame ${first} differs`);
  });
}
