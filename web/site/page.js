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
    painter: null,       // 'worker' or 'page': who draws the canvas
    canvasPixels: null,  // () => a promise of what the canvas holds: { width, height, data }
  };
  window.kelvaro = status;

  // --- The display: screen-painter.js draws, in a worker that owns the canvas where the
  // browser allows it, else here. The page keeps the picture's style and the box's size; the
  // graphics mode's size is the painter script's (GraphicsWidth, GraphicsHeight).

  function canvasBox() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    return {
      width: Math.max(1, Math.round(box.width * ratio)),
      height: Math.max(1, Math.round(box.height * ratio)),
    };
  }

  // The worker's painter, once it has said it runs; frames go to it in buffers it hands back.
  function workerPainter(worker) {
    const offscreen = canvas.transferControlToOffscreen();
    worker.postMessage({ canvas: offscreen, box: canvasBox() }, [offscreen]);
    status.painter = 'worker';
    const spare = [];
    const reads = new Map();
    let nextRead = 0;
    worker.onmessage = ({ data }) => {
      if (data.frame) spare.push(data.frame);
      if (data.read !== undefined) {
        reads.get(data.read)({ width: data.width, height: data.height, data: new Uint8ClampedArray(data.data) });
        reads.delete(data.read);
      }
    };
    return {
      present(rgba, width, height) {
        const bytes = width * height * 4;
        let frame = spare.pop();
        while (frame && frame.byteLength !== bytes) frame = spare.pop();
        if (!frame) frame = new ArrayBuffer(bytes);
        new Uint8Array(frame).set(rgba.subarray(0, bytes));
        worker.postMessage({ frame, width, height }, [frame]);
      },
      resize(box) {
        worker.postMessage({ box });
      },
      pixels() {
        return new Promise((resolve) => {
          reads.set(nextRead, resolve);
          worker.postMessage({ read: nextRead++ });
        });
      },
    };
  }

  function pagePainter() {
    const makeCanvas = (width, height) => {
      const scratch = document.createElement('canvas');
      scratch.width = width;
      scratch.height = height;
      return scratch;
    };
    const painter = makeScreenPainter(canvas, makeCanvas, canvasBox());
    status.painter = 'page';
    return { ...painter, pixels: async () => painter.pixels() };
  }

  // A worker that does not say it runs within a second leaves the painting to the page.
  const painterReady = new Promise((resolve) => {
    let worker;
    try {
      if (!canvas.transferControlToOffscreen) throw new Error('no OffscreenCanvas');
      worker = new Worker('screen-painter.js');
    } catch {
      resolve(pagePainter());
      return;
    }
    const fallBack = () => {
      worker.terminate();
      resolve(pagePainter());
    };
    const timer = setTimeout(fallBack, 1000);
    worker.onerror = () => {
      clearTimeout(timer);
      fallBack();
    };
    worker.onmessage = ({ data }) => {
      if (!data.ready) return;
      clearTimeout(timer);
      worker.onerror = null;
      resolve(workerPainter(worker));
    };
  });
  let painter = null;
  status.canvasPixels = async () => (await painterReady).pixels();

  let graphics = null;
  function present(rgba, width, height) {
    ++status.presents;
    const isGraphics = width === GraphicsWidth && height === GraphicsHeight;
    if (isGraphics !== graphics) {
      graphics = isGraphics;
      canvas.style.imageRendering = isGraphics ? 'pixelated' : '';
    }
    painter.present(rgba, width, height);
  }

  // The box can change before the first play too, while the painter is still on its way.
  new ResizeObserver(() => {
    painterReady.then((ready) => ready.resize(canvasBox()));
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
  // the blocks it has made and the device's, and moves in steps of a batch of blocks; the time
  // the device last reported, carried on by the page's clock, is smooth and is what is heard.
  // Nothing is heard before it is made: a report from before a suspension carries on no further
  // than the context's time. The clock never steps back, and stands still while suspended.
  function heardSeconds() {
    const { context } = audio;
    if (context.state !== 'running') return audio.heardSeconds;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    const heard = stamp && stamp.performanceTime > 0
      ? Math.min(context.currentTime,
                 stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000)
      : context.currentTime - audio.latencySeconds;
    audio.heardSeconds = Math.max(audio.heardSeconds, heard);
    return audio.heardSeconds;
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
  // the sound in fewer, larger batches, waking less; the heard clock keeps the picture with it.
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
      return { context, node, latencySeconds: 0, heardSeconds: -Infinity };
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
    if (!painter) painter = await painterReady;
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
