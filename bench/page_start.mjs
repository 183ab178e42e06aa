// The page's first prompt against the first paint of a page that holds only
// xterm.js and its image addon, as the page's build puts them in
// (bench/page_start_terminal.html, made into a page beside the page), in
// Chromium, Firefox and WebKit: each page opened from disk in a browser
// started for it, the two pages in turn, LOADS times each (alternating which
// goes first). Prints for each engine the medians, in milliseconds after the
// page was opened, of the first prompt drawn (the frame after the terminal
// took it), the program's first read (its questions to the terminal) and
// DOMContentLoaded, against the terminal page's first paint (the frame after
// its terminal took its first line) and its DOMContentLoaded; and the ratio
// of the first prompt to that first paint.
//
//   node bench/page_start.mjs [PAGE_HTML [LOADS [ENGINE...]]]
//
// PAGE_HTML is the page (default build-web/varnix.html, from make web);
// LOADS 9 by default; ENGINE chromium, firefox, webkit (default all three),
// the browsers and drivers web/page_test.mjs uses.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const webRequire = createRequire(join(root, 'web', 'package.json'));
const puppeteer = webRequire('puppeteer-core');
const { Builder } = webRequire('selenium-webdriver');
const { makePage } = await import(pathToFileURL(join(root, 'web', 'build.mjs')).href);

const [pageFile = 'build-web/varnix.html', loadsText = '9', ...engineNames] = process.argv.slice(2);
const loads = Number(loadsText);
if (!existsSync(pageFile) || !(loads >= 1)) {
  console.error('usage: node bench/page_start.mjs [PAGE_HTML [LOADS [ENGINE...]]] (make web makes the page)');
  process.exit(2);
}
const engines = engineNames.length > 0 ? engineNames : ['chromium', 'firefox', 'webkit'];

// The terminal page, and an empty one each browser opens first, beside the page.
const folder = dirname(resolve(pageFile));
const terminalFile = join(folder, 'page_start_terminal.html');
writeFileSync(terminalFile, await makePage(readFileSync(join(root, 'bench', 'page_start_terminal.html'), 'utf8')));
const blankFile = join(folder, 'page_start_blank.html');
writeFileSync(blankFile, '<!DOCTYPE html><title>blank</title>');
const url = (file) => pathToFileURL(resolve(file)).href;

// What each page marks, read once its mark is there.
const pages = {
  page: { url: url(pageFile), mark: 'varnix-prompt-shown', also: ['varnix-first-read'] },
  terminal: { url: url(terminalFile), mark: 'terminal-shown', also: [] },
};
const timesIn = (names) => {
  const at = (name) => {
    const e = performance.getEntriesByName(name)[0];
    return e ? e.startTime : null;
  };
  const navigation = performance.getEntriesByType('navigation')[0];
  const times = { dcl: navigation ? navigation.domContentLoadedEventStart : null };
  for (const name of names) times[name] = at(name);
  return times;
};

const firstOf = (what, candidates) => {
  const found = candidates.filter(Boolean).find((p) => existsSync(p));
  if (!found) throw new Error(`no ${what} found (tried ${candidates.filter(Boolean).join(', ')})`);
  return found;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((resolvePort) => {
  const server = createServer();
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolvePort(port));
  });
});

// Each engine: a browser started, the empty page, the page, its times, the
// browser closed. `done`: ends what the engine started for all its loads.
const puppeteerLoad = (launch) => async (page) => {
  const browser = await puppeteer.launch(launch);
  try {
    const tab = (await browser.pages())[0] || await browser.newPage();
    await tab.setViewport({ width: 1024, height: 800 });
    await tab.goto(url(blankFile));
    await tab.goto(page.url);
    await tab.waitForFunction((mark) => performance.getEntriesByName(mark).length > 0, { polling: 10, timeout: 20000 }, page.mark);
    return await tab.evaluate(timesIn, [page.mark, ...page.also]);
  } finally {
    await browser.close();
  }
};
const engineStarts = {
  chromium: async () => ({
    load: puppeteerLoad({
      executablePath: firstOf('Chromium', [process.env.VARNIX_CHROMIUM, '/usr/lib/chromium/chromium-headless-shell',
        '/usr/lib/chromium/headless_shell', '/usr/bin/chromium-headless-shell', '/usr/bin/chromium']),
      headless: 'shell',
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    }),
    done: async () => {},
  }),
  firefox: async () => ({
    load: puppeteerLoad({
      browser: 'firefox',
      executablePath: firstOf('Firefox', [process.env.VARNIX_FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox']),
      headless: true,
    }),
    done: async () => {},
  }),
  async webkit() {
    const driverPath = firstOf('WebKitWebDriver', [process.env.VARNIX_WEBKIT_DRIVER, '/usr/bin/WebKitWebDriver']);
    const browserPath = firstOf('MiniBrowser', ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
      '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser']);
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const display = await new Promise((resolveDisplay, reject) => {
      let text = '';
      x.stdio[3].on('data', (d) => { text += d; if (text.includes('\n')) resolveDisplay(text.trim()); });
      x.on('exit', () => reject(new Error('Xvfb ended before it showed its display')));
    });
    const port = await freePort();
    const server = spawn(driverPath, [`--port=${port}`], { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${display}` } });
    const session = async () => {
      for (let tries = 0; ; ++tries) {
        try {
          return await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: browserPath, args: ['--automation'] },
          }).build();
        } catch (e) {
          if (tries > 50) throw e;
          await sleep(100);
        }
      }
    };
    return {
      async load(page) {
        const driver = await session();
        try {
          await driver.manage().window().setRect({ width: 1024, height: 800 });
          await driver.get(url(blankFile));
          await driver.get(page.url);
          const names = [page.mark, ...page.also];
          for (const start = Date.now(); ;) {
            const times = await driver.executeScript(`return (${timesIn})(arguments[0]);`, names);
            if (times[page.mark] !== null) return times;
            if (Date.now() - start > 20000) throw new Error(`${page.mark}: not within 20 s`);
            await sleep(10);
          }
        } finally {
          await driver.quit();
        }
      },
      async done() {
        server.kill();
        x.kill();
      },
    };
  },
};

const median = (values) => {
  const sorted = values.filter((v) => v !== null).sort((a, b) => a - b);
  const n = sorted.length;
  return n === 0 ? NaN : n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
};
const ms = (v) => `${v.toFixed(0).padStart(4)} ms`;

const pageBytes = readFileSync(pageFile).length;
console.log(`${pageFile}: ${pageBytes} bytes; ${terminalFile}: ${readFileSync(terminalFile).length} bytes; ${loads} loads of each`);
for (const name of engines) {
  if (!engineStarts[name]) {
    console.error(`unknown engine ${name} (chromium, firefox, webkit)`);
    process.exit(2);
  }
  const engine = await engineStarts[name]();
  const seen = { page: [], terminal: [] };
  try {
    // One load of each first, not counted: the files and the browser read from disk once.
    await engine.load(pages.page);
    await engine.load(pages.terminal);
    for (let i = 0; i < loads; ++i) {
      for (const which of i % 2 ? ['terminal', 'page'] : ['page', 'terminal']) seen[which].push(await engine.load(pages[which]));
    }
  } finally {
    await engine.done();
  }
  const of = (which, key) => median(seen[which].map((t) => t[key]));
  const prompt = of('page', 'varnix-prompt-shown'), paint = of('terminal', 'terminal-shown');
  console.log(`${name.padEnd(8)} first prompt ${ms(prompt)} (first read ${ms(of('page', 'varnix-first-read'))}, ` +
              `DOMContentLoaded ${ms(of('page', 'dcl'))}); xterm.js alone: first paint ${ms(paint)} ` +
              `(DOMContentLoaded ${ms(of('terminal', 'dcl'))}); ratio ${(prompt / paint).toFixed(2)}`);
  console.log(`         first prompts ${seen.page.map((t) => t['varnix-prompt-shown'].toFixed(0)).join(' ')}; ` +
              `first paints ${seen.terminal.map((t) => t['terminal-shown'].toFixed(0)).join(' ')}`);
}
