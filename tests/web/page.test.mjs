// The kuvpac page in the system's headless Chromium: it loads cleanly, its
// pictures are the native headless runner's byte for byte, the browser's
// keys and a game controller reach the board, save states survive a reload
// and cross over from the desktop, the sound reaches the audio context, the
// picture is scaled by whole factors, and a damaged ROM set is refused with
// its reason on the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  FRAME_HEIGHT,
  FRAME_WIDTH,
  STATE_BYTES,
  boardPart,
  bytesFromPage,
  firstDifference,
  headlessRun,
  launchBrowser,
  litPixels,
  openPage,
  pixels,
  serveDirectory,
  siteDirectory,
} from './harness.mjs';

let browser;
let server;

before(async () => {
  server = await serveDirectory(siteDirectory());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

function assertSamePicture(actual, expected, what) {
  const difference = firstDifference(actual, expected);
  assert.equal(difference, null, `${what}: the page's picture differs from the runner's at ${difference}`);
}

// The scripted session of the bundled game's golden pictures: a coin at
// frame 330, the start at 420, the player steered up from 520. Pictures are
// drawn on odd frames.
const SESSION = [
  [330, 'space', 4],
  [420, 'escape', 4],
  [520, 'up', 40],
];
const CHECKPOINTS = [
  ['the attract screen', 61],
  ['the attract screen turned', 301],
  ['a coin in', 381],
  ['READY', 471],
  ['the player moving', 549],
  ['a steered player', 591],
];

// Key events of the session up to a frame, in the order the loop takes
// them: [frame before whose tick it is taken, key, down].
function keyEvents(presses) {
  const events = [];
  for (const [frame, key, count] of presses) {
    events.push([frame, key, true], [frame + count, key, false]);
  }
  return events.sort((a, b) => a[0] - b[0]);
}

// Steps a paused page to each checkpoint, handing it the session's key
// changes through press(key, down) just before the frames they belong to,
// and compares every picture with the runner's run of the same length.
async function playSession(page, press) {
  let frame = 0;
  const pending = keyEvents(SESSION);
  for (const [name, at] of CHECKPOINTS) {
    while (pending.length > 0 && pending[0][0] <= at) {
      const [before, key, down] = pending.shift();
      await page.evaluate((n) => window.kuvpac.step(n), before - 1 - frame);
      frame = before - 1;
      await press(key, down);
    }
    await page.evaluate((n) => window.kuvpac.step(n), at - frame);
    frame = at;
    assert.equal(await page.evaluate(() => window.kuvpac.frameCount()), at);
    const expected = headlessRun({ frames: at, presses: SESSION.filter(([f]) => f <= at) }).rgba;
    assertSamePicture(await pixels(page), expected, `${name} (frame ${at})`);
  }
}

describe('the page', () => {
  test('loads with no console error and shows the attract screen', async () => {
    const { page, context, errors } = await openPage(browser, server.url);
    try {
      // The paced loop runs on its own; two seconds of attract mode.
      await page.waitForFunction(() => window.kuvpac.frameCount() >= 120, null, { timeout: 10000 });
      await page.evaluate(() => window.kuvpac.pause());
      const frames = await page.evaluate(() => window.kuvpac.frameCount());
      const shown = await pixels(page);
      // Without input the board is a function of its frames alone.
      assertSamePicture(shown, headlessRun({ frames }).rgba, `the attract screen at frame ${frames}`);
      assert.ok(litPixels(shown) > 2000, 'the attract screen is drawn');
      // The canvas shows that very picture.
      const canvas = await bytesFromPage(page, () => {
        const c = document.getElementById('canvas');
        return c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      });
      assertSamePicture(canvas, shown, 'the canvas');
      assert.equal(await page.textContent('#message'), '');
      // Paused, no frame runs; resumed, the paced loop goes on.
      await page.waitForTimeout(200);
      assert.equal(await page.evaluate(() => window.kuvpac.frameCount()), frames);
      await page.evaluate(() => window.kuvpac.resume());
      await page.waitForFunction((n) => window.kuvpac.frameCount() > n + 5, frames, { timeout: 5000 });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('step(n) from power-on gives the runner\'s pictures: attract, coin, READY, a steered player', async () => {
    const { page, context, errors } = await openPage(browser, server.url, { query: '?paused' });
    try {
      assert.equal(await page.evaluate(() => window.kuvpac.frameCount()), 0);
      await playSession(page, (key, down) => page.evaluate(([k, d]) => window.kuvpac.key(k, d), [key, down]));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the browser\'s Space, Escape and arrow keys reach the board, and the page does not scroll', async () => {
    const { page, context } = await openPage(browser, server.url, { query: '?paused' });
    const names = { space: 'Space', escape: 'Escape', up: 'ArrowUp' };
    try {
      await page.focus('#canvas');
      await playSession(page, async (key, down) => {
        if (down) await page.keyboard.down(names[key]);
        else await page.keyboard.up(names[key]);
      });
      // The help below the game makes the page taller than the window: the
      // keys of the game must not scroll it.
      assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight));
      for (const key of ['ArrowDown', 'Space', 'ArrowDown', 'ArrowRight']) await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => window.scrollY), 0);
    } finally {
      await context.close();
    }
  });

  // A standard-mapping pad the page can poll: buttons 0 (A), 9 (Start) and
  // 12-15 (the d-pad), axes 0 and 1 the left stick, as the Gamepad API
  // numbers them.
  const STEERING = {
    'the d-pad': (pad, down) => pad.button(12, down),
    'the left stick': (pad, down) => pad.axis(1, down ? -1 : 0),
  };
  for (const [way, steer] of Object.entries(STEERING)) {
    test(`a game controller plays: A inserts a coin, Start starts, ${way} steers`, async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      await context.addInitScript(() => {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = {
          id: 'kuvpac test pad', index: 0, connected: true, mapping: 'standard',
          timestamp: 0, axes: [0, 0, 0, 0], buttons,
        };
        navigator.getGamepads = () => [pad, null, null, null];
        window.kuvTestPad = {
          button(n, down) {
            buttons[n] = { pressed: down, touched: down, value: down ? 1 : 0 };
            pad.timestamp += 1;
          },
          axis(n, value) {
            pad.axes[n] = value;
            pad.timestamp += 1;
          },
        };
      });
      const { page } = await openPage(browser, server.url, { query: '?paused', context });
      const press = {
        space: (down) => `window.kuvTestPad.button(0, ${down})`,
        escape: (down) => `window.kuvTestPad.button(9, ${down})`,
        up: (down) => `(${steer.toString()})(window.kuvTestPad, ${down})`,
      };
      try {
        await playSession(page, (key, down) => page.evaluate(press[key](down)));
      } finally {
        await context.close();
      }
    });
  }
});

describe('save states', () => {
  test('F5, a reload of the page, then F9 restore the state', async () => {
    const { page, context, errors } = await openPage(browser, server.url, { query: '?paused' });
    try {
      await page.focus('#canvas');
      const steps = (n) => page.evaluate((k) => window.kuvpac.step(k), n);
      // Into a game: a coin, the start, some play.
      await steps(329);
      await page.keyboard.down('Space');
      await steps(4);
      await page.keyboard.up('Space');
      await steps(86);
      await page.keyboard.down('Escape');
      await steps(4);
      await page.keyboard.up('Escape');
      await steps(100);
      // F5 is taken by the pass that runs the next frame; the slot is kept
      // in IndexedDB once the page has written it through.
      await page.keyboard.down('F5');
      await steps(1);
      await page.keyboard.up('F5');
      await steps(1);
      const saved = await pixels(page);
      await page.evaluate(() => window.kuvpac.persisted());
      await steps(120); // the game moves on: a reload must bring it back

      await page.reload();
      await page.evaluate(() => window.kuvpac.ready);
      assert.equal(await page.evaluate(() => window.kuvpac.frameCount()), 0);
      await page.focus('#canvas');
      await page.keyboard.down('F9');
      await steps(1);
      await page.keyboard.up('F9');
      await steps(1);
      // The keys say what they did below the board's picture.
      const loaded = await pixels(page);
      assertSamePicture(boardPart(loaded), boardPart(saved), 'the state loaded after the reload');
      assert.ok(litPixels(loaded) > litPixels(boardPart(loaded)), 'F9 says it loaded the slot');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the log, when kept, is in the browser after a reload and tells of the save', async () => {
    const { page, context } = await openPage(browser, server.url, { query: '?paused' });
    try {
      const logText = async () => {
        await page.click('#showlog');
        return page.textContent('#logtext');
      };
      assert.match(await logText(), /No log is kept/);
      await page.check('#keeplog');
      await page.evaluate(() => window.kuvpac.persisted());
      // The program looks for its log at its first line: from the next start.
      await page.reload();
      await page.evaluate(() => window.kuvpac.ready);
      assert.ok(await page.isChecked('#keeplog'));
      await page.focus('#canvas');
      await page.keyboard.press('F5');
      await page.evaluate(() => window.kuvpac.step(2));
      await page.evaluate(() => window.kuvpac.persisted());
      await page.reload();
      await page.evaluate(() => window.kuvpac.ready);
      const text = await logText();
      assert.match(text, /^Start_GameEngineInit\n/);
      assert.match(text, /Save state saved to 'kuvpac-1\.state'\n/);
      // Two starts: the one that saved, and this one.
      assert.equal(text.match(/^End_GameEngineInit$/gm)?.length, 2);
      await page.uncheck('#keeplog');
      assert.match(await logText(), /No log is kept/);
    } finally {
      await context.close();
    }
  });

  test('a state saved by the desktop program loads on the page, and the page saves the same file', async () => {
    const { page, context } = await openPage(browser, server.url, { query: '?paused' });
    try {
      const presses = SESSION.slice(0, 2);
      const desktop = headlessRun({ frames: 500, presses, saveState: true }).state;
      assert.equal(desktop.length, STATE_BYTES);
      await page.evaluate((bytes) => window.kuvpac.loadState(new Uint8Array(bytes)), Array.from(desktop));
      // The same bytes back out: the page's snapshot is the desktop's.
      const again = await bytesFromPage(page, () => window.kuvpac.saveState());
      assert.ok(again.equals(desktop), 'saveState() after loadState() gives the file back');
      await page.evaluate(() => window.kuvpac.step(60));
      const expected = headlessRun({ frames: 60, loadState: desktop }).rgba;
      assertSamePicture(await pixels(page), expected, 'sixty frames after the desktop state');

      // A damaged file is refused and the game goes on as it was.
      const damaged = Buffer.from(desktop);
      damaged[5000] ^= 0x40;
      const before = await pixels(page);
      const refusal = await page.evaluate(
        (bytes) => {
          try {
            window.kuvpac.loadState(new Uint8Array(bytes));
            return null;
          } catch (error) {
            return error.message;
          }
        },
        Array.from(damaged),
      );
      assert.match(refusal || '', /damaged|checksum/i);
      assertSamePicture(await pixels(page), before, 'the picture after a refused state');
    } finally {
      await context.close();
    }
  });
});

describe('the picture on the screen', () => {
  // The screen's area below the header decides the scale: 900 pixels of
  // height hold the picture three times over, 700 twice.
  for (const [height, scale] of [
    [700, 2],
    [1100, 3],
  ]) {
    test(`a ${height}-pixel high window shows every board pixel as a ${scale} x ${scale} block`, async () => {
      const { page, context } = await openPage(browser, server.url, {
        query: '?paused',
        viewport: { width: 1200, height },
      });
      try {
        await page.evaluate(() => window.kuvpac.step(61));
        const box = await page.locator('#canvas').boundingBox();
        assert.equal(box.width, FRAME_WIDTH * scale);
        assert.equal(box.height, FRAME_HEIGHT * scale);
        const shot = await page.screenshot({ clip: box, type: 'png', animations: 'disabled' });
        // Every screen pixel is its board pixel, unblended: compared in the
        // page, which decodes the screenshot.
        const { width, wrong } = await page.evaluate(
          async ([png, n]) => {
            const data = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
            const image = await createImageBitmap(new Blob([data], { type: 'image/png' }));
            const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
            g.drawImage(image, 0, 0);
            const screen = g.getImageData(0, 0, image.width, image.height).data;
            const board = window.kuvpac.pixels();
            let off = 0;
            for (let y = 0; y < image.height; y += 1) {
              for (let x = 0; x < image.width; x += 1) {
                const s = (y * image.width + x) * 4;
                const b = (Math.floor(y / n) * 240 + Math.floor(x / n)) * 4;
                if (screen[s] !== board[b] || screen[s + 1] !== board[b + 1] || screen[s + 2] !== board[b + 2]) off += 1;
              }
            }
            return { width: image.width, wrong: off };
          },
          [shot.toString('base64'), scale],
        );
        assert.equal(width, FRAME_WIDTH * scale);
        assert.equal(wrong, 0, `${wrong} screen pixels are not their board pixel`);
      } finally {
        await context.close();
      }
    });
  }
});

describe('full screen', () => {
  test('the button and F11 put the game in full screen and take it out, at a whole scale', async () => {
    const { page, context } = await openPage(browser, server.url, { query: '?paused', viewport: { width: 1000, height: 700 } });
    const state = () =>
      page.evaluate(() => ({
        element: document.fullscreenElement ? document.fullscreenElement.id : null,
        width: document.getElementById('canvas').getBoundingClientRect().width,
        height: document.getElementById('canvas').getBoundingClientRect().height,
      }));
    const f11 = async () => {
      await page.keyboard.press('F11');
      // The key down and up, one pass each; the page then shows it.
      await page.evaluate(() => window.kuvpac.step(2));
      await page.waitForTimeout(300);
    };
    try {
      await page.focus('#canvas');
      await f11();
      let now = await state();
      assert.equal(now.element, 'screen', 'F11 goes full screen');
      // The whole window is the screen now: 700 pixels hold the picture twice.
      assert.deepEqual([now.width, now.height], [FRAME_WIDTH * 2, FRAME_HEIGHT * 2]);
      await f11();
      assert.equal((await state()).element, null, 'F11 again leaves it');
      // The button is F11's twin: F11 takes the game out of it again.
      await page.click('#fullscreen');
      await page.evaluate(() => window.kuvpac.step(2));
      await page.waitForTimeout(300);
      now = await state();
      assert.equal(now.element, 'screen', 'the button goes full screen');
      assert.equal(now.width % FRAME_WIDTH, 0);
      await f11();
      assert.equal((await state()).element, null, 'F11 after the button leaves it');
    } finally {
      await context.close();
    }
  });
});

describe('sound', () => {
  test('after a click with sound on, the audio context runs: silent before the coin, the game heard after the start', async () => {
    const { page, context, errors } = await openPage(browser, server.url);
    try {
      await page.click('#sound');
      await page.waitForFunction(() => window.kuvpac.sound().state === 'running', null, { timeout: 5000 });
      // The loudest sample that came out of the context's graph over a while.
      const loudest = (ms) =>
        page.evaluate(async (span) => {
          let peak = 0;
          const end = performance.now() + span;
          while (performance.now() < end) {
            peak = Math.max(peak, window.kuvpac.sound().peak);
            await new Promise((resolve) => setTimeout(resolve, 20));
          }
          return peak;
        }, ms);
      assert.equal(await loudest(1000), 0, 'the attract screen is silent');
      await page.focus('#canvas');
      await page.keyboard.press('Space');
      await page.waitForTimeout(300);
      await page.keyboard.press('Escape');
      // The start tune plays for 1.8 s while READY shows.
      const heard = await loudest(1500);
      assert.ok(heard > 0.05, `the start tune reaches the context (peak ${heard})`);
      const sound = await page.evaluate(() => window.kuvpac.sound());
      assert.equal(sound.sampleRate, 48000);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('the ROM set', () => {
  const bundled = () => readFileSync(join(siteDirectory(), 'PUCKMAN.PAC'));
  // The first member's compressed bytes, spoiled: its CRC or its inflation
  // fails.
  const damaged = () => {
    const bytes = Buffer.from(bundled());
    const nameLength = bytes.readUInt16LE(26);
    const extraLength = bytes.readUInt16LE(28);
    const data = 30 + nameLength + extraLength;
    for (let i = 0; i < 16; i += 1) bytes[data + i] ^= 0x5a;
    return bytes;
  };

  const WAYS = {
    'the scripting interface': async (page, bytes) =>
      page.evaluate((b) => {
        try {
          window.kuvpac.loadRomSet(new Uint8Array(b));
        } catch {
          // the reason is on the page
        }
      }, Array.from(bytes)),
    'the file picker': async (page, bytes) =>
      page.setInputFiles('#romfile', { name: 'PUCKMAN.PAC', mimeType: 'application/zip', buffer: bytes }),
    'a drop on the game': async (page, bytes) => {
      const drop = await page.evaluateHandle((b) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(b)], 'PUCKMAN.PAC', { type: 'application/zip' }));
        return transfer;
      }, Array.from(bytes));
      await page.dispatchEvent('#screen', 'dragenter', { dataTransfer: drop });
      await page.dispatchEvent('#screen', 'drop', { dataTransfer: drop });
    },
  };

  for (const [way, give] of Object.entries(WAYS)) {
    test(`a damaged set given through ${way} is refused with its reason shown, and the game goes on`, async () => {
      const { page, context } = await openPage(browser, server.url, { query: '?paused' });
      try {
        await page.evaluate(() => window.kuvpac.step(61));
        const before = await pixels(page);
        await give(page, damaged());
        await page.waitForFunction(() => document.getElementById('message').textContent !== '', null, {
          timeout: 5000,
        });
        const text = await page.textContent('#message');
        assert.match(text, /refused: cannot read '[^']+' in the ROM archive .*PUCKMAN\.PAC: damaged \(error -?\d+\)/);
        assert.ok(await page.evaluate(() => document.getElementById('message').classList.contains('fault')));
        assert.equal(await page.evaluate(() => window.kuvpac.frameCount()), 61);
        await page.evaluate(() => window.kuvpac.step(2));
        const expected = headlessRun({ frames: 63 }).rgba;
        assertSamePicture(await pixels(page), expected, 'the game after the refusal');
        assert.notEqual(firstDifference(before, expected), null, 'the game moved on');
      } finally {
        await context.close();
      }
    });
  }

  test('a good set given through the file picker restarts the board on it from power-on', async () => {
    const { page, context } = await openPage(browser, server.url, { query: '?paused' });
    try {
      await page.evaluate(() => window.kuvpac.step(200));
      await page.setInputFiles('#romfile', { name: 'mine.pac', mimeType: 'application/zip', buffer: bundled() });
      await page.waitForFunction(() => window.kuvpac.frameCount() === 0, null, { timeout: 5000 });
      assert.match(await page.textContent('#message'), /mine\.pac/);
      await page.evaluate(() => window.kuvpac.step(61));
      assertSamePicture(await pixels(page), headlessRun({ frames: 61 }).rgba, 'the new set at frame 61');
    } finally {
      await context.close();
    }
  });

  test('without a ROM set the page says why', async () => {
    // The page served without the PUCKMAN.PAC beside it.
    const bare = await serveDirectory(siteDirectory(), { hide: ['PUCKMAN.PAC'] });
    const { page, context, errors } = await openPage(browser, bare.url, { query: '?paused' });
    try {
      assert.match(await page.textContent('#message'), /cannot read the ROM archive .*PUCKMAN\.PAC: there is no such file/);
      assert.ok(await page.evaluate(() => document.getElementById('message').classList.contains('fault')));
      // The 404 is the browser's own console line; nothing else went wrong.
      assert.ok(errors.every((line) => /404|Not Found/i.test(line)), errors.join('\n'));
    } finally {
      await context.close();
      await bare.close();
    }
  });
});
