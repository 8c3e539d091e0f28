// The web build's OPL2 synthesiser makes the library's samples, bit for bit: AdPlug's own Nuked
// OPL3 emulator (CNemuopl) and the synthesiser that leaves out the second register bank, built
// side by side into one module and fed the same writes, by hand and by the tune's player.
//   KELVARO_WEB_BUILD=web build (as scripts/web.sh lays it out)   node --test opl_oracle.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const web = process.env.KELVARO_WEB_BUILD;
assert.ok(web, 'the environment names the web build');
const wasm = new WebAssembly.Module(readFileSync(join(web, 'wasm/kelvaro-opl-oracle.wasm')));

// The module's calls, with every render compared: the first differing sample, the loudest one
// and each change of the shortcut's state are kept.
function oracle(rate) {
  const { exports } = new WebAssembly.Instance(wasm, {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } },
  });
  exports._initialize();
  exports.oracle_create(rate);
  const seen = { frames: 0, peak: 0, differs: null, shortcut: [] };
  const note = () => {
    const now = exports.oracle_first_bank_only() === 1;
    if (seen.shortcut.at(-1) !== now) seen.shortcut.push(now);
  };
  note();
  return {
    seen,
    write: (reg, val) => exports.oracle_write(reg >> 8, reg & 0xff, val),
    reset: () => exports.oracle_reset(),
    startTune: () => exports.oracle_start_tune(),
    fade: () => exports.oracle_fade(),
    stop: () => exports.oracle_stop(),
    render(frames) {
      for (let left = frames; left > 0;) {
        note();
        const made = exports.oracle_render(left);
        const both = new Int16Array(exports.memory.buffer, exports.oracle_samples(), 4 * made);
        for (let i = 0; i < 2 * made; ++i) {
          seen.peak = Math.max(seen.peak, Math.abs(both[i]));
          if (seen.differs === null && both[i] !== both[2 * made + i]) {
            seen.differs = `frame ${seen.frames + (i >> 1)} channel ${i & 1}: library ` +
                           `${both[i]}, first bank ${both[2 * made + i]}`;
          }
        }
        seen.frames += made;
        left -= made;
      }
      note();
    },
  };
}

// Channel n's two operators, as register offsets.
const ModulatorOffset = [0x00, 0x01, 0x02, 0x08, 0x09, 0x0a, 0x10, 0x11, 0x12];

// An operator: 0x20 (AM, VIB, EGT, KSR, MULT), 0x40 (KSL, TL), 0x60 (AR, DR), 0x80 (SL, RR),
// 0xE0 (waveform).
function voice(o, channel, modulator, carrier, feedbackConnection, bank = 0) {
  const base = bank << 8;
  for (const [offset, op] of [[ModulatorOffset[channel], modulator],
                              [ModulatorOffset[channel] + 3, carrier]]) {
    [0x20, 0x40, 0x60, 0x80, 0xe0].forEach((reg, k) => o.write(base + reg + offset, op[k]));
  }
  o.write(base + 0xc0 + channel, feedbackConnection);
}
function key(o, channel, fnum, block, on, bank = 0) {
  const base = bank << 8;
  o.write(base + 0xa0 + channel, fnum & 0xff);
  o.write(base + 0xb0 + channel, (on ? 0x20 : 0) | (block << 2) | (fnum >> 8));
}

const Sustained = [0x21, 0x10, 0xf2, 0x35, 0];
const Carrier = [0x21, 0x00, 0xf4, 0x26, 0];
const Percussive = [0x01, 0x08, 0xd5, 0x44, 0];
const Deep = [0xe1, 0x05, 0xe3, 0x24, 0];  // AM and VIB on
const Short = [0x21, 0x00, 0xf4, 0x2f, 0];  // released to silence within 200 samples

// Three voices, with and without feedback, additive and frequency-modulated, sustained and
// percussive, keyed on and off at odd sample counts.
function melody(o) {
  voice(o, 0, Sustained, Carrier, 0x0e);
  voice(o, 4, Percussive, Carrier, 0x01);
  voice(o, 8, [0x32, 0x4a, 0x88, 0x13, 0], [0x11, 0x40, 0xa6, 0x57, 0], 0x07);
  const step = [1, 3, 7, 331, 1013, 4095, 17];
  for (let n = 0; n < 14; ++n) {
    key(o, 0, 0x157 + 37 * n, 4, n % 3 !== 2);
    o.render(step[n % step.length]);
    key(o, 4, 0x1c9 + 11 * n, 3 + (n & 1), true);
    o.render(step[(n + 2) % step.length] + 900);
    key(o, 8, 0x2ae, 5, n % 2 === 0);
    o.render(step[(n + 5) % step.length]);
    key(o, 4, 0x1c9 + 11 * n, 3 + (n & 1), false);
    o.render(2048);
  }
}

const tune = (seconds, block) => (o) => {
  o.startTune();
  const rate = o.rate;
  for (let at = 0; at < seconds * rate; at += block) {
    if (at <= 0.6 * seconds * rate && 0.6 * seconds * rate < at + block) o.fade();
    if (at <= 0.9 * seconds * rate && 0.9 * seconds * rate < at + block) o.stop();
    o.render(block);
  }
};

const rows = [
  { message: 'the tune at 49716 Hz, faded and stopped, in 997-frame renders', rate: 49716,
    play: tune(10, 997) },
  { message: 'the tune resampled to 48000 Hz in the worklet\'s 128-frame blocks', rate: 48000,
    play: tune(6, 128) },
  { message: 'the tune resampled to 44100 Hz', rate: 44100, play: tune(4, 1024) },
  ...[49716, 48000, 96000, 8000].map((rate) => ({
    message: `three voices keyed on and off at odd sample counts, at ${rate} Hz`, rate,
    play: melody })),
  { message: 'rhythm mode: each drum keyed alone and together, then rhythm mode off', rate: 48000,
    play(o) {
      voice(o, 6, Percussive, [0x00, 0x00, 0xf8, 0x66, 0], 0x08);
      voice(o, 7, [0x0c, 0x00, 0xf8, 0xb5, 0], [0x01, 0x00, 0xf7, 0xb5, 0], 0x00);
      voice(o, 8, [0x05, 0x00, 0xf6, 0x94, 0], [0x01, 0x00, 0xf5, 0x94, 0], 0x00);
      key(o, 6, 0x158, 3, false);
      key(o, 7, 0x1ca, 4, false);
      key(o, 8, 0x2ae, 5, false);
      for (const drums of [0x10, 0x08, 0x04, 0x02, 0x01, 0x1f, 0x00, 0x15, 0x0a]) {
        o.write(0xbd, 0x20 | drums);
        o.render(3001);
        o.write(0xbd, 0x20);
        o.render(1999);
      }
      key(o, 7, 0x1ca, 4, true);
      o.write(0xbd, 0x00);
      o.render(5003);
    } },
  { message: 'tremolo and vibrato at both depths (0xBD bits 7 and 6) on AM and VIB operators',
    rate: 49716,
    play(o) {
      voice(o, 1, Deep, Deep, 0x0a);
      voice(o, 2, Sustained, Deep, 0x01);
      key(o, 1, 0x3ff, 4, true);
      key(o, 2, 0x0ff, 6, true);
      for (const depth of [0x00, 0x80, 0x40, 0xc0]) {
        o.write(0xbd, depth);
        o.render(16411);  // more than one vibrato cycle (8 x 1024 samples) and one of tremolo
      }
    } },
  { message: 'waveform select enabled (0x01 bit 5) and off, every waveform number 0..7, ' +
             'each sounding and released to silence', rate: 49716,
    play(o) {
      voice(o, 3, Short, Short, 0x0d);
      voice(o, 5, Short, Short, 0x03);
      for (const enable of [0x20, 0x00, 0x20]) {
        o.write(0x01, enable);
        for (let wave = 0; wave < 8; ++wave) {
          o.write(0xe0 + ModulatorOffset[3], wave);
          o.write(0xe3 + ModulatorOffset[3], 7 - wave);
          o.write(0xe0 + ModulatorOffset[5], (wave + 2) % 8);
          o.write(0xe3 + ModulatorOffset[5], wave);
          key(o, 3, 0x200, 4, true);
          key(o, 5, 0x0c1, 5, true);
          o.render(1201);
          key(o, 3, 0x200, 4, false);
          key(o, 5, 0x0c1, 5, false);
          o.render(1999);
        }
      }
    } },
  { message: 'note select (0x08 bit 6) with key scale rate and level on', rate: 49716,
    play(o) {
      voice(o, 0, [0x31, 0xc4, 0x86, 0x47, 0], [0x11, 0x80, 0x97, 0x38, 0], 0x06);
      for (const nts of [0x00, 0x40]) {
        o.write(0x08, nts);
        for (const fnum of [0x0ff, 0x100, 0x2ff, 0x300]) {
          key(o, 0, fnum, 6, true);
          o.render(2003);
          key(o, 0, fnum, 6, false);
          o.render(997);
        }
      }
    } },
  { message: 'a second-bank voice keyed mid-stream ends the shortcut, and the samples still match',
    rate: 48000, shortcut: [true, false],
    play(o) {
      melody(o);
      voice(o, 0, Sustained, Carrier, 0x0e, 1);
      key(o, 0, 0x200, 4, true, 1);
      o.render(4001);
      melody(o);
    } },
  { message: 'OPL3 mode (0x105) with a four-operator pair (0x104) and the stereo bits',
    rate: 49716, shortcut: [true, false],
    play(o) {
      melody(o);
      o.write(0x105, 0x01);
      o.write(0x104, 0x01);
      voice(o, 0, Sustained, Carrier, 0x3e);
      voice(o, 3, Percussive, Carrier, 0x21);
      key(o, 0, 0x1c9, 4, true);
      o.render(8191);
      voice(o, 1, Deep, Carrier, 0x1f, 1);
      key(o, 1, 0x2ae, 5, true, 1);
      o.render(8191);
    } },
  { message: 'a reset after a second-bank write brings the shortcut back', rate: 49716,
    shortcut: [true, false, true],
    play(o) {
      voice(o, 2, Sustained, Carrier, 0x0e, 1);
      key(o, 2, 0x200, 4, true, 1);
      o.render(3001);
      o.reset();
      melody(o);
    } },
];

for (const row of rows) {
  test(row.message, () => {
    const o = oracle(row.rate);
    o.rate = row.rate;
    row.play(o);
    assert.ok(o.seen.peak > 1000, `${row.message}: not silent (peak ${o.seen.peak})`);
    assert.equal(o.seen.differs, null, `${row.message}: ${o.seen.differs}`);
    assert.deepEqual(o.seen.shortcut, row.shortcut ?? [true],
                     `${row.message}: the first bank alone was synthesised while it could be`);
  });
}
