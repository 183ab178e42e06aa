// The browsers the page is checked and timed in: where each is found, the
// X display WebKit draws on, and a free port for its driver. Shared by the
// page's check and the start-up benchmark.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';

// The first of `candidates` that exists; an error that names them all if none does.
export const firstOf = (what, candidates) => {
  const found = candidates.filter(Boolean).find((p) => existsSync(p));
  if (!found) throw new Error(`no ${what} found (tried ${candidates.filter(Boolean).join(', ')})`);
  return found;
};

// Debian's browsers, or the ones the environment names.
export const chromiumPath = () => firstOf('Chromium', [process.env.VARNIX_CHROMIUM,
  '/usr/lib/chromium/chromium-headless-shell', '/usr/lib/chromium/headless_shell',
  '/usr/bin/chromium-headless-shell', '/usr/bin/chromium']);
export const firefoxPath = () =>
  firstOf('Firefox', [process.env.VARNIX_FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox']);
export const webkitDriverPath = () =>
  firstOf('WebKitWebDriver', [process.env.VARNIX_WEBKIT_DRIVER, '/usr/bin/WebKitWebDriver']);
export const miniBrowserPath = () => firstOf('MiniBrowser', ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser']);

// An X display of its own, `screen` (as 1280x1024x24) in size: the server
// and its display number.
export const startXvfb = async (screen) => {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'],
                  { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolveDisplay, reject) => {
    let text = '';
    x.stdio[3].on('data', (d) => { text += d; if (text.includes('\n')) resolveDisplay(text.trim()); });
    x.on('exit', () => reject(new Error('Xvfb ended before it showed its display')));
  });
  return { x, display };
};

export const freePort = () => new Promise((resolvePort) => {
  const server = createServer();
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolvePort(port));
  });
});
