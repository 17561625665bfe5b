// The browser's side of the web back end, linked with --js-library: what
// <emscripten/html5.h> does not cover. The picture goes to the canvas with
// putImageData (the page scales it by CSS, pixelated); the sound goes to Web
// Audio as one buffer per frame scheduled back to back; the working
// directory is kept in IndexedDB (IDBFS) and written through after changes.
//
// The page that starts the program may set on the module object:
//   canvas        the <canvas> to draw into
//   kuvScreen     the element around it that goes full screen
//   kuvFiles      { name: Uint8Array } written into the working directory
//                 at start, after the stored files are read back
// and then calls module.kuvSetSound(on) from its sound button and awaits
// module.kuvPersisted() for the files written so far to be stored.

mergeInto(LibraryManager.library, {
  // ---- Picture ----------------------------------------------------------

  $kuvCanvas: {
    context: null,
    image: null, // an ImageData over the program's memory, made once
    at: 0,
    width: 0,
    height: 0,
  },

  // Shows a width x height RGBA picture from the program's memory. The
  // memory does not grow, so a view of it stays valid between frames.
  kuv_web_present__deps: ['$kuvCanvas'],
  kuv_web_present: function (pixels, width, height) {
    const c = kuvCanvas;
    const canvas = Module['canvas'];
    if (!canvas) return;
    if (c.context === null) c.context = canvas.getContext('2d', { alpha: false });
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (c.image === null || c.at !== pixels || c.width !== width || c.height !== height) {
      c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
      c.at = pixels;
      c.width = width;
      c.height = height;
    }
    c.context.putImageData(c.image, 0, 0);
  },

  // The CSS size of the element the canvas sits in, in device pixels: what
  // the picture may fill. 0 when there is none.
  kuv_web_screen_size__deps: ['$kuvScreenElement'],
  kuv_web_screen_size: function (width, height) {
    const screen = kuvScreenElement();
    const ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = screen ? Math.floor(screen.clientWidth * ratio) : 0;
    HEAP32[height >> 2] = screen ? Math.floor(screen.clientHeight * ratio) : 0;
  },

  // Shows the canvas at width x height device pixels.
  kuv_web_set_canvas_size: function (width, height) {
    const canvas = Module['canvas'];
    if (!canvas) return;
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
  },

  $kuvScreenElement: function () {
    return Module['kuvScreen'] || (Module['canvas'] && Module['canvas'].parentElement) || null;
  },

  // Calls back (no arguments) whenever the space for the picture may have
  // changed: the screen element resized, the device pixel ratio changed
  // (zoom, another monitor), or full screen came or went.
  kuv_web_watch_screen__deps: ['$kuvScreenElement'],
  kuv_web_watch_screen: function (callback) {
    const changed = () => {{{ makeDynCall('v', 'callback') }}}();
    const screen = kuvScreenElement();
    if (screen && typeof ResizeObserver === 'function') new ResizeObserver(changed).observe(screen);
    window.addEventListener('resize', changed);
    document.addEventListener('fullscreenchange', changed);
  },

  // Full screen for the screen element: at once inside a click or key
  // handler; otherwise at the next click or key, as browsers allow it only
  // there. Leaving needs no such moment.
  $kuvFullscreen: { wanted: false, armed: false },
  kuv_web_set_fullscreen__deps: ['$kuvScreenElement', '$kuvFullscreen'],
  kuv_web_set_fullscreen: function (on) {
    const screen = kuvScreenElement();
    if (!screen || !screen.requestFullscreen) return 0;
    const f = kuvFullscreen;
    f.wanted = !!on;
    const apply = () => {
      if (f.wanted && !document.fullscreenElement) return screen.requestFullscreen().then(() => true, () => false);
      if (!f.wanted && document.fullscreenElement) return document.exitFullscreen().then(() => true, () => false);
      return Promise.resolve(true);
    };
    apply().then((done) => {
      if (done || f.armed) return;
      f.armed = true;
      const retry = () => {
        f.armed = false;
        window.removeEventListener('keyup', retry, true);
        window.removeEventListener('pointerup', retry, true);
        apply();
      };
      window.addEventListener('keyup', retry, true);
      window.addEventListener('pointerup', retry, true);
    });
    return 1;
  },

  // ---- Sound --------------------------------------------------------------

  // Devices: each a queue of mono samples at its rate with a play position
  // that moves on a clock. Audible (sound on and the context running), the
  // clock is the audio context's and every queued frame becomes a buffer
  // scheduled right after the one before; silent, the clock is the page's
  // own and the samples are only counted off, so the game's sound pacer sees
  // a device that drains at its rate either way. All devices share one
  // context, made at the rate of the first device that plays.
  $kuvAudio: {
    devices: {},
    nextId: 1,
    soundOn: false,
    listening: false,
    context: null,
    gain: null,
    analyser: null,
    probe: null,
  },

  $kuvAudioAudible__deps: ['$kuvAudio'],
  $kuvAudioAudible: function () {
    const a = kuvAudio;
    return a.soundOn && a.context !== null && a.context.state === 'running';
  },

  $kuvAudioNow__deps: ['$kuvAudio'],
  $kuvAudioNow: function (device) {
    return device.audibleClock ? kuvAudio.context.currentTime : performance.now() / 1000;
  },

  // Moves a device to the clock that fits: what was queued on the other one
  // is let go, as a device that was unplugged and plugged in again would.
  $kuvAudioClock__deps: ['$kuvAudioAudible', '$kuvAudioNow'],
  $kuvAudioClock: function (device) {
    const audible = kuvAudioAudible();
    if (audible !== device.audibleClock) {
      device.audibleClock = audible;
      device.end = kuvAudioNow(device);
    }
  },

  $kuvAudioSchedule__deps: ['$kuvAudio', '$kuvAudioNow'],
  $kuvAudioSchedule: function (device, samples) {
    const a = kuvAudio;
    const now = kuvAudioNow(device);
    // A queue that ran dry starts again a little ahead of the clock, so the
    // first buffer is not already late when it reaches the audio thread.
    const start = Math.max(device.end, now + (device.audibleClock ? 0.01 : 0));
    device.end = start + samples.length / device.rate;
    if (!device.audibleClock) return;
    const buffer = a.context.createBuffer(1, samples.length, device.rate);
    buffer.copyToChannel(samples, 0);
    const source = a.context.createBufferSource();
    source.buffer = buffer;
    source.connect(a.gain);
    source.start(start);
  },

  // Makes the context once sound is on and a device plays, and resumes it
  // until it runs. A browser lets it run only after a click or a key on the
  // page, so every click and key asks again.
  $kuvAudioContext__deps: ['$kuvAudio', '$kuvAudioClock'],
  $kuvAudioContext: function () {
    const a = kuvAudio;
    if (!a.soundOn) return;
    if (a.context === null) {
      const playing = Object.values(a.devices).find((device) => device.playing);
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!playing || !Context) return;
      try {
        a.context = new Context({ sampleRate: playing.rate, latencyHint: 'interactive' });
      } catch (error) {
        a.context = new Context({ latencyHint: 'interactive' });
      }
      a.gain = a.context.createGain();
      a.analyser = a.context.createAnalyser();
      a.analyser.fftSize = 2048;
      a.probe = new Float32Array(a.analyser.fftSize);
      a.gain.connect(a.analyser);
      a.analyser.connect(a.context.destination);
    }
    if (a.context.state !== 'running') a.context.resume().catch(() => {});
  },

  $kuvAudioDevice__deps: ['$kuvAudio'],
  $kuvAudioDevice: function (id) {
    return kuvAudio.devices[id] || null;
  },

  // Opens a device at rate samples per second, paused; its id.
  kuv_web_audio_open__deps: ['$kuvAudio', '$kuvAudioContext'],
  kuv_web_audio_open: function (rate) {
    const a = kuvAudio;
    if (!a.listening) {
      a.listening = true;
      for (const kind of ['pointerdown', 'keydown']) window.addEventListener(kind, kuvAudioContext, true);
      Module['kuvSetSound'] = (on) => {
        a.soundOn = !!on;
        kuvAudioContext();
      };
      // What reached the context's output lately: its state, its rate and
      // the loudest of the last 2048 samples that came out of it.
      Module['kuvSound'] = () => {
        if (a.context === null) return { state: 'none', sampleRate: 0, peak: 0 };
        a.analyser.getFloatTimeDomainData(a.probe);
        let peak = 0;
        for (let i = 0; i < a.probe.length; i += 1) peak = Math.max(peak, Math.abs(a.probe[i]));
        return { state: a.context.state, sampleRate: a.context.sampleRate, peak };
      };
    }
    const id = a.nextId++;
    a.devices[id] = { rate, playing: false, held: [], heldCount: 0, end: 0, audibleClock: false };
    return id;
  },

  kuv_web_audio_close__deps: ['$kuvAudio'],
  kuv_web_audio_close: function (id) {
    delete kuvAudio.devices[id];
  },

  // Queues count signed 16-bit samples.
  kuv_web_audio_queue__deps: ['$kuvAudioDevice', '$kuvAudioClock', '$kuvAudioSchedule'],
  kuv_web_audio_queue: function (id, samples, count) {
    const device = kuvAudioDevice(id);
    if (device === null) return 0;
    const frame = new Float32Array(count);
    const from = samples >> 1;
    for (let i = 0; i < count; i += 1) frame[i] = HEAP16[from + i] / 32768;
    if (!device.playing) {
      device.held.push(frame);
      device.heldCount += count;
      return 1;
    }
    kuvAudioClock(device);
    kuvAudioSchedule(device, frame);
    return 1;
  },

  // The samples queued and not yet played.
  kuv_web_audio_queued__deps: ['$kuvAudioDevice', '$kuvAudioClock', '$kuvAudioNow'],
  kuv_web_audio_queued: function (id) {
    const device = kuvAudioDevice(id);
    if (device === null) return 0;
    if (!device.playing) return device.heldCount;
    kuvAudioClock(device);
    return Math.max(0, Math.round((device.end - kuvAudioNow(device)) * device.rate));
  },

  kuv_web_audio_play__deps: ['$kuvAudioDevice', '$kuvAudioContext', '$kuvAudioAudible', '$kuvAudioNow', '$kuvAudioSchedule'],
  kuv_web_audio_play: function (id, on) {
    const device = kuvAudioDevice(id);
    if (device === null || device.playing === !!on) return;
    if (on) {
      device.playing = true;
      kuvAudioContext();
      device.audibleClock = kuvAudioAudible();
      device.end = kuvAudioNow(device);
      for (const frame of device.held) kuvAudioSchedule(device, frame);
      device.held = [];
      device.heldCount = 0;
    } else {
      // What was scheduled plays out; the queue is empty from then on.
      device.playing = false;
    }
  },

  // ---- Process ------------------------------------------------------------

  // argv[0] as the page set it, without its folder; made once and kept.
  kuv_web_program_name__deps: ['malloc'],
  kuv_web_program_name: function () {
    const name = String(thisProgram).split('/').pop() || 'kuv';
    const bytes = lengthBytesUTF8(name) + 1;
    const at = _malloc(bytes);
    stringToUTF8(name, at, bytes);
    return at;
  },

  // ---- Files --------------------------------------------------------------

  // The working directory, /kuvpac, is kept in IndexedDB. Before main runs
  // its stored files are read back, then the page's own (kuvFiles) are
  // written over them. After that kuv_web_persist writes it through;
  // requests while a write is under way are gathered into one more write
  // after it. module.kuvPersisted() asks for a write and resolves once
  // everything written before the call is stored.
  $kuvFiles: { busy: false, again: false, waiting: [] },
  $kuvFiles__postset: `
    addOnPreRun(() => {
      FS.mkdir('/kuvpac');
      FS.mount(IDBFS, {}, '/kuvpac');
      FS.chdir('/kuvpac');
      addRunDependency('kuv-files');
      FS.syncfs(true, (error) => {
        if (error) err('kuvpac: the files kept in this browser could not be read: ' + error);
        const given = Module['kuvFiles'] || {};
        for (const name of Object.keys(given)) if (given[name]) FS.writeFile(name, given[name]);
        removeRunDependency('kuv-files');
      });
    });
    Module['kuvPersisted'] = () => new Promise((resolve) => {
      kuvFiles.waiting.push(resolve);
      _kuv_web_persist();
    });`,
  kuv_web_persist__deps: ['$kuvFiles'],
  kuv_web_persist: function () {
    const f = kuvFiles;
    if (f.busy) {
      f.again = true;
      return;
    }
    f.busy = true;
    const done = f.waiting;
    f.waiting = [];
    FS.syncfs(false, (error) => {
      if (error) err('kuvpac: the files could not be stored in this browser: ' + error);
      f.busy = false;
      for (const resolve of done) resolve();
      if (f.again) {
        f.again = false;
        _kuv_web_persist();
      }
    });
  },
});
