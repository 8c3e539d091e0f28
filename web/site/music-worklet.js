// The music in the audio thread: the engine's module (kelvaro-music.wasm) renders every block
// the browser asks for, with the timer ticks at their sample positions, as the desktop's audio
// callback does. The page's start, fade and stop arrive as messages, each naming the context's
// frame it takes effect at; one that comes late takes effect at once.
'use strict';

// How often the page hears how far the sound has got and how loud it was.
const ReportFrames = 4096;

class KelvaroMusic extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { wasm, sampleRate: rate } = options.processorOptions;
    const instance = new WebAssembly.Instance(new WebAssembly.Module(wasm), {
      env: { emscripten_notify_memory_growth: () => {} },
      wasi_snapshot_preview1: {
        proc_exit: (code) => { throw new Error(`music module exited with ${code}`); },
        fd_write: () => 0, fd_close: () => 0, fd_seek: () => 0,
      },
    });
    this.exports = instance.exports;
    if (this.exports._initialize) this.exports._initialize();
    this.exports.music_create(rate);
    // The module's buffer as count floats, seen afresh once its memory has grown.
    let floats = null;
    this.floats = (count) => {
      if (!floats || floats.buffer !== this.exports.memory.buffer || floats.length < count) {
        floats = new Float32Array(this.exports.memory.buffer, this.exports.music_buffer(), count);
      }
      return floats;
    };
    this.frames = 0;
    this.sinceReport = 0;
    this.pending = [];  // commands in the order sent, each waiting for its frame
    this.port.onmessage = (event) => this.pending.push(event.data);
  }

  command(message) {
    if (message.command === 'start') {
      new Uint8Array(this.exports.memory.buffer).set(message.module, this.exports.music_buffer());
      this.exports.music_start(message.module.length, message.polling ? 1 : 0,
                               message.chaining ? 1 : 0);
    } else if (message.command === 'fade') {
      this.exports.music_fade();
    } else if (message.command === 'stop') {
      this.exports.music_stop();
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let done = 0; done < left.length;) {
      while (this.pending.length > 0 && this.pending[0].atFrame <= currentFrame + done) {
        this.command(this.pending.shift());
      }
      const untilCommand = this.pending.length > 0
        ? this.pending[0].atFrame - (currentFrame + done) : left.length;
      const frames = this.exports.music_render_float(Math.min(left.length - done, untilCommand));
      const samples = this.floats(2 * left.length);
      left.set(samples.subarray(0, frames), done);
      right.set(samples.subarray(frames, 2 * frames), done);
      done += frames;
    }
    const frames = left.length;
    this.frames += frames;
    this.sinceReport += frames;
    if (this.sinceReport >= ReportFrames) {
      this.port.postMessage({ frames: this.frames, peak: this.exports.music_peak() / 32768 });
      this.sinceReport = 0;
    }
    return true;
  }
}

registerProcessor('kelvaro-music', KelvaroMusic);
