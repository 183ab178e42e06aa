// The page's first prompt against the first paint of a page that holds only
// xterm.js and its image addon (bench/page_start_terminal.html), made twice
// beside the page: with them as the page's build puts them in, and as their
// package ships them. In Chromium, Firefox and WebKit: each page opened from
// disk in a browser started for it, the three pages in turn, LOADS times
// each (alternating the order). Prints for each engine the medians, in
// milliseconds after the page was opened, of the first prompt drawn (the
// frame that draws it begins: the terminal has taken the prompt and the
// program waits for keys), the program's first read and DOMContentLoaded;
// of each terminal page's first paint (the frame that draws its first line
// begins) and DOMContentLoaded; and the ratios of the first prompt to those
// first paints.
//
//   node bench/page_start.mjs [PAGE_HTML [LOADS [ENGINE...]]]
//
// PAGE_HTML is the page (default build-web/varnix.html, from make web);
// LOADS 9 by default; ENGINE chromium, firefox, webkit (default all three),
// the browsers and drivers web/page_test.mjs uses.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chromiumPath, firefoxPath, freePort, miniBrowserPath, startXvfb, webkitDriverPath } from '../web/browsers.mjs';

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

// The terminal page twice, beside the page: with xterm.js and its addon as
// the page's build puts them in, and as their package ships them; and an
// empty page that each browser opens first.
const folder = dirname(resolve(pageFile));
const terminalTemplate = readFileSync(join(root, 'bench', 'page_start_terminal.html'), 'utf8');
const terminalFile = join(folder, 'page_start_terminal.html');
writeFileSync(terminalFile, await makePage(terminalTemplate));
const shipped = (name, file) => readFileSync(webRequire.resolve(`@xterm/${name}/lib/${file}`), 'utf8').replace(/<\/(script)/gi, '<\\/$1');
const shippedFile = join(folder, 'page_start_terminal_shipped.html');
writeFileSync(shippedFile, terminalTemplate.replace(/@@([A-Z_]+)@@/g, (marker, name) => ({
  XTERM_CSS: () => readFileSync(webRequire.resolve('@xterm/xterm/css/xterm.css'), 'utf8'),
  XTERM_JS: () => shipped('xterm', 'xterm.js'),
  IMAGE_ADDON_JS: () => shipped('addon-image', 'addon-image.js'),
})[name]()));
const blankFile = join(folder, 'page_start_blank.html');
writeFileSync(blankFile, '<!DOCTYPE html><title>blank</title>');
const url = (file) => pathToFileURL(resolve(file)).href;

// What each page marks, read once its mark is there.
const pages = {
  page: { url: url(pageFile), mark: 'varnix-prompt-shown', also: ['varnix-first-read'] },
  terminal: { url: url(terminalFile), mark: 'terminal-shown', also: [] },
  shipped: { url: url(shippedFile), mark: 'terminal-shown', also: [] },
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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
      executablePath: chromiumPath(),
      headless: 'shell',
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    }),
    done: async () => {},
  }),
  firefox: async () => ({
    load: puppeteerLoad({
      browser: 'firefox',
      executablePath: firefoxPath(),
      headless: true,
    }),
    done: async () => {},
  }),
  async webkit() {
    const driverPath = webkitDriverPath();
    const browserPath = miniBrowserPath();
    const { x, display } = await startXvfb('1280x1024x24');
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

const size = (file) => `${readFileSync(file).length} bytes`;
console.log(`${pageFile}: ${size(pageFile)}; xterm.js alone: ${size(terminalFile)}, as shipped ${size(shippedFile)}; ${loads} loads of each`);
for (const name of engines) {
  if (!engineStarts[name]) {
    console.error(`unknown engine ${name} (chromium, firefox, webkit)`);
    process.exit(2);
  }
  const engine = await engineStarts[name]();
  const seen = { page: [], terminal: [], shipped: [] };
  const order = Object.keys(seen);
  try {
    // One load of each first, not counted: the files and the browser read from disk once.
    for (const which of order) await engine.load(pages[which]);
    for (let i = 0; i < loads; ++i) {
      for (const which of i % 2 ? [...order].reverse() : order) seen[which].push(await engine.load(pages[which]));
    }
  } finally {
    await engine.done();
  }
  const of = (which, key) => median(seen[which].map((t) => t[key]));
  const prompt = of('page', 'varnix-prompt-shown');
  const paint = of('terminal', 'terminal-shown'), shippedPaint = of('shipped', 'terminal-shown');
  const list = (which, key) => seen[which].map((t) => t[key].toFixed(0)).join(' ');
  console.log(`${name.padEnd(8)} first prompt ${ms(prompt)} (first read ${ms(of('page', 'varnix-first-read'))}, ` +
              `DOMContentLoaded ${ms(of('page', 'dcl'))})\n` +
              `         xterm.js alone as the build puts it in: first paint ${ms(paint)} ` +
              `(DOMContentLoaded ${ms(of('terminal', 'dcl'))}); ratio ${(prompt / paint).toFixed(2)}\n` +
              `         xterm.js alone as its package ships it: first paint ${ms(shippedPaint)} ` +
              `(DOMContentLoaded ${ms(of('shipped', 'dcl'))}); ratio ${(prompt / shippedPaint).toFixed(2)}\n` +
              `         loads: first prompts ${list('page', 'varnix-prompt-shown')}; first paints ` +
              `${list('terminal', 'terminal-shown')}; as shipped ${list('shipped', 'terminal-shown')}`);
}
