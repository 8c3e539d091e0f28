// The page's music, synthesised in wasm under node: seconds of audio made per second of CPU for
// the library's emulator and for the synthesiser the music module uses (both in
// kelvaro-music-speed.wasm, the same build), and for the site's kelvaro-music.wasm driven as the
// worklet drives it. Each figure is the median of the rounds; the sums show the samples agree.
//   node bench/music-speed.mjs WEB_BUILD [SECONDS [ROUNDS]]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const [web, secondsArg = '20', roundsArg = '5'] = process.argv.slice(2);
if (!web) {
  console.error('usage: node bench/music-speed.mjs WEB_BUILD [SECONDS [ROUNDS]]');
  process.exit(2);
}
const seconds = Number(secondsArg);
const rounds = Number(roundsArg);

function instance(file) {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(file)), {
    env: { emscripten_notify_memory_growth: () => {} },
    wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } },
  });
  exports._initialize();
  return exports;
}

function cpuSeconds(run) {
  const before = process.cpuUsage();
  const result = run();
  const used = process.cpuUsage(before);
  return { cpu: (used.user + used.system) / 1e6, result };
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

const speed = instance(join(web, 'wasm/kelvaro-music-speed.wasm'));
const site = instance(join(web, 'site/kelvaro-music.wasm'));
const tune = new Uint8Array(speed.memory.buffer, speed.speed_tune(), speed.speed_tune_bytes());

// The site's module: the tune started, then 128-frame blocks, as music-worklet.js asks.
function siteRender(rate) {
  site.music_create(rate);
  new Uint8Array(site.memory.buffer).set(tune, site.music_buffer());
  site.music_start(tune.length, 0, 0);
  let peak = 0;
  for (let left = rate * seconds; left > 0;) {
    const made = site.music_render(Math.min(128, left));
    const samples = new Int16Array(site.memory.buffer, site.music_buffer(), 2 * made);
    for (const s of samples) peak = Math.max(peak, Math.abs(s));
    left -= made;
  }
  return `peak ${peak}`;
}

for (const rate of [48000, 49716]) {
  const paths = [
    ['library emulator (CNemuopl)', () => `sum ${speed.speed_render(0, rate, seconds) >>> 0}`],
    ['first bank only (Opl2Synth)', () => `sum ${speed.speed_render(1, rate, seconds) >>> 0}`],
    ['site kelvaro-music.wasm', () => siteRender(rate)],
  ];
  const figures = [];
  for (const [name, run] of paths) {
    run();  // compiled and warm
    const times = [];
    let result;
    for (let round = 0; round < rounds; ++round) {
      const measured = cpuSeconds(run);
      times.push(measured.cpu);
      result = measured.result;
    }
    const perCpu = seconds / median(times);
    figures.push(perCpu);
    console.log(`${rate} Hz  ${name.padEnd(28)} ${perCpu.toFixed(1).padStart(7)} s of audio ` +
                `per CPU s  (${(1000 / perCpu).toFixed(2)} ms of CPU per s, ${result})`);
  }
  console.log(`${rate} Hz  first bank / library: ${(figures[1] / figures[0]).toFixed(2)}x`);
}
