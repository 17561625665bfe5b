// Starts and closes the system's headless Chromium once: the web stage runs
// only where the browser can start. On failure prints why and exits 1.
import { launchBrowser } from './harness.mjs';

try {
  const browser = await launchBrowser();
  await browser.close();
} catch (error) {
  console.error(String(error.message || error).split('\n')[0]);
  process.exit(1);
}
