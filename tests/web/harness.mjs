// What the page's tests share: a static server for the unpacked package on
// the loopback address, the system's headless Chromium through
// playwright-core, pages that collect their console errors, and the native
// headless runner's pictures and states to compare the page with.
//
// The stage script (scripts/test_web.sh) sets the environment:
//   KUV_WEB_SITE      the unpacked kuvpac-web.zip
//   KUV_CHROMIUM      the browser's executable
//   KUV_HEADLESS      the native kuvpac-headless
//   KUV_NATIVE_ROMS   the directory of the native build's PUCKMAN.PAC
//   KUV_PLAYWRIGHT    the installed playwright-core
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, extname, join, normalize, sep } from 'node:path';

export const FRAME_WIDTH = 240;
export const FRAME_HEIGHT = 320;
export const STATE_BYTES = 31447;

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through scripts/test_web.sh`);
  return value;
}

const require = createRequire(import.meta.url);
const { chromium } = require(required('KUV_PLAYWRIGHT'));

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves a directory's files on 127.0.0.1 at a port of the system's choice,
// except the names in hide. Paths that leave the directory are refused.
export async function serveDirectory(root, { hide = [] } = {}) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    let body = null;
    if (file.startsWith(root + sep) && !hide.includes(basename(file))) {
      try {
        if (statSync(file).isFile()) body = readFileSync(file);
      } catch {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': CONTENT_TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export function siteDirectory() {
  return normalize(required('KUV_WEB_SITE'));
}

export async function launchBrowser() {
  const args = [];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: required('KUV_CHROMIUM'), args, headless: true });
}

// Opens the page in a fresh browser context (its own IndexedDB) and
// collects what it reports as errors. query is the page's search string,
// e.g. '?paused'.
export async function openPage(browser, siteUrl, { query = '', viewport, context } = {}) {
  const ownContext = context || (await browser.newContext({ viewport: viewport || { width: 1000, height: 800 } }));
  const page = await ownContext.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(siteUrl + query);
  await page.evaluate(() => window.kuvpac.ready);
  return { page, context: ownContext, errors };
}

// Bytes the page computes, carried out as base64: a picture as a JSON array
// of numbers would cost a second a time. make runs in the page and returns
// a Uint8Array or Uint8ClampedArray.
export async function bytesFromPage(page, make, argument) {
  const base64 = await page.evaluate(
    async ([source, arg]) => {
      // eslint-disable-next-line no-new-func
      const bytes = await new Function(`return (${source})`)()(arg);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    [make.toString(), argument],
  );
  return Buffer.from(base64, 'base64');
}

export function pixels(page) {
  return bytesFromPage(page, () => window.kuvpac.pixels());
}

// The runner's RGB565 little-endian picture as RGBA, each component read
// back as the presenter does (the low bits 0).
export function rgb565ToRgba(raw) {
  const rgba = Buffer.alloc((raw.length / 2) * 4);
  for (let i = 0, o = 0; i < raw.length; i += 2, o += 4) {
    const v = raw[i] | (raw[i + 1] << 8);
    rgba[o] = (v >> 11) << 3;
    rgba[o + 1] = ((v >> 5) & 63) << 2;
    rgba[o + 2] = (v & 31) << 3;
    rgba[o + 3] = 255;
  }
  return rgba;
}

// Runs the native headless runner in the native build's ROM directory and
// returns its last picture as RGBA, and the state it saved when asked.
// presses are [frame, key, count] triples.
export function headlessRun({ frames, presses = [], loadState = null, saveState = false }) {
  const work = mkdtempSync(join(tmpdir(), 'kuvpac-web-'));
  try {
    const args = ['--frames', String(frames), '--raw', join(work, 'picture.raw')];
    for (const [frame, key, count] of presses) args.push('--press', `${frame}:${key}:${count}`);
    if (loadState) {
      const statePath = join(work, 'in.state');
      writeFileSync(statePath, loadState);
      args.push('--load-state', statePath);
    }
    if (saveState) args.push('--save-state', join(work, 'out.state'));
    execFileSync(required('KUV_HEADLESS'), args, { cwd: required('KUV_NATIVE_ROMS'), stdio: 'pipe' });
    return {
      rgba: rgb565ToRgba(readFileSync(join(work, 'picture.raw'))),
      state: saveState ? readFileSync(join(work, 'out.state')) : null,
    };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// Where two pictures first differ, for a failure message that says more
// than "not equal".
export function firstDifference(a, b) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      const p = i / 4;
      return `pixel (${p % FRAME_WIDTH}, ${Math.floor(p / FRAME_WIDTH)}): ${[...a.subarray(i, i + 4)]} against ${[...b.subarray(i, i + 4)]}`;
    }
  }
  return null;
}

// The board's own picture, the top-left 224 x 288 of a 240 x 320 RGBA
// frame, left where it is and everything around it made black: what a
// picture shows of the game whatever messages the player's keys put in the
// band below it.
export function boardPart(rgba) {
  const part = Buffer.alloc(rgba.length);
  for (let y = 0; y < 288; ++y) {
    const from = y * FRAME_WIDTH * 4;
    rgba.copy(part, from, from, from + 224 * 4);
  }
  return part;
}

// The number of pixels that are not black.
export function litPixels(rgba) {
  let lit = 0;
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] | rgba[i + 1] | rgba[i + 2]) lit += 1;
  return lit;
}
