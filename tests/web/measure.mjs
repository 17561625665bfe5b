// The page's speed figures, printed as MEASURE lines (measured, not
// asserted): the unpaced step(6000) rate against the native runner's --bench
// on the same inputs, each the best of three runs (the machine is shared:
// the best run is the one least disturbed), and the paced page's frame rate
// and main-thread share of one core over 10 s.
import { execFileSync } from 'node:child_process';

import { launchBrowser, openPage, serveDirectory, siteDirectory } from './harness.mjs';

const FRAMES = 6000;
const RUNS = 3;
// A coin and the start, so that the game plays rather than attracts.
const PRESSES = [
  [30, 'space', 4],
  [60, 'escape', 4],
];

function nativeRate() {
  const args = ['--frames', String(FRAMES), '--bench'];
  for (const [frame, key, count] of PRESSES) args.push('--press', `${frame}:${key}:${count}`);
  const out = execFileSync(process.env.KUV_HEADLESS, args, { cwd: process.env.KUV_NATIVE_ROMS }).toString();
  const fps = Number(/fps ([0-9.]+)/.exec(out)?.[1]);
  if (!Number.isFinite(fps)) throw new Error(`no rate in the runner's output: ${out}`);
  return fps;
}

// On one page, so that the browser's optimising compiler has the program
// ready after the first run as it would for a player: each run restarts the
// board from power-on with the bundled set (loadRomSet) and plays the same
// inputs as the runner.
async function steppedRates(browser, url) {
  const { page, context } = await openPage(browser, url, { query: '?paused' });
  try {
    const rates = [];
    for (let run = 0; run < RUNS; run += 1) {
      rates.push(
        await page.evaluate(
          async ([frames, presses]) => {
            const k = window.kuvpac;
            k.loadRomSet(new Uint8Array(await (await fetch('PUCKMAN.PAC')).arrayBuffer()));
            let frame = 0;
            for (const [at, key, count] of presses) {
              k.step(at - 1 - frame);
              k.key(key, true);
              k.step(count);
              k.key(key, false);
              frame = at - 1 + count;
            }
            const rest = frames - frame;
            const started = performance.now();
            k.step(rest);
            const seconds = (performance.now() - started) / 1000;
            return rest / seconds;
          },
          [FRAMES, PRESSES],
        ),
      );
    }
    return Math.max(...rates);
  } finally {
    await context.close();
  }
}

async function pacedRun(browser, url) {
  const { page, context } = await openPage(browser, url);
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    await page.waitForTimeout(1000);
    const frames0 = await page.evaluate(() => window.kuvpac.frameCount());
    const busy0 = await busy();
    const started = Date.now();
    await page.waitForTimeout(10000);
    const frames1 = await page.evaluate(() => window.kuvpac.frameCount());
    const busy1 = await busy();
    const seconds = (Date.now() - started) / 1000;
    return { fps: (frames1 - frames0) / seconds, share: (busy1 - busy0) / seconds };
  } finally {
    await context.close();
  }
}

const server = await serveDirectory(siteDirectory());
const browser = await launchBrowser();
try {
  let native = 0;
  for (let run = 0; run < RUNS; run += 1) native = Math.max(native, nativeRate());
  const stepped = await steppedRates(browser, server.url);
  console.log(
    `MEASURE step(${FRAMES}) in headless Chromium, best of ${RUNS}: ${stepped.toFixed(0)} fps; kuvpac-headless --bench: ` +
      `${native.toFixed(0)} fps (${((100 * stepped) / native).toFixed(0)}% of native)`,
  );
  const paced = await pacedRun(browser, server.url);
  console.log(
    `MEASURE paced page over 10 s: ${paced.fps.toFixed(1)} fps, main thread ${(100 * paced.share).toFixed(1)}% of one core`,
  );
} finally {
  await browser.close();
  await server.close();
}
