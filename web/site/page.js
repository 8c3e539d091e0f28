// The page around the intro: the start prompt, the canvas, the keys, the audio worklet, the
// timeline clock and the "play again" button. The intro itself runs in kelvaro.wasm.
'use strict';

(() => {
  const screenBox = document.getElementById('screen');
  const canvas = document.getElementById('display');
  const startButton = document.getElementById('start');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const textScreen = document.getElementById('text-screen');

  // What the tests and the curious can look at.
  const status = {
    state: 'loading',  // loading, ready, running, finished
    exitStatus: null,
    clock: null,       // 'audio' or 'performance'
    sampleRate: 0,
    audioFrames: 0,    // frames the worklet has made
    audioPeak: 0,      // the loudest sample so far, 0..1
    presents: 0,
  };
  window.kelvaro = status;

  // --- The display. The graphics mode's 320x200 picture goes onto the canvas as it is and the
  // browser scales it to the 4:3 box, pixelated: nearest-neighbour pixels at the cost of a bare
  // canvas. The text screen's 720x400 takes two steps, nearest-neighbour up to a whole multiple
  // and smoothly down to the box, so the font's cells stay even; it changes only while the
  // credits move.
  const GraphicsWidth = 320;
  const GraphicsHeight = 200;
  const view = canvas.getContext('2d');
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d');
  const scaled = document.createElement('canvas');
  const scaledContext = scaled.getContext('2d');
  let hasText = false;

  function fitCanvasToBox() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
  }

  function drawText() {
    if (!hasText) return;
    const width = canvas.width;
    const height = canvas.height;
    const multipleX = Math.max(1, Math.ceil(width / source.width));
    const multipleY = Math.max(1, Math.ceil(height / source.height));
    if (scaled.width !== source.width * multipleX || scaled.height !== source.height * multipleY) {
      scaled.width = source.width * multipleX;
      scaled.height = source.height * multipleY;
    }
    scaledContext.imageSmoothingEnabled = false;
    scaledContext.drawImage(source, 0, 0, scaled.width, scaled.height);
    view.imageSmoothingEnabled = true;
    view.imageSmoothingQuality = 'high';
    view.drawImage(scaled, 0, 0, width, height);
  }

  function present(rgba, width, height) {
    const pixels = new ImageData(
      new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4), width, height);
    ++status.presents;
    if (width === GraphicsWidth && height === GraphicsHeight) {
      hasText = false;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        canvas.style.imageRendering = 'pixelated';
      }
      view.putImageData(pixels, 0, 0);
      return;
    }
    if (!hasText) {
      canvas.style.imageRendering = '';
      fitCanvasToBox();
    }
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
    }
    sourceContext.putImageData(pixels, 0, 0);
    hasText = true;
    drawText();
  }

  new ResizeObserver(() => {
    if (!hasText) return;
    fitCanvasToBox();
    drawText();
  }).observe(canvas);

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      screenBox.requestFullscreen().catch(() => {});
    }
  }
  fullscreenButton.addEventListener('click', toggleFullscreen);

  // --- The clock: the audio clock while the worklet plays, so picture and sound keep one
  // timeline; the page's clock without sound. Both stand still while the tab is hidden.
  let audio = null;
  let hiddenSince = null;
  let hiddenTotalMs = 0;

  // The audio clock as heard: the context's time runs ahead of the speaker by the latency of
  // the blocks it has made and the device's, so the picture waits for the sound it goes with.
  // The latency is read once the device runs, and kept, so that the clock never steps back.
  function heardSeconds() {
    return audio.context.currentTime - audio.latencySeconds;
  }

  function nowMs() {
    if (status.clock === 'audio') return heardSeconds() * 1000;
    const hidden = hiddenSince === null ? 0 : performance.now() - hiddenSince;
    return performance.now() - hiddenTotalMs - hidden;
  }

  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      hiddenSince = performance.now();
      if (audio) audio.context.suspend();
    } else {
      if (hiddenSince !== null) hiddenTotalMs += performance.now() - hiddenSince;
      hiddenSince = null;
      if (audio) audio.context.resume();
    }
  });

  // --- Sound: the music engine in an audio worklet at the OPL2's own rate where the browser
  // takes it. Without Web Audio the intro runs silent. The playback latency lets the browser make
  // the sound in fewer, larger batches, waking less; the heard clock above keeps the picture with
  // it.
  const OplRate = 49716;
  const musicModule = fetch('kelvaro-music.wasm').then((r) => (r.ok ? r.arrayBuffer() : null));

  async function openAudio() {
    let context;
    try {
      context = new AudioContext({ sampleRate: OplRate, latencyHint: 'playback' });
    } catch {
      try {
        context = new AudioContext({ latencyHint: 'playback' });
      } catch {
        return null;
      }
    }
    const resumed = context.resume();
    try {
      const wasm = await musicModule;
      if (!wasm) throw new Error('no music module');
      await context.audioWorklet.addModule('music-worklet.js');
      const node = new AudioWorkletNode(context, 'kelvaro-music', {
        numberOfInputs: 0,
        outputChannelCount: [2],
        processorOptions: { wasm, sampleRate: context.sampleRate },
      });
      node.port.onmessage = (event) => {
        status.audioFrames = event.data.frames;
        status.audioPeak = Math.max(status.audioPeak, event.data.peak);
      };
      node.connect(context.destination);
      await resumed;
      status.sampleRate = context.sampleRate;
      return { context, node };
    } catch (error) {
      console.info('kelvaro: no sound:', String(error));
      context.close();
      return null;
    }
  }

  // The audio clock counts only once the device runs; a context that never starts leaves the
  // page's clock in charge.
  async function chooseClock() {
    if (!audio || audio.context.state !== 'running') return 'performance';
    const start = audio.context.currentTime;
    for (let i = 0; i < 50 && audio.context.currentTime === start; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    if (audio.context.currentTime === start) return 'performance';
    const { baseLatency, outputLatency } = audio.context;
    audio.latencySeconds = (baseLatency || 0) + (outputLatency || 0);
    return 'audio';
  }

  // A command takes effect at the sample that is heard at the timeline's now, however far
  // ahead of it the worklet is making sound.
  function music(command, moduleBytes, polling, chaining) {
    if (!audio) return;
    const names = ['start', 'fade', 'stop'];
    const atFrame = status.clock === 'audio' ? Math.round(heardSeconds() * audio.context.sampleRate) : 0;
    const message = { command: names[command], polling, chaining, atFrame };
    if (moduleBytes) message.module = moduleBytes;
    audio.node.port.postMessage(message);
  }

  // --- Keys: the physical key as its USB HID usage, as the window backend gets it from SDL.
  const HidUsage = { Enter: 0x28, Escape: 0x29, Backspace: 0x2a, Tab: 0x2b, Space: 0x2c,
    Minus: 0x2d, Equal: 0x2e, BracketLeft: 0x2f, BracketRight: 0x30, Backslash: 0x31,
    Semicolon: 0x33, Quote: 0x34, Backquote: 0x35, Comma: 0x36, Period: 0x37, Slash: 0x38,
    CapsLock: 0x39, PrintScreen: 0x46, ScrollLock: 0x47, Pause: 0x48, Insert: 0x49, Home: 0x4a,
    PageUp: 0x4b, Delete: 0x4c, End: 0x4d, PageDown: 0x4e, ArrowRight: 0x4f, ArrowLeft: 0x50,
    ArrowDown: 0x51, ArrowUp: 0x52, NumLock: 0x53, NumpadDivide: 0x54, NumpadMultiply: 0x55,
    NumpadSubtract: 0x56, NumpadAdd: 0x57, NumpadEnter: 0x58, Numpad0: 0x62,
    NumpadDecimal: 0x63, IntlBackslash: 0x64, ControlLeft: 0xe0, ShiftLeft: 0xe1,
    AltLeft: 0xe2, MetaLeft: 0xe3, ControlRight: 0xe4, ShiftRight: 0xe5, AltRight: 0xe6,
    MetaRight: 0xe7 };
  for (let i = 0; i < 26; ++i) HidUsage[`Key${String.fromCharCode(65 + i)}`] = 0x04 + i;
  for (let i = 1; i <= 9; ++i) HidUsage[`Digit${i}`] = 0x1d + i;
  HidUsage.Digit0 = 0x27;
  for (let i = 1; i <= 12; ++i) HidUsage[`F${i}`] = 0x39 + i;
  for (let i = 1; i <= 9; ++i) HidUsage[`Numpad${i}`] = 0x58 + i;

  const keys = [];
  const held = new Set();

  function onKeyDown(event) {
    held.add(event.code);
    if (status.state === 'ready') {
      event.preventDefault();
      if (!event.repeat) play();
      return;
    }
    if (status.state !== 'running' || event.metaKey) return;
    event.preventDefault();
    const character = [...event.key].length === 1 ? event.key : '';
    keys.push({
      hid: HidUsage[event.code] || 0,
      layoutCharacter: character ? character.codePointAt(0) : 0,
      ctrl: event.ctrlKey,
      alt: held.has('AltLeft'),
      rightAlt: held.has('AltRight') || event.getModifierState('AltGraph'),
      repeat: event.repeat,
      text: event.ctrlKey ? '' : character,
    });
  }
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', (event) => held.delete(event.code));
  window.addEventListener('blur', () => held.clear());

  // --- A play: a fresh module for every run, as a new process.
  const dataFile = fetch('kelvaro.exe').then((r) => (r.ok ? r.arrayBuffer() : null));

  const host = {
    nowMs,
    present,
    music,
    nextKey: () => keys.shift(),
    toggleFullscreen,
    finished(exitStatus, text) {
      status.exitStatus = exitStatus;
      textScreen.textContent = text;
      // The credits' text below the screen is shown, however the window cuts the page.
      textScreen.scrollIntoView({ block: 'nearest' });
    },
  };

  async function play() {
    status.state = 'running';
    status.exitStatus = null;
    startButton.hidden = true;
    againButton.hidden = true;
    textScreen.textContent = '';
    keys.length = 0;
    canvas.focus();
    if (!audio) audio = await openAudio();
    if (audio) await audio.context.resume();
    status.clock = await chooseClock();
    const bytes = await dataFile;
    const instance = await createKelvaro({ kelvaroHost: host });
    // The data file sits in the current directory of the module's file system, as on DOS.
    if (bytes) instance.FS.writeFile('kelvaro.exe', new Uint8Array(bytes));
    await instance.ccall('kelvaro_run', 'number', [], [], { async: true });
    status.state = 'finished';
    againButton.hidden = false;
    againButton.focus();
  }

  // A click anywhere starts it, as a key does; the other buttons keep to their own work.
  window.addEventListener('click', (event) => {
    const button = event.target instanceof Element ? event.target.closest('button') : null;
    if (status.state === 'ready' && (!button || button === startButton)) play();
  });
  againButton.addEventListener('click', () => {
    if (status.state === 'finished') play();
  });

  status.state = 'ready';
})();
