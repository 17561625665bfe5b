// The kuvpac page: starts the emulator's WebAssembly program on the bundled
// ROM set, wires the page's buttons, file picker and drop zone, shows a
// refused ROM set's reason, and offers the scripting interface window.kuvpac
// for tests and automation.
//
// The program itself (kuvpac.js and kuvpac.wasm) brings the game's loop, the
// canvas, the keyboard, the game controllers, the sound and the files; this
// script only talks to it through the functions it exports.
'use strict';

(() => {
  const FRAME_WIDTH = 240;
  const FRAME_HEIGHT = 320;
  const STATE_BYTES = 31447;
  // The headless runner's key names, as the DOM's KeyboardEvent.code names
  // the same keys: key() goes through the very table the keyboard does.
  const KEY_CODES = {
    left: 'ArrowLeft',
    right: 'ArrowRight',
    up: 'ArrowUp',
    down: 'ArrowDown',
    space: 'Space',
    escape: 'Escape',
    p: 'KeyP',
    f5: 'F5',
    f9: 'F9',
  };

  const params = new URLSearchParams(window.location.search);
  // ?paused starts the program at power-on with no frame run, for scripts
  // that step it frame by frame.
  const startPaused = params.has('paused');

  const canvas = document.getElementById('canvas');
  const screen = document.getElementById('screen');
  const message = document.getElementById('message');
  const soundButton = document.getElementById('sound');
  const fullscreenButton = document.getElementById('fullscreen');
  const romFile = document.getElementById('romfile');
  const dropZone = document.getElementById('drop');
  const keepLog = document.getElementById('keeplog');
  const showLog = document.getElementById('showlog');
  const logText = document.getElementById('logtext');
  const SOUND_SETTING = 'kuvpac.sound';

  let program = null; // the started module
  let paused = startPaused;

  function show(text, isFault) {
    message.textContent = text;
    message.classList.toggle('fault', Boolean(isFault));
  }

  function mustBeReady() {
    if (program === null) throw new Error('kuvpac is not ready yet: wait for kuvpac.ready');
  }

  // Copies bytes into the program's memory for the length of one call.
  function withBytes(bytes, use) {
    const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const at = program._malloc(Math.max(data.length, 1));
    try {
      program.HEAPU8.set(data, at);
      return use(at, data.length);
    } finally {
      program._free(at);
    }
  }

  function romFault() {
    return program.UTF8ToString(program._kuvpac_rom_fault());
  }

  function showRomSet(name) {
    const fault = romFault();
    if (fault) show(fault, true);
    else show(name ? `Playing ${name}.` : '');
  }

  function loadRomSet(bytes, name) {
    mustBeReady();
    const refused = withBytes(bytes, (at, size) => program._kuvpac_load_rom_set(at, size));
    if (refused) {
      const reason = program.UTF8ToString(program._kuvpac_last_refusal());
      show(`${name || 'That ROM set'} was refused: ${reason}`, true);
      throw new Error(reason);
    }
    showRomSet(name || 'your ROM set');
  }

  async function openPlayersFile(file) {
    if (!file) return;
    try {
      loadRomSet(new Uint8Array(await file.arrayBuffer()), file.name);
    } catch (error) {
      // The reason is on the page already; the game that ran goes on.
    }
  }

  const api = {
    ready: null,
    pause() {
      mustBeReady();
      paused = true;
      program._kuvpac_pause(1);
    },
    resume() {
      mustBeReady();
      paused = false;
      program._kuvpac_pause(0);
    },
    // Runs n passes of the game's loop at once, without pacing: each takes
    // at most one pending key and runs one frame.
    step(n) {
      mustBeReady();
      if (!paused) throw new Error('kuvpac.step needs the loop paused: call kuvpac.pause() first');
      const count = Number(n);
      if (!Number.isInteger(count) || count < 0) throw new Error('kuvpac.step takes a count of frames');
      program._kuvpac_step(count);
      return api.frameCount();
    },
    frameCount() {
      mustBeReady();
      return program._kuvpac_frame_count() >>> 0;
    },
    // The 240 x 320 board picture as RGBA bytes, top row first.
    pixels() {
      mustBeReady();
      const at = program._kuvpac_pixels();
      return program.HEAPU8.slice(at, at + FRAME_WIDTH * FRAME_HEIGHT * 4);
    },
    key(name, down) {
      mustBeReady();
      const code = KEY_CODES[String(name).toLowerCase()];
      if (code === undefined) throw new Error(`kuvpac.key: no key '${name}'`);
      program.ccall('kuvpac_key', null, ['string', 'number'], [code, down === false ? 0 : 1]);
    },
    // The whole machine as the desktop program's save-state file.
    saveState() {
      mustBeReady();
      const at = program._kuvpac_save_state();
      if (at === 0) throw new Error(program.UTF8ToString(program._kuvpac_last_refusal()));
      return program.HEAPU8.slice(at, at + STATE_BYTES);
    },
    loadState(bytes) {
      mustBeReady();
      const refused = withBytes(bytes, (at, size) => program._kuvpac_load_state(at, size));
      if (refused) throw new Error(program.UTF8ToString(program._kuvpac_last_refusal()));
    },
    loadRomSet(bytes) {
      loadRomSet(bytes, '');
    },
    // Beyond the desktop's: resolves once every file written so far (save
    // states, the log) is stored in the browser, so a reload finds it.
    persisted() {
      mustBeReady();
      return program.kuvPersisted();
    },
    // What the sound has reached: the audio context's state ('none' before
    // it is made), its rate, and the loudest of the last 2048 samples that
    // came out of it.
    sound() {
      mustBeReady();
      return program.kuvSound ? program.kuvSound() : { state: 'none', sampleRate: 0, peak: 0 };
    },
  };
  window.kuvpac = api;

  async function fetchBundledSet() {
    try {
      const response = await fetch('PUCKMAN.PAC');
      if (response.ok) return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      // No bundled set: the program says so, as the desktop one does.
    }
    return null;
  }

  api.ready = (async () => {
    const bundled = await fetchBundledSet();
    if (typeof window.createKuvpac !== 'function') throw new Error('kuvpac.js did not load');
    const module = await window.createKuvpac({
      canvas,
      kuvScreen: screen,
      kuvStartPaused: startPaused,
      kuvFiles: bundled ? { 'PUCKMAN.PAC': bundled } : {},
      thisProgram: 'kuvpac',
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    program = module;
    showRomSet('');
    keepLog.checked = program._kuvpac_log_kept() !== 0;
    // Sound as the player left it: on, it plays from the first click or key.
    if (readSetting(SOUND_SETTING) === 'on') setSound(true);
    return api;
  })();
  api.ready.catch((error) => show(`kuvpac could not start: ${error.message}`, true));

  function readSetting(name) {
    try {
      return window.localStorage.getItem(name);
    } catch (error) {
      return null; // storage may be off for the page
    }
  }

  function writeSetting(name, value) {
    try {
      window.localStorage.setItem(name, value);
    } catch (error) {
      // the setting lasts for this visit only
    }
  }

  function setSound(on) {
    if (program.kuvSetSound) program.kuvSetSound(on);
    soundButton.setAttribute('aria-pressed', String(on));
    soundButton.textContent = on ? 'Sound on' : 'Sound off';
  }

  soundButton.addEventListener('click', () => {
    if (program === null) return;
    const on = soundButton.getAttribute('aria-pressed') !== 'true';
    setSound(on);
    writeSetting(SOUND_SETTING, on ? 'on' : 'off');
    canvas.focus();
  });

  keepLog.addEventListener('change', () => {
    if (program !== null) program._kuvpac_keep_log(keepLog.checked ? 1 : 0);
  });

  showLog.addEventListener('click', () => {
    if (program === null) return;
    const text = program.UTF8ToString(program._kuvpac_log_text());
    logText.textContent = text || (keepLog.checked ? 'The log is empty: it fills from the next visit on.' : 'No log is kept.');
    logText.hidden = false;
  });

  // The button is F11: the game keeps one idea of whether it is in full
  // screen, whichever of the two the player used.
  fullscreenButton.addEventListener('click', () => {
    if (program === null) return;
    for (const down of [1, 0]) program.ccall('kuvpac_key', null, ['string', 'number'], ['F11', down]);
    canvas.focus();
  });

  romFile.addEventListener('change', () => {
    openPlayersFile(romFile.files[0]);
    romFile.value = '';
  });

  // Drag and drop of a file onto the game: the drop zone shows while a file
  // is over it.
  let dragDepth = 0;
  const carriesFile = (event) => Array.from(event.dataTransfer?.types || []).includes('Files');
  screen.addEventListener('dragenter', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    dragDepth += 1;
    dropZone.hidden = false;
  });
  screen.addEventListener('dragover', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  screen.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) dropZone.hidden = true;
  });
  screen.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    dropZone.hidden = true;
    openPlayersFile(event.dataTransfer?.files?.[0]);
    canvas.focus();
  });

  canvas.focus();
})();
