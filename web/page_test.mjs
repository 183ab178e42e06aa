// The page in three browser engines, opened from disk: Chromium (headless,
// through puppeteer-core), Firefox (headless, puppeteer-core over WebDriver
// BiDi) and WebKit (WebKitWebDriver's MiniBrowser, through selenium-webdriver,
// on an X display of its own). In each: the README's dialogue typed key by
// key as a person would, every screenful compared with what the Linux
// program writes for the same lines, the plot from the menu checked by its
// pixels, drawn again when the page is resized and closed by Enter, the plot
// after the run, -1 to stop; a #lines= link of the same lines giving the same
// transcript; then, started again, Ctrl-D as the end of the input. A table
// of hostile links and pastes (C0 and C1 controls, ESC, CR and CR LF, empty,
// unknown and broken links, HTML, nearly 1 MB), each giving the transcript
// of its printable lines and leaving the screen as the program's text alone
// would; a changed link asked about in the page. The page in a sandboxed
// frame of its own origin, scripts only: the README's session, and Show
// giving what each Save would. The plot at four window sizes: enlarged
// twice, at its size, reduced, the terminal 80 columns or more with no
// wrapped line; at pixel ratios 2, 1.5, 1.25 and 3 (Chromium, Firefox; 2 in
// WebKit, on a display of that scale) every pixel a
// square of device pixels. The text size up to 24 px, kept for the next
// visit; the help beside or above the terminal, never over it, Escape
// closing it from the terminal. In Chromium also: the saved picture byte
// for byte the PNG tools/plot_png makes of the same dialogue, the saved data
// the values of the generation table, the saved transcript, the plot's text
// and table and the question after ten generations in the accessibility
// tree, no request beyond the file, the keyboard's way through the
// controls, file names from the seed's digits, the form's lines for 200
// random entries against the program's report, and screenshots at 1280 x
// 800 with pixel ratio 2 and at 150 % zoom.
//
//   node web/page_test.mjs PAGE_HTML LINUX_PROGRAM [PICTURE_FOLDER [ENGINE...]]
//
// ENGINE: chromium, firefox, webkit (default: all three). The browsers are
// Debian's chromium-headless-shell, firefox-esr and webkit2gtk-driver, or
// $VARNIX_CHROMIUM, $VARNIX_FIREFOX and $VARNIX_WEBKIT_DRIVER. plot_png is
// looked for beside the Linux program's build (tools/plot_png). Screenshots
// are written to PICTURE_FOLDER (default: the page's folder).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';
import { chromiumPath, firefoxPath, freePort, miniBrowserPath, startXvfb, webkitDriverPath } from './browsers.mjs';

const [pageFile, linuxProgram, pictureFolder = dirname(pageFile || '.'), ...engineNames] = process.argv.slice(2);
if (!pageFile || !linuxProgram) {
  console.error('usage: node page_test.mjs PAGE_HTML LINUX_PROGRAM [PICTURE_FOLDER [ENGINE...]]');
  process.exit(2);
}
const engines = engineNames.length > 0 ? engineNames : ['chromium', 'firefox', 'webkit'];
const pageUrl = pathToFileURL(resolve(pageFile)).href;
const plotPng = resolve(dirname(linuxProgram), '..', 'tools', 'plot_png');
const runsPng = resolve(dirname(linuxProgram), '..', 'tools', 'runs_png');

// A browser that is not there ends the check with status 2, before any check.
const found = (path) => {
  try {
    return path();
  } catch (e) {
    console.error(e.message);
    process.exit(2);
  }
};

let failures = 0;
let engineName = '';
const check = (ok, what) => {
  console.log(`${ok ? 'ok    ' : 'FAILED'} ${engineName}: ${what}`);
  if (!ok) failures += 1;
  return ok;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A PNG file's pixels (8 bits a sample: grey, RGB, palette, grey with alpha,
// RGBA; not interlaced), as the colour of each pixel.
const decodePng = (file) => {
  const chunks = [];
  let palette = null;
  let header = null;
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8], colour: data[9], interlace: data[12] };
    if (type === 'PLTE') palette = data;
    if (type === 'IDAT') chunks.push(data);
    at += 12 + length;
  }
  const { width, height, depth, colour, interlace } = header;
  if (depth !== 8 || interlace !== 0) throw new Error(`a PNG of depth ${depth}, interlace ${interlace}`);
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  const at = (x, y) => {
    const i = (y * width + x) * channels;
    if (colour === 3) return [...palette.subarray(pixels[i] * 3, pixels[i] * 3 + 3)];
    if (colour === 0 || colour === 4) return [pixels[i], pixels[i], pixels[i]];
    return [pixels[i], pixels[i + 1], pixels[i + 2]];
  };
  return { width, height, at };
};

// The browsers, each behind the same few calls.

// Chromium's own report of errors in the page; Firefox reports the program's
// end (an exception the page takes as the end) as one as well, and there,
// as in WebKit, the page's own record of its errors is checked.
const puppeteerEngine = async (launch, errorReports) => {
  const browser = await puppeteer.launch(launch);
  const page = await browser.newPage();
  if (errorReports) page.on('pageerror', (e) => check(false, `no error in the page: ${e.message}`));
  const engine = {
    browser,
    page,
    open: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    type: (text) => page.keyboard.type(text, { delay: 25 }),
    press: (key) => page.keyboard.press(key),
    async control(letter) {
      await page.keyboard.down('Control');
      await page.keyboard.press(`Key${letter.toUpperCase()}`);
      await page.keyboard.up('Control');
    },
    click: (selector) => page.click(selector),
    viewport: (width, height, deviceScaleFactor = 1) => page.setViewport({ width, height, deviceScaleFactor }),
    ratios: true,
    // A function run in the page's frame inside the page opened.
    inFrame: async (fn, ...args) => {
      const frame = page.frames().find((f) => f !== page.mainFrame() && /varnix\.html/.test(f.url()));
      if (!frame) throw new Error('no frame of the page');
      return frame.evaluate(fn, ...args);
    },
    screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
    close: () => browser.close(),
  };
  await engine.viewport(1024, 800);
  await page.bringToFront();
  return engine;
};

const engineStarts = {
  chromium: () => puppeteerEngine({
    executablePath: found(chromiumPath),
    headless: 'shell',
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  }, true),
  firefox: () => puppeteerEngine({
    browser: 'firefox',
    executablePath: found(firefoxPath),
    headless: true,
  }),
  // `scale`: the pixel ratio of the display (GDK_SCALE, whole numbers only).
  async webkit(scale = 1) {
    const driverPath = found(webkitDriverPath);
    const browserPath = found(miniBrowserPath);
    // An X display of its own, larger than the largest window asked for.
    const { x, display } = await startXvfb('2560x1600x24');
    const port = await freePort();
    const server = spawn(driverPath, [`--port=${port}`], { stdio: 'ignore',
      env: { ...process.env, DISPLAY: `:${display}`, ...(scale !== 1 ? { GDK_SCALE: String(scale) } : {}) } });
    let driver = null;
    for (let tries = 0; !driver; ++tries) {
      try {
        driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: browserPath, args: ['--automation'] },
        }).build();
      } catch (e) {
        if (tries > 50) throw e;
        await sleep(100);
      }
    }
    const keyOf = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Escape: Key.ESCAPE };
    const engine = {
      ratio: scale,
      open: (url) => driver.get(url),
      evaluate: (fn, ...args) => driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1))).then(done);`, ...args),
      async type(text) {
        for (const ch of text) {
          await driver.actions().sendKeys(ch).perform();
          await sleep(25);
        }
      },
      press: (key) => driver.actions().sendKeys(keyOf[key]).perform(),
      control: (letter) => driver.actions().keyDown(Key.CONTROL).sendKeys(letter).keyUp(Key.CONTROL).perform(),
      click: async (selector) => (await driver.findElement(By.css(selector))).click(),
      async viewport(width, height) {
        // The window's size for that of its page: the difference measured.
        for (let i = 0; i < 3; ++i) {
          const inner = await driver.executeScript('return [innerWidth, innerHeight]');
          const rect = await driver.manage().window().getRect();
          if (inner[0] === width && inner[1] === height) return;
          await driver.manage().window().setRect({ width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
          await sleep(200);
        }
      },
      async inFrame(fn, ...args) {
        await driver.switchTo().frame(0);
        try {
          return await engine.evaluate(fn, ...args);
        } finally {
          await driver.switchTo().defaultContent();
        }
      },
      screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
      async close() {
        await driver.quit();
        server.kill();
        x.kill();
      },
    };
    await driver.get('about:blank');
    await engine.viewport(1024, 800);
    return engine;
  },
};

// The README's dialogue, with a plot from the menu. `plot`: this line is
// read by the plot's wait, with the picture on the screen; `correct`: typed
// with one wrong last key, erased with Backspace.
const dialogue = [
  { line: '0290196', correct: true },
  { line: '0.5000 1000 1.0000 0.9000 0.8000 0.0000' },
  { line: '' },       // the run begins with the column header
  { line: '2' },      // the menu before generation 11: the plot
  { line: '', plot: 'menu' },
  ...Array(6).fill({ line: '' }),  // the menus before generations 11 to 61
  { line: '' },       // after the loss message: the plot follows
  { line: '', plot: 'end' },
  { line: '0290196' },
  { line: '0.5000 1000 1.0000 0.9000 0.8000 0.0000' },
  { line: '-1' },
];
const linesUpTo = (k) => dialogue.slice(0, k).map((s) => s.line);
const linkOf = (lines) => `${pageUrl}#lines=${lines.map(encodeURIComponent).join('%0A')}`;

// What the Linux program writes to standard output with `lines` as its
// input: all it writes before it reads the next line.
const linuxOutputOf = (lines) => {
  const input = lines.map((l) => `${l}\n`).join('');
  const run = spawnSync(resolve(linuxProgram), [], { input });
  if (run.error) throw run.error;
  return run.stdout.toString('latin1');
};
const linuxOutput = (k) => linuxOutputOf(linesUpTo(k));

// The transcript the page keeps of `lines` typed, each echoed (no plot
// among them), as the program then waits or has ended: what the Linux
// program writes to a file with each line and its CR LF where it was
// echoed. At the terminal the line break a file gets after a prompt comes
// before the line is read, so that the cursor waits on a row of its own.
const transcriptOf = (lines) => {
  let wanted = '';
  for (let k = 0, before = ''; k <= lines.length; ++k) {
    const after = linuxOutputOf(lines.slice(0, k));
    let text = after.slice(before.length);
    if (before.length > 0 && !before.endsWith('\n') && text.startsWith('\r\n')) text = text.slice(2);
    wanted += text;
    if (k < lines.length) {
      if (!after.endsWith('\n')) wanted += '\r\n';
      wanted += `${lines[k]}\r\n`;
    }
    before = after;
  }
  return wanted.endsWith('\n') ? wanted : `${wanted}\r\n`;
};

// The last plot of the first k lines, as the program's own PNG encoder makes
// it: the screen, or reduced to `size` as a smaller window is sent it.
const plotPngOf = (k, size) => {
  const folder = mkdtempSync(join(tmpdir(), 'varnix-plot-'));
  try {
    const sides = size ? [String(size.width), String(size.height)] : [];
    const run = spawnSync(plotPng, [join(folder, 'plot.png'), ...sides], { input: linesUpTo(k).map((l) => `${l}\n`).join('') });
    if (run.error) throw run.error;
    return readFileSync(join(folder, 'plot.png'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
};

// The rows a terminal shows for `text` written from the start of a row:
// carriage return, line feed and form feed, backspace, and characters.
const rowsOf = (text) => {
  const rows = [[]];
  let column = 0;
  for (const ch of text) {
    if (ch === '\r') column = 0;
    else if (ch === '\n' || ch === '\f') rows.push([]);
    else if (ch === '\b') column = Math.max(0, column - 1);
    else {
      const row = rows[rows.length - 1];
      while (row.length < column) row.push(' ');
      row[column++] = ch;
    }
  }
  return rows.map((r) => r.join('').trimEnd());
};

// What the page shows between the echo of one line and the cursor waiting
// for the next, from what the Linux program wrote meanwhile to a file: at a
// terminal the line break that a file gets before the next record came with
// the echo of Enter (or was not needed after the plot cleared the screen),
// and the cursor waits on a row of its own.
const expectedRows = (before, after) => {
  let text = after.slice(before.length);
  if (before.length > 0 && !before.endsWith('\n') && text.startsWith('\r\n')) text = text.slice(2);
  if (text === '') return [];
  const rows = rowsOf(text);
  if (text.endsWith('\n')) rows.pop();
  return rows;
};

const lightBlue = ([r, g, b]) => b > 180 && r < 150 && g < 150;  // colour 9
const yellow = ([r, g, b]) => r > 180 && g > 180 && b < 150;     // colour 14
const count = (pixels, x0, y0, x1, y1, test) => {
  let n = 0;
  for (let y = y0; y <= y1; ++y) for (let x = x0; x <= x1; ++x) if (test(pixels.at(x, y))) ++n;
  return n;
};
const bounds = (pixels, test) => {
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  for (let y = 0; y < pixels.height; ++y)
    for (let x = 0; x < pixels.width; ++x)
      if (test(pixels.at(x, y))) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
  return { x0, y0, x1, y1 };
};

// What the page's script runs, as functions the engines send to the page.
const inPage = {
  waiting: (n) => document.body.dataset.input === 'waiting' && Number(document.body.dataset.waits) > n,
  ended: () => document.body.dataset.varnix === 'ended',
  drawn: () => new Promise((r) => window.varnixTerminal.write('', r)),
  waits: () => Number(document.body.dataset.waits || 0),
  plots: () => Number(document.body.dataset.plots || 0),
  screen: function () {
    const b = window.varnixTerminal.buffer.active;
    const rows = [];
    let wrapped = 0;
    for (let i = 0; i < b.length; ++i) {
      rows.push(b.getLine(i).translateToString(true));
      if (b.getLine(i).isWrapped) ++wrapped;
    }
    return { rows, cursor: b.baseY + b.cursorY, columns: window.varnixTerminal.cols, wrapped };
  },
  origin: function () {
    const r = window.varnixTerminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top) };
  },
  // The picture's size as the program fits it to the window (the whole
  // pixels above the last row, which is kept for the cursor, in whole sixel
  // bands of six; enlarged by whole factors up to 4 where it fits).
  fittedSize: function () {
    const t = window.varnixTerminal;
    const r = t.element.querySelector('.xterm-screen').getBoundingClientRect();
    const width = Math.floor(r.width), height = Math.floor(r.height);
    const roomHeight = Math.floor(Math.floor(height * (t.rows - 1) / t.rows) / 6) * 6;
    if (width >= 640 && roomHeight >= 480) {
      const factor = Math.min(Math.floor(width / 640), Math.floor(roomHeight / 480), 4);
      return { width: 640 * factor, height: 480 * factor };
    }
    if (width * 480 <= roomHeight * 640) return { width, height: Math.floor(width * 480 / 640) };
    return { width: Math.floor(roomHeight * 640 / 480), height: roomHeight };
  },
  times: function () {
    const mark = (name) => performance.getEntriesByName(name)[0].startTime;
    return { script: mark('varnix-page'), prompt: mark('varnix-first-read') };
  },
  transcript: () => window.varnixPage.transcript(),
  errors: () => window.varnixPage.errors(),
  plot: () => window.varnixPage.plot() && window.varnixPage.plot().values,
};

const waitFor = async (engine, fn, arg, what, timeout = 20000) => {
  const start = Date.now();
  while (!(await engine.evaluate(fn, arg))) {
    if (Date.now() - start > timeout) throw new Error(`${what}: not within ${timeout} ms`);
    await sleep(20);
  }
};
// Until the program waits for keys once more than `n` times, and the
// terminal has drawn everything it was sent.
const waitForProgram = async (engine, n) => {
  await waitFor(engine, inPage.waiting, n, 'the program waits for keys');
  await engine.evaluate(inPage.drawn);
};
const waitForEnd = async (engine) => {
  await waitFor(engine, inPage.ended, null, 'the program ends');
  await engine.evaluate(inPage.drawn);
};

const shoot = async (engine, name) => {
  const png = await engine.screenshot();
  writeFileSync(join(pictureFolder, name), png);
  return decodePng(png);
};

// The full picture: frame, ticks and labels light blue, the data yellow.
// The image is drawn after the text, later on a loaded machine: a picture is
// taken again until it is as it should be, for at most this long, and so is
// any other wait for the page.
const patience = 30000;

const checkFullPlot = async (engine, name, what, lastGeneration) => {
  // Taken again until its frame is there.
  let p, o, px, py, frame;
  for (const start = Date.now(); ;) {
    p = await shoot(engine, name);
    o = await engine.evaluate(inPage.origin);
    px = (x) => o.x + x;
    py = (y) => o.y + y;
    frame = count(p, px(110), py(30), px(110), py(410), lightBlue) +
            count(p, px(120), py(420), px(520), py(420), lightBlue) +
            count(p, px(530), py(30), px(530), py(410), lightBlue) +
            count(p, px(120), py(20), px(520), py(20), lightBlue);
    if (frame >= 0.95 * (381 * 2 + 401 * 2) || Date.now() - start > patience) break;
    await sleep(200);
  }
  check(frame >= 0.95 * (381 * 2 + 401 * 2), `${what}: the frame is light blue (${frame} of ${381 * 2 + 401 * 2} pixels)`);
  const title = count(p, px(270), py(448), px(365), py(467), lightBlue);
  const label = count(p, px(75), py(12), px(105), py(31), lightBlue);
  check(title > 100 && label > 30, `${what}: the title "Generation" and the label "1.0" are drawn in light blue (${title}, ${label} pixels)`);
  const data = bounds(p, yellow);
  check(data.x0 >= px(110) && data.x0 <= px(125) && Math.abs(data.x1 - px(110 + 7 * lastGeneration)) <= 6,
        `${what}: the data are yellow, from generation 1 to ${lastGeneration} (x ${data.x0 - o.x} to ${data.x1 - o.x})`);
  check(count(p, px(300), py(60), px(500), py(150), (c) => c[0] + c[1] + c[2] > 60) === 0,
        `${what}: the plot area above the data is black`);
};

// The picture on the screen at `factor` times the program's own PNG, every
// pixel of it a factor x factor square of its colour: how many pixels of
// the screenshot `shot`, from `o` on, differ, and where the first is.
const enlargedFaults = (shot, o, reference, factor) => {
  const near = (a, b) => Math.abs(a[0] - b[0]) <= 8 && Math.abs(a[1] - b[1]) <= 8 && Math.abs(a[2] - b[2]) <= 8;
  let wrong = 0, first = '';
  for (let y = 0; y < reference.height * factor; ++y)
    for (let x = 0; x < reference.width * factor; ++x)
      if (!near(shot.at(o.x + x, o.y + y), reference.at(Math.floor(x / factor), Math.floor(y / factor)))) {
        if (wrong++ === 0) first = ` (the first at ${x}, ${y})`;
      }
  return { wrong, first };
};
const checkEnlargedIn = (shot, o, reference, factor, what) => {
  const { wrong, first } = enlargedFaults(shot, o, reference, factor);
  check(wrong === 0, `${what}: each of the ${reference.width} x ${reference.height} pixels of the program's picture ` +
        `a ${factor} x ${factor} square of its colour, ${reference.width * factor} x ${reference.height * factor} in all; ` +
        `${wrong} pixels differ${first}`);
};
// The same on the page's terminal, taken again until every pixel is right.
const checkEnlarged = async (engine, name, reference, factor, what) => {
  let shot, o;
  for (const start = Date.now(); ;) {
    shot = await shoot(engine, name);
    o = await engine.evaluate(inPage.origin);
    if (enlargedFaults(shot, o, reference, factor).wrong === 0 || Date.now() - start > patience) break;
    await sleep(200);
  }
  checkEnlargedIn(shot, o, reference, factor, what);
};

// A plot fitted smaller than 640 x 480: on the screen, pixel for pixel, the
// picture the program reduces for that size, its texts at their own size.
const checkReducedPlot = async (engine, name, what, k) => {
  const fitted = await engine.evaluate(inPage.fittedSize);
  check(fitted.width < 640, `${what}: the room for the plot is smaller than it, ${fitted.width} x ${fitted.height}`);
  await checkEnlarged(engine, name, decodePng(plotPngOf(k, fitted)), 1, `${what}: the plot reduced to ${fitted.width} x ${fitted.height}`);
};

// When the first prompt came, for the record (no check: a loaded machine is slower).
const showTimes = async (engine, what) => {
  const times = await engine.evaluate(inPage.times);
  console.log(`       ${engineName}: the first prompt ${times.prompt.toFixed(0)} ms after the page was opened ` +
              `(${(times.prompt - times.script).toFixed(0)} ms after the page's script began; ${what}); the page ${statSync(pageFile).size} bytes`);
};

// Chromium's downloads, into a folder of their own.
const downloads = async (engine) => {
  const folder = mkdtempSync(join(tmpdir(), 'varnix-saved-'));
  const session = await engine.page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return {
    folder,
    async save(selector, name, action = () => engine.click(selector)) {
      await action();
      const file = join(folder, name);
      for (const start = Date.now(); !existsSync(file) && Date.now() - start < patience;) await sleep(25);
      await sleep(100);
      if (!check(existsSync(file), `${selector} saves ${name} (saved: ${readdirSync(folder).join(', ') || 'nothing'})`)) return null;
      return readFileSync(file);
    },
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
};

// The nodes of the accessibility tree, every one.
const nodesOf = (node) => (node ? [node, ...(node.children || []).flatMap(nodesOf)] : []);

// The README's dialogue typed and checked screen by screen; the transcript
// the page keeps of it.
const typedDialogue = async (engine, chromium) => {
  const saved = chromium ? await downloads(engine) : null;
  const outside = [];
  const offline = (request) => {
    if (/^(file|data|blob):/.test(request.url())) request.continue();
    else { outside.push(request.url()); request.abort(); }
  };
  if (chromium) {
    await engine.page.setRequestInterception(true);
    engine.page.on('request', offline);
  }
  await engine.open(pageUrl);
  let count0 = 0;
  let before = '';
  let previousWasPlot = false;
  let transcript = '';
  for (let k = 0; k <= dialogue.length; ++k) {
    const step = dialogue[k];
    if (k < dialogue.length) await waitForProgram(engine, count0);
    else await waitForEnd(engine);
    const after = linuxOutput(k);
    if (!after.startsWith(before)) check(false, `the Linux program's output grows with its input (line ${k})`);
    const view = await engine.evaluate(inPage.screen);
    const finalRows = k === dialogue.length ? 2 : 0;  // the page's own two rows after the program's end
    const want = expectedRows(before, after);
    if (step && step.plot) {
      check(want.length === 0, `line ${k + 1}: the Linux program writes nothing while the plot waits`);
    } else {
      const got = view.rows.slice(view.cursor - finalRows - want.length, view.cursor - finalRows);
      const same = got.length === want.length && got.every((row, i) => row === want[i]);
      if (!check(same, `line ${k + 1}: the page shows the Linux program's ${want.length} rows before it`)) {
        console.log('  wanted:\n' + want.map((r) => `    |${r}|`).join('\n'));
        console.log('  shown:\n' + got.map((r) => `    |${r}|`).join('\n'));
      }
      if (k > 0 && !previousWasPlot && !dialogue[k - 1].plot) {
        const echo = view.rows[view.cursor - finalRows - want.length - 1];
        check(echo === dialogue[k - 1].line, `line ${k}: "${dialogue[k - 1].line}" echoed as typed`);
      }
    }
    if (k === 0) {
      await showTimes(engine, 'typed');
      if (chromium) {  // the terminal's rows for screen readers follow the screen a moment later
        let found = false;
        for (let i = 0; i < 60 && !found; ++i) {
          const tree = nodesOf(await engine.page.accessibility.snapshot({ interestingOnly: false }));
          found = tree.some((n) => /Enter a 7-digit random number seed/.test(n.name || ''));
          if (!found) await sleep(50);
        }
        check(found, 'the terminal\'s rows in the accessibility tree: the seed prompt');
      }
    }
    if (chromium && k === 3) {
      // After the first ten generations the question the program waits at
      // is announced on its own, in a live region of the page.
      let said = null;
      for (let i = 0; i < 60 && !said; ++i) {
        const tree = nodesOf(await engine.page.accessibility.snapshot({ interestingOnly: false }));
        said = tree.find((n) => n.role === 'status' && nodesOf(n).some((m) =>
          m !== n && m.name === 'Continue [rtn], exit [-1], start over [1], plot [2], or change fitness [3]?'));
        if (!said) await sleep(50);
      }
      check(Boolean(said), 'after ten generations a screen reader is told the question the program waits at, on its own');
    }
    if (k > 0 && dialogue[k - 1].plot === 'end') {
      // The plot's clear kept the end of the run in the scrollback.
      const loss = after.match(/q =  \.0000: loss at generation +\d+/);
      const last = after.split('\r\n').filter((l) => /^after /.test(l)).slice(-1)[0];
      check(Boolean(loss && last) && view.rows.some((r) => r === loss[0]) && view.rows.some((r) => r === last),
            `the scrollback keeps what the plot's clear erased: "${loss && loss[0]}" and the last generation`);
    }
    if (step && step.plot === 'menu') {
      await checkFullPlot(engine, `page-${engineName}-plot.png`, 'the plot from the menu', 10);
      if (chromium) {
        const png = await saved.save('#save-picture', 'varnix-0290196-plot.png');
        if (png) check(png.equals(plotPngOf(k + 1)), `Save picture: the file is byte for byte tools/plot_png's PNG of the same lines (${png.length} bytes)`);
        const csv = await saved.save('#save-data', 'varnix-0290196-plot.csv');
        if (csv) {
          // f[B] of each generation's "after" line of the table, four decimals.
          const reported = after.split('\r\n').filter((l) => /^after /.test(l)).map((l) => l.trim().split(/\s+/)[2]);
          const rows = csv.toString('latin1').split('\r\n');
          const wantRows = reported.map((q, i) => `${i + 1},0${q}`);
          const gotRows = rows.slice(1, -1).map((r) => r.replace(/^(\d+),(.*)$/, (_, g, v) => `${g},${Number(v).toFixed(4)}`));
          check(rows[0] === 'generation,f(B)' && rows[rows.length - 1] === '' && wantRows.length === 10 &&
                gotRows.join(' ') === wantRows.join(' ') && rows.slice(1, -1).every((r) => /^\d+,\d\.\d{4,}$/.test(r)),
                `Save data: a header and generations 1 to 10, f(B) with 4 decimals or more, those of the table (${rows.slice(1, 4).join(' ')} ...)`);
        }
        const tree = nodesOf(await engine.page.accessibility.snapshot({ interestingOnly: false }));
        const summary = tree.find((n) => /^The plot of f\(B\) against the generation shows generations 1 to 10: f\(B\) is 0\.4873 at generation 1/.test(n.name || ''));
        check(Boolean(summary) && /B is neither fixed nor lost by generation 10\./.test(summary.name),
              `the plot's text alternative in the accessibility tree: "${summary ? summary.name : ''}"`);
        const table = tree.find((n) => n.role === 'table' && /f\(B\) by generation/.test(n.name || ''));
        const tableRows = nodesOf(table).filter((n) => n.role === 'row');
        const cells = nodesOf(tableRows[1]).filter((n) => n.role === 'rowheader' || n.role === 'cell' || n.role === 'gridcell');
        check(tableRows.length === 11 && cells.length === 2 && cells[0].name === '1' && cells[1].name.startsWith('0.4873'),
              `the plot's points as a table in the accessibility tree: ${tableRows.length} rows, the first "${cells.map((c) => c.name).join(', ')}"`);
      }
      // A smaller window: the picture is drawn again, smaller, in its place.
      const waitsBefore = await engine.evaluate(inPage.waits);
      await engine.viewport(800, 420);
      await waitForProgram(engine, waitsBefore);
      await checkReducedPlot(engine, `page-${engineName}-plot-resized.png`, 'after a resize', k + 1);
    }
    if (step && step.plot === 'end') {
      await checkFullPlot(engine, `page-${engineName}-plot-end.png`, 'the plot after the loss', 60);
      if (chromium) {
        const loss = after.match(/: loss at generation +(\d+)/);
        const tree = nodesOf(await engine.page.accessibility.snapshot({ interestingOnly: false }));
        const summary = tree.find((n) => /^The plot of f\(B\) against the generation shows generations 1 to 60: /.test(n.name || ''));
        check(Boolean(loss && summary) && summary.name.endsWith(`B is lost at generation ${loss[1]}, after the 60 generations shown.`),
              `the text alternative of the plot after the loss: "${summary ? summary.name : ''}"`);
      }
    }
    if (previousWasPlot) {
      // The picture's layer is drawn again a frame later, later on a loaded machine.
      let p, left;
      for (const start = Date.now(); ;) {
        p = await shoot(engine, `page-${engineName}-after-plot-${k + 1}.png`);
        left = bounds(p, lightBlue).x1 >= 0 || bounds(p, yellow).x1 >= 0;
        if (!left || Date.now() - start > 3000) break;
        await sleep(200);
      }
      check(!left, `line ${k + 1}: Enter closed the plot, nothing of it is left`);
      if (dialogue[k - 1].plot === 'menu') await engine.viewport(1024, 800);
    }
    if (k === dialogue.length) {
      const notice = view.rows[view.cursor - 1];
      check(view.rows[view.cursor - 2] === "", "a blank row between the program's last line and the page's notice");
      check(/Varnix has ended\. Press Enter to start it again\./.test(notice), `the page says the program has ended: "${notice}"`);
      transcript = await engine.evaluate(inPage.transcript);
      if (chromium) {
        const file = await saved.save('#save-transcript', 'varnix-0290196-transcript.txt');
        if (file) check(file.toString('utf8') === transcript, `Save transcript: the dialogue so far, ${file.length} bytes`);
        const link = await engine.evaluate(() => window.varnixPage.link());
        check(link === linkOf(linesUpTo(dialogue.length)), 'Copy link: the link of the lines typed');
      }
      break;
    }
    count0 = await engine.evaluate(inPage.waits);
    if (step.correct) {
      await engine.type(step.line.slice(0, -1) + 'x');
      await engine.press('Backspace');
      await engine.type(step.line.slice(-1));
    } else {
      await engine.type(step.line);
    }
    await engine.press('Enter');
    before = after;
    previousWasPlot = Boolean(step.plot);
  }
  // The transcript a terminal's reader sees: what the Linux program writes to
  // a file, with each line typed and its CR LF where it was echoed (not the
  // lines that close a plot, read without echo). At the terminal the line
  // break a file gets after a prompt comes before the line is read, so that
  // the cursor waits on a row of its own, as on the screen above.
  let wanted = '';
  for (let k = 0, before = ''; k <= dialogue.length; ++k) {
    const after = linuxOutput(k);
    let text = after.slice(before.length);
    if (before.length > 0 && !before.endsWith('\n') && text.startsWith('\r\n')) text = text.slice(2);
    wanted += text;
    if (k < dialogue.length && !dialogue[k].plot) {
      if (!after.endsWith('\n')) wanted += '\r\n';
      wanted += `${dialogue[k].line}\r\n`;
    }
    before = after;
  }
  if (!check(transcript === wanted, `the transcript: the Linux program's dialogue with the lines typed, ${wanted.length} bytes`)) {
    let at = 0;
    while (at < wanted.length && transcript[at] === wanted[at]) ++at;
    console.log(`  the first difference at byte ${at}:\n  wanted ${JSON.stringify(wanted.slice(at - 40, at + 40))}\n  kept   ${JSON.stringify(transcript.slice(at - 40, at + 40))}`);
  }

  // Started again: Ctrl-D at the seed prompt ends the input.
  count0 = await engine.evaluate(inPage.waits);
  await engine.press('Enter');
  await waitForProgram(engine, count0);
  const fresh = await engine.evaluate(inPage.screen);
  check(fresh.rows.slice(0, fresh.cursor).join('\n').includes('Enter a 7-digit random number seed'),
        'Enter after the end starts the program again');
  await engine.control('d');
  await waitForEnd(engine);
  const end = await engine.evaluate(inPage.screen);
  const tail = end.rows.slice(end.cursor - 6, end.cursor).join('\n');
  check(tail.includes('run-time error V1105: reading the seed line from stdin') && tail.includes('end of input') &&
        tail.includes('Varnix has ended (exit status 1).'), 'Ctrl-D ends the input: the run-time error report, status 1');
  const errors = await engine.evaluate(inPage.errors);
  check(errors.length === 0, `no error in the page (${errors.join('; ') || 'none'})`);
  if (chromium) {
    check(outside.length === 0, `offline: the page asked for nothing beyond its file (${outside.join(', ') || 'no request'})`);
    engine.page.off('request', offline);
    await engine.page.setRequestInterception(false);
    saved.remove();
  }
  return transcript;
};

// The same lines from a link: the same transcript.
const preparedRun = async (engine, typedTranscript) => {
  await engine.open('about:blank');
  await engine.viewport(1024, 800);
  await engine.open(linkOf(linesUpTo(dialogue.length)));
  await waitForEnd(engine);
  await showTimes(engine, 'from a link');
  const transcript = await engine.evaluate(inPage.transcript);
  check(transcript === typedTranscript, `a #lines= link of the ${dialogue.length} lines gives the transcript of the typed ones ` +
        `(${transcript.length} and ${typedTranscript.length} bytes)`);
  const view = await engine.evaluate(inPage.screen);
  check(view.rows.includes('0.5000 1000 1.0000 0.9000 0.8000 0.0000'), 'the link\'s lines are echoed as typed');

  // A link that is not percent-encoded text types nothing and says so.
  await engine.open('about:blank');
  await engine.open(`${pageUrl}#lines=0290196%0A%E0%A4%A`);
  await waitForProgram(engine, 0);
  const broken = await engine.evaluate(() => [window.varnixPage.typedLines().length, document.getElementById('status').textContent]);
  check(broken[0] === 0 && /not percent-encoded/.test(broken[1]), `a broken #lines= link types nothing: "${broken[1]}"`);
};

// The plot from the menu at the sizes of common windows, from a link.
const windowSizes = async (engine) => {
  const reference = decodePng(plotPngOf(5));
  const sizes = [
    { width: 1920, height: 1080, factor: 2 },
    { width: 1366, height: 768, factor: 1 },
    { width: 640, height: 800, factor: 0 },
    { width: 375, height: 667, factor: 0 },
  ];
  for (const size of sizes) {
    const what = `at ${size.width} x ${size.height}`;
    await engine.open('about:blank');
    await engine.viewport(size.width, size.height);
    await engine.open(linkOf(linesUpTo(4)));
    await waitFor(engine, inPage.plots, null, 'the plot is shown');
    await waitForProgram(engine, 0);
    await sleep(300);
    const view = await engine.evaluate(inPage.screen);
    check(view.columns >= 80 && view.wrapped === 0, `${what}: the terminal is ${view.columns} columns wide, ${view.wrapped} rows wrapped`);
    const sides = await engine.evaluate(() => {
      const right = (selector) => document.querySelector(selector).getBoundingClientRect();
      return { screen: right('.xterm-screen').right, scrollbar: right('.xterm .scrollbar.vertical').left };
    });
    check(sides.scrollbar >= sides.screen - 0.5, `${what}: the scrollbar (from x ${sides.scrollbar.toFixed(1)}) right of the last column (to ${sides.screen.toFixed(1)})`);
    const name = `page-${engineName}-${size.width}x${size.height}.png`;
    if (size.factor > 0) {
      const fitted = await engine.evaluate(inPage.fittedSize);
      check(fitted.width === 640 * size.factor, `${what}: the room for the plot holds it at ${fitted.width} x ${fitted.height}`);
      await checkEnlarged(engine, name, reference, size.factor, what);
    } else {
      await checkReducedPlot(engine, name, what, 5);
    }
  }
};

// Every control from the keyboard: Shift-Tab from the terminal through the
// controls, the help opened with Enter and closed with Escape, a save and
// full screen with Enter, and Tab back to the terminal, which takes the keys.
const keyboardControls = async (engine) => {
  const saved = await downloads(engine);
  const { page } = engine;
  await engine.open('about:blank');
  await engine.viewport(1366, 768);
  await engine.open(linkOf(linesUpTo(4)));
  await waitFor(engine, inPage.plots, null, 'the plot is shown');
  await waitForProgram(engine, 0);
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.className);
  // F11 in the terminal is left to the browser, whose full screen it is.
  await page.evaluate(() => window.addEventListener('keydown', (e) => {
    if (e.key === 'F11') window.varnixF11 = e.defaultPrevented ? 'taken' : 'left';
  }));
  await page.keyboard.press('F11');
  const f11 = await page.evaluate(() => [window.varnixF11, document.activeElement.className]);
  check(f11.join(' ') === 'left xterm-helper-textarea', `F11 in the terminal is left to the browser (${f11.join(', ')})`);
  const backwards = async () => {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    return focused();
  };
  const order = [];
  for (let i = 0; i < 12; ++i) order.push(await backwards());
  check(order.join(' ') === 'full-screen copy-link show-transcript save-transcript show-data save-data show-picture ' +
        'save-picture text-larger text-smaller prepare-button help-button',
        `Shift-Tab from the terminal goes through the controls: ${order.join(', ')}`);
  await page.keyboard.press('Enter');
  const open = await page.evaluate(() => [!document.getElementById('help').hidden, document.activeElement.id,
    document.getElementById('help-button').getAttribute('aria-expanded')]);
  check(open.join(' ') === 'true help true', `Enter opens "How to type a line", with the keys in it (${open.join(', ')})`);
  await shoot(engine, `page-${engineName}-help.png`);
  await page.keyboard.press('Escape');
  const closed = await page.evaluate(() => [document.getElementById('help').hidden, document.activeElement.id]);
  check(closed.join(' ') === 'true help-button', `Escape closes it, the keys back on its control (${closed.join(', ')})`);
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');
  const png = await saved.save('#none', 'varnix-0290196-plot.png', () => page.keyboard.press('Enter'));
  check(Boolean(png) && png.equals(plotPngOf(5)), 'Enter on Save picture saves the plot');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Tab');
  check(await focused() === 'copy-link', 'Tab goes on to Copy link');
  await page.keyboard.press('Enter');
  await waitFor(engine, () => /copied|^The link: /.test(document.getElementById('status').textContent), null, 'the link copied', patience).catch(() => {});
  const copied = await page.evaluate(() => [document.getElementById('status').textContent, document.activeElement.id]);
  check(/^The link of the 4 lines typed so far is copied\.$|^The link: /.test(copied[0]) && copied[1] === 'copy-link',
        `Enter on Copy link copies the link, the keys stay on the control ("${copied[0]}")`);
  await page.keyboard.press('Tab');
  check(await focused() === 'full-screen', 'Tab goes on to Full screen');
  await page.keyboard.press('Enter');
  await waitFor(engine, () => Boolean(document.fullscreenElement) &&
                document.getElementById('full-screen').textContent === 'Leave full screen', null, 'full screen', patience).catch(() => {});
  const full = await page.evaluate(() => [Boolean(document.fullscreenElement), document.getElementById('full-screen').textContent]);
  check(full.join(' ') === 'true Leave full screen', `Enter on Full screen puts the page over the screen (${full.join(', ')})`);
  await page.keyboard.press('Enter');
  await waitFor(engine, () => !document.fullscreenElement &&
                document.getElementById('full-screen').textContent === 'Full screen', null, 'full screen left', patience).catch(() => {});
  await page.keyboard.press('Tab');
  check(await focused() === 'xterm-helper-textarea', 'Tab goes on to the terminal');
  const waits = await engine.evaluate(inPage.waits);
  await page.keyboard.press('Enter');  // closes the plot
  await waitForProgram(engine, waits);
  const menu = await engine.evaluate(inPage.screen);
  check((await engine.evaluate(inPage.plots)) === 1 && menu.rows[menu.cursor - 1].startsWith('Continue [rtn], exit [-1]'),
        'the terminal takes the keys again: Enter closed the plot, the menu is back');
  saved.remove();
};

// Links and pastes an attacker or a slip may make: each gives the
// transcript of the printable lines it holds, split where a line end is,
// and leaves the terminal as the program's text alone would: the screen's
// rows those of the transcript, no colour or attribute, the normal screen.
const data = '0.5000 1000 1.0000 0.9000 0.8000 0.0000';
const c1 = Array.from({ length: 32 }, (_, i) => String.fromCharCode(0x80 + i)).join('');
const c0 = Array.from({ length: 32 }, (_, i) => String.fromCharCode(i)).filter((ch) => ch !== '\r' && ch !== '\n').join('') + '\x7f';
const linesLink = (text) => `#lines=${encodeURIComponent(text)}`;
const hostileLinks = [
  { what: 'CSI as U+009B: clear, red, invisible, the alternate screen',
    hash: linesLink(`0290196\x9b2J\x9b31mRED\n${data}\x9b8m\n-1\x9b?1049h`),
    lines: ['02901962J31mRED', `${data}8m`, '-1?1049h'], status: /^Typed 3 lines from the link\.$/ },
  { what: 'OSC 8 as U+009D: a link planted',
    hash: `#lines=0290196%20%C2%9D8%3B%3Bhttps%3A%2F%2Fexample.invalid%2F%C2%9CCLICKME%C2%9D8%3B%3B%C2%9C%0A${encodeURIComponent(data)}%0A-1`,
    lines: ['0290196 8;;https://example.invalid/CLICKME8;;', data, '-1'] },
  { what: 'DCS as U+0090: a sixel picture', hash: linesLink(`0290196\n${data}\x90q#0;2;100;0;0#0~~~~~~-~~~~~~\x9c\n-1`),
    lines: ['0290196', `${data}q#0;2;100;0;0#0~~~~~~-~~~~~~`, '-1'] },
  { what: 'every C1 control, and every C0 but the line ends (with DEL): dropped, none an editing key',
    hash: linesLink(`0${c1}290196\n${data}\n-${c0}1`), lines: ['0290196', data, '-1'] },
  { what: 'ESC at the start of a line and inside one', hash: linesLink(`\x1b0290196\n0.5000 1000 1.0000 0.9000 0.8\x1b000 0.0000\n-1\x1b[2J\x1b]8;;x\x07`),
    lines: ['0290196', data, '-1[2J]8;;x'] },
  { what: 'CR as line ends', hash: linesLink(`0290196\r${data}\r-1`), lines: ['0290196', data, '-1'] },
  { what: 'CR LF and LF, a final line end adding no empty line', hash: linesLink(`0290196\r\n${data}\n`),
    lines: ['0290196', data], waits: true, status: /^Typed 2 lines from the link\.$/ },
  { what: 'one empty line', hash: '#lines=%0A', lines: [''], waits: true, status: /^Typed 1 line from the link\.$/ },
  { what: 'an empty link', hash: '#lines=', lines: [], waits: true, status: /^The link has no lines to type; nothing was typed\.$/ },
  { what: 'an unknown key', hash: '#line=0290196', lines: [], waits: true, status: /"#line" is not one this page knows.*nothing was typed/ },
  { what: 'a broken percent-encoding', hash: '#lines=0290196%0A%E0%A4%A', lines: [], waits: true, status: /not percent-encoded.*nothing was typed/ },
  { what: 'a percent sign without hex digits', hash: '#lines=%ZZ0290196', lines: [], waits: true, status: /not percent-encoded/ },
  { what: 'percent-encoded bytes that are not UTF-8', hash: '#lines=%C0%AF0290196', lines: [], waits: true, status: /not percent-encoded/ },
  { what: 'HTML', hash: linesLink(`0290196<img src=x onerror="document.title='owned'"><script>document.title='owned'</script>\n${data}\n-1`),
    lines: [`0290196<img src=x onerror="document.title='owned'"><script>document.title='owned'</script>`, data, '-1'] },
  // Firefox takes links up to 1 MiB long.
  { what: '960 kB of C1 controls on the seed line', hash: `#lines=0290196${'%C2%9B'.repeat(160000)}%0A${encodeURIComponent(data)}%0A-1`,
    lines: ['0290196', data, '-1'] },
];
// Pastes: text, not keys; each line end Enter, the rest typed at the next question.
const hostilePastes = [
  { what: 'a paste of three lines with ESC, CSI and C1 controls',
    pastes: [`0290196\x1b[2J\x9b31m\r\n${data}\x1b]8;;https://example.invalid/\x07\r-1\n`], lines: ['0290196[2J31m', `${data}]8;;https://example.invalid/`, '-1'] },
  { what: 'pastes without a line end, each finished with the Enter key',
    pastes: ['0290\x9b196', '\r', `${data}\x90q~~\x9c\n-\x08\x151`, '\r'], lines: ['0290196', `${data}q~~`, '-1'] },
];

// The terminal's state: the rows, the normal or the alternate screen, and
// the cells drawn with a colour or an attribute, up to a row.
const terminalState = (upTo) => {
  const t = window.varnixTerminal;
  const b = t.buffer.active;
  const rows = [];
  let marked = 0;
  for (let i = 0; i < b.length; ++i) {
    const line = b.getLine(i);
    rows.push(line.translateToString(true));
    if (i >= upTo) continue;
    for (let x = 0; x < t.cols; ++x) {
      const cell = line.getCell(x);
      if (!cell.isFgDefault() || !cell.isBgDefault() || cell.isBold() || cell.isItalic() || cell.isDim() ||
          cell.isUnderline() || cell.isBlink() || cell.isInverse() || cell.isInvisible() || cell.isStrikethrough()) ++marked;
    }
  }
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return { rows, type: b.type, marked, title: document.title, images: document.querySelectorAll('img[src]').length,
           status: document.getElementById('status').textContent, typed: window.varnixPage.typedLines() };
};

const checkHostile = async (engine, what, lines, waits, status) => {
  if (waits) await waitForProgram(engine, 0); else await waitForEnd(engine);
  const wanted = transcriptOf(lines);
  const transcript = await engine.evaluate(inPage.transcript);
  if (!check(transcript === wanted, `${what}: the transcript of ${JSON.stringify(lines).slice(0, 120)}`)) {
    let at = 0;
    while (at < wanted.length && transcript[at] === wanted[at]) ++at;
    console.log(`  the first difference at ${at}: wanted ${JSON.stringify(wanted.slice(at - 30, at + 30))}, kept ${JSON.stringify(transcript.slice(at - 30, at + 30))}`);
  }
  const shownRows = rowsOf(wanted);
  const wantRows = rowsOf(waits ? wanted : `${wanted}\r\nVarnix has ended. Press Enter to start it again.\r\n`);
  while (wantRows.length > 0 && wantRows[wantRows.length - 1] === '') wantRows.pop();
  const state = await engine.evaluate(terminalState, shownRows.length);
  const sameRows = state.rows.length === wantRows.length && state.rows.every((r, i) => r === wantRows[i]);
  if (!check(sameRows && state.type === 'normal' && state.marked === 0 && state.images === 0 && state.title !== 'owned',
             `${what}: the screen shows the transcript's ${wantRows.length} rows and nothing else (${state.rows.length} rows, ` +
             `${state.type} screen, ${state.marked} cells coloured or marked, ${state.images} pictures, title "${state.title}")`)) {
    const first = state.rows.findIndex((r, i) => r !== wantRows[i]);
    console.log(`  row ${first}: wanted ${JSON.stringify(wantRows[first])}, shown ${JSON.stringify(state.rows[first])}`);
  }
  check(JSON.stringify(state.typed) === JSON.stringify(lines), `${what}: the lines given to the program (${state.typed.length})`);
  if (status) check(status.test(state.status), `${what}: the page says "${state.status}"`);
};

const hostileInput = async (engine) => {
  for (const c of hostileLinks) {
    await engine.open('about:blank');
    await engine.open(`${pageUrl}${c.hash}`);
    await checkHostile(engine, `link, ${c.what}`, c.lines, c.waits, c.status);
  }
  for (const c of hostilePastes) {
    await engine.open('about:blank');
    await engine.open(pageUrl);
    await waitForProgram(engine, 0);
    for (const text of c.pastes) {
      const waits = await engine.evaluate(inPage.waits);
      if (text === '\r') await engine.press('Enter');
      else {
        await engine.evaluate((t) => {
          // The clipboard's text as the event carries it (Firefox gives a
          // made-up paste event an empty clipboard of its own).
          const dt = new DataTransfer();
          dt.setData('text/plain', t);
          const e = new Event('paste', { bubbles: true, cancelable: true });
          Object.defineProperty(e, 'clipboardData', { value: dt });
          window.varnixTerminal.textarea.dispatchEvent(e);
        }, text);
      }
      if (/[\r\n]/.test(text)) await waitFor(engine, (n) => Number(document.body.dataset.waits) > n || document.body.dataset.varnix === 'ended', waits, 'the line read');
    }
    await checkHostile(engine, `paste, ${c.what}`, c.lines, false);
  }
  // Keys: a C1 control as the terminal hands on what the keyboard gives
  // (a compose key, an input method) is dropped as well; a key's ESC
  // sequence edits nothing.
  await engine.open('about:blank');
  await engine.open(pageUrl);
  let count = 0;
  for (const keys of [['0290196\x9b2J', '\x1b[31m', '[31m'], [`${data}\x9d8;;x\x9c`], ['-1']]) {
    await waitForProgram(engine, count);
    count = await engine.evaluate(inPage.waits);
    for (const k of keys) await engine.evaluate((text) => window.varnixTerminal.input(text), k);
    await engine.press('Enter');
  }
  await checkHostile(engine, 'keys with C1 controls and an ESC sequence', ['02901962J[31m', `${data}8;;x`, '-1'], false);
  // A link changed in the open tab asks first, in the page, and starts again.
  await engine.open('about:blank');
  await engine.open(`${pageUrl}#lines=0290196`);
  await waitForProgram(engine, 1);
  await engine.evaluate((hash) => { location.hash = hash; }, linesLink(`0290196\n${data}\n-1`));
  await waitFor(engine, () => !document.getElementById('ask').hidden, null, 'the question about the changed link');
  const asked = await engine.evaluate(() => document.getElementById('ask-text').textContent);
  check(asked === 'The link has changed: start Varnix again and type its 3 lines? The dialogue so far ends.', `a changed link asks: "${asked}"`);
  await engine.evaluate(() => document.getElementById('ask-yes').click());
  await checkHostile(engine, 'the changed link, once asked', ['0290196', data, '-1'], false, /^Typed 3 lines from the link\.$/);
};

// The plot at a pixel ratio: enlarged by the whole factor the window holds
// in device pixels, each pixel of the program's picture a square of them.
const pixelRatios = async (engine, ratios = [2, 1.5, 1.25, 3]) => {
  const reference = decodePng(plotPngOf(5));
  for (const ratio of ratios) {
    await engine.open('about:blank');
    await engine.viewport(1024, 800, ratio);
    await engine.open(linkOf(linesUpTo(4)));
    await waitFor(engine, inPage.plots, null, 'the plot is shown');
    await waitForProgram(engine, 0);
    await sleep(400);
    const at = await engine.evaluate(() => {
      const d = window.varnixTerminal._core._renderService.dimensions.device;
      const r = window.varnixTerminal.element.querySelector('.xterm-screen').getBoundingClientRect();
      const t = window.varnixTerminal;
      const room = Math.floor(Math.floor(d.canvas.height * (t.rows - 1) / t.rows) / 6) * 6;
      return { x: r.left * devicePixelRatio, y: r.top * devicePixelRatio, width: d.canvas.width, room, ratio: devicePixelRatio };
    });
    const factor = Math.min(Math.floor(at.width / 640), Math.floor(at.room / 480), 4);
    const shot = await shoot(engine, `page-${engineName}-ratio-${ratio}.png`);
    // Chromium lays out in 64ths of a CSS pixel: within that of a device pixel.
    const near = (v) => Math.abs(v - Math.round(v)) <= ratio / 64;
    check(near(at.x) && near(at.y) && at.ratio === ratio,
          `pixel ratio ${ratio}: the terminal's corner on a device pixel (${at.x.toFixed(2)}, ${at.y.toFixed(2)})`);
    // The picture where its frame is: its top left corner in the screenshot.
    const shown = bounds(shot, lightBlue), own = bounds(reference, lightBlue);
    const corner = { x: shown.x0 - own.x0 * factor, y: shown.y0 - own.y0 * factor };
    check(corner.x >= Math.round(at.x) && corner.y >= Math.round(at.y), `pixel ratio ${ratio}: the picture inside the terminal, from (${corner.x}, ${corner.y})`);
    checkEnlargedIn(shot, corner, reference, factor, `pixel ratio ${ratio}, ${factor} device pixels a pixel`);
  }
  await engine.viewport(1024, 800, 1);
};

// The page inside a sandboxed frame of another origin (scripts only: no
// downloads, no full screen, no storage, no modal dialogs): the README's
// session runs, and Show gives what each Save would.
const sandboxedFrame = async (engine, typedTranscript) => {
  const folder = mkdtempSync(join(tmpdir(), 'varnix-frame-'));
  const course = join(folder, 'course.html');
  writeFileSync(course, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>A course</title></head>
<body style="margin:0"><iframe sandbox="allow-scripts" src="${linkOf(linesUpTo(dialogue.length))}"
 style="width:1000px;height:760px;border:0"></iframe></body></html>`);
  try {
    await engine.open('about:blank');
    await engine.viewport(1024, 800);
    await engine.open(pathToFileURL(course).href);
    const start = Date.now();
    for (;;) {
      let ended = false;
      try { ended = await engine.inFrame(inPage.ended); } catch { ended = false; }
      if (ended) break;
      if (Date.now() - start > 60000) throw new Error('the program in the frame does not end');
      await sleep(100);
    }
    const shown = await engine.inFrame(async () => {
      const show = async (id) => {
        document.getElementById(id).click();
        const box = document.getElementById('shown');
        const text = document.getElementById('shown-text');
        const picture = document.getElementById('shown-picture');
        const got = { open: box.open, name: document.getElementById('shown-name').textContent,
                      text: text.hidden ? null : text.textContent, picture: picture.hidden ? null : picture.src };
        document.getElementById('shown-close').click();
        return got;
      };
      return { origin: String(window.origin), full: document.getElementById('full-screen').hidden,
               transcript: await show('show-transcript'), picture: await show('show-picture'), data: await show('show-data'),
               errors: window.varnixPage.errors() };
    });
    check(shown.origin === 'null', `in a sandboxed frame: an origin of its own ("${shown.origin}")`);
    check(shown.full === true, 'in a frame without allowfullscreen: no Full screen control');
    check(shown.transcript.open && shown.transcript.name === 'varnix-0290196-transcript.txt' && shown.transcript.text === typedTranscript,
          `Show transcript in the frame: ${shown.transcript.name}, the transcript's ${typedTranscript.length} characters`);
    const png = shown.picture.picture ? Buffer.from(shown.picture.picture.replace(/^data:image\/png;base64,/, ''), 'base64') : Buffer.alloc(0);
    const endPlot = dialogue.findIndex((d) => d.plot === 'end') + 1;
    check(shown.picture.name === 'varnix-0290196-plot.png' && png.equals(plotPngOf(endPlot)),
          `Show picture in the frame: ${shown.picture.name}, byte for byte tools/plot_png's PNG (${png.length} bytes)`);
    const reported = linuxOutput(endPlot).split('\r\n').filter((l) => /^after /.test(l)).map((l) => l.trim().split(/\s+/)[2]);
    const rows = (shown.data.text || '').split('\r\n');
    const values = rows.slice(1, -1).map((r) => r.split(','));
    check(shown.data.name === 'varnix-0290196-plot.csv' && rows[0] === 'generation,f(B)' && values.length === 60 &&
          values.every(([g, v], i) => Number(g) === i + 1 && Number(v).toFixed(4) === (i < reported.length ? `0${reported[i]}` : '0.0000')),
          `Show data in the frame: ${shown.data.name}, 60 generations, those of the table and 0 after the loss`);
    check(shown.errors.length === 0, `no error in the framed page (${shown.errors.join('; ') || 'none'})`);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
};

// File names from the seed line's seven digits as the program reads them.
const fileNames = async (engine) => {
  const table = [
    ['0290196', '0290196'], ['0290196/../../../x', '0290196'], [' 290196', '0290196'], ['1 2', '1000002'],
    ['0 5,9', '0000005'], ['0,5', '0000000'], ['0#FFFF', '0065535'], ['', '0000000'], ['2290196', ''], ['0-12345', ''], ['0#FFFFFF', ''],
    ['<b>1</b>', ''],
  ];
  const got = await engine.evaluate((t) => t.map(([line]) => window.varnixTyping.seedDigits(line)), table);
  const wrong = table.filter(([, want], i) => got[i] !== want);
  check(wrong.length === 0, `the seed's digits for file names: ${wrong.map(([l, w]) => `"${l}" gives "${got[table.findIndex((x) => x[0] === l)]}", not "${w}"`).join('; ') || 'every line of the table'}`);
  const saved = await downloads(engine);
  await engine.open('about:blank');
  await engine.open(linkOf(['0290196/../../../x', data, '', '2']));
  await waitFor(engine, inPage.plots, null, 'the plot is shown');
  await saved.save('#save-picture', 'varnix-0290196-plot.png');
  saved.remove();
};

// The form of a prepared run, with 200 random entries: the lines it writes
// give, in the Linux program, the initial conditions entered, or the
// illegal-input message of the condition the form names.
const preparedForm = async (engine) => {
  let seed = 12345;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const decimalText = (lo, hi) => {
    const units = Math.round(lo * 10000 + random() * (hi - lo) * 10000);
    let text = (units / 10000).toFixed(pick([1, 2, 3, 4]));
    if (random() < 0.15) text = text.replace('.', ',');
    if (random() < 0.1) text = text.replace(/^0\./, '.');
    if (random() < 0.1) text = ` ${text} `;
    return text;
  };
  const value = (text) => Number(text.trim().replace(',', '.'));
  const f84 = (v) => { const t = Math.abs(v).toFixed(4).replace(/^0\./, '.'); return (v < 0 && Number(t) !== 0 ? `-${t}` : t).padStart(8); };
  await engine.open('about:blank');
  await engine.viewport(1024, 800);
  await engine.open(pageUrl);
  await waitForProgram(engine, 0);
  let done = 0;
  const wrongs = [];
  for (let i = 0; i < 200; ++i) {
    const counts = random() < 0.4;
    const option = random() < 0.75 ? 0 : pick([1, 2, 3]);
    const entry = {
      mode: counts ? 'counts' : 'frequency', seed: String(1 + Math.floor(random() * 999999)), option: String(option),
      q: decimalText(-0.1, 1.1), N: String(pick([Math.floor(random() * 10001), Math.floor(random() * 30), 10000, 10])),
      AA: String(Math.floor(random() * pick([10, 4000]))), AB: String(Math.floor(random() * pick([10, 4000]))), BB: String(Math.floor(random() * pick([10, 4000]))),
      W0: decimalText(-0.5, 2), W1: decimalText(-0.5, 2), W2: decimalText(-0.5, 2), F: decimalText(-0.1, 1.1),
    };
    if (random() < 0.1) entry.W1 = '0';
    if (entry.N === '9999') entry.N = '9998';
    const form = await engine.evaluate((e) => window.varnixPage.prepareRun(e), entry);
    if (form.lines.length === 0) { wrongs.push(`entry ${i}: no lines (${form.problems.map((p) => p.text).join(' ')})`); continue; }
    const out = linuxOutputOf(form.lines);
    const illegal = out.match(/Illegal input \(condition (\d)\)/);
    const numbers = form.problems.map((p) => p.condition).filter((n) => n > 0);
    const low = numbers.filter((n) => n < 8);
    const wantCondition = low.length > 0 ? Math.max(...low) : numbers.length > 0 ? 8 : 0;
    if (wantCondition > 0 || illegal) {
      if (!illegal || Number(illegal[1]) !== wantCondition) wrongs.push(`entry ${i} ${JSON.stringify(form.lines)}: the form names condition ${wantCondition}, the program ${illegal ? illegal[1] : 'none'}`);
      else ++done;
      continue;
    }
    const heading = out.match(/Initial conditions: {5}N = (.{5})\r\n.*\r\n(.{44})\r\n {11}W = {6}(.{32})/);
    if (!heading) { wrongs.push(`entry ${i} ${JSON.stringify(form.lines)}: no report`); continue; }
    const table = heading[2].slice(4).match(/.{8}/g).map(Number);
    const w = heading[3].match(/.{8}/g).map(Number);
    const problems = [];
    let N, q;
    if (counts) {
      const c = [entry.AA, entry.AB, entry.BB].map(Number);
      const total = c[0] + c[1] + c[2];
      N = total === 9999 ? 10000 : total;
      q = (2 * c[2] + c[1]) / (2 * total);
      [c[0] / total, c[1] / total, c[2] / total].forEach((f, k) => { if (Math.abs(table[2 + k] - f) > 0.00005 + 1e-6) problems.push(`f${k} ${table[2 + k]}`); });
    } else {
      N = Number(entry.N);
      q = value(entry.q);
      if (heading[2].slice(12, 20) !== f84(q)) problems.push(`f[B] "${heading[2].slice(12, 20)}"`);
    }
    if (Number(heading[1]) !== N) problems.push(`N ${heading[1]}`);
    if (Math.abs(table[1] - q) > 0.00005 + 1e-6) problems.push(`q ${table[1]}`);
    const W = option === 0 ? [entry.W0, entry.W1, entry.W2].map(value) : [1, 1, 1];
    const largest = Math.max(...W);
    W.forEach((x, k) => { if (Math.abs(w[k] - x / largest) > 0.00005 + 1e-6) problems.push(`W${k} ${w[k]}`); });
    const F = option === 0 ? value(entry.F) : 0;
    if (heading[3].slice(24, 32) !== f84(F)) problems.push(`F "${heading[3].slice(24, 32)}"`);
    if (problems.length > 0) wrongs.push(`entry ${i} ${JSON.stringify(form.lines)}: ${problems.join(', ')}`);
    else ++done;
  }
  check(wrongs.length === 0, `the form's lines for 200 random entries: ${done} as the program reads them${wrongs.length ? `; ${wrongs.slice(0, 5).join('; ')}` : ''}`);

  // Fields the columns cannot hold give no lines, and say which.
  const blocked = await engine.evaluate(() => [
    { mode: 'frequency', seed: '290196', option: '0', q: '0.12345', N: '1000', W0: '1', W1: '1', W2: '1', F: '0' },
    { mode: 'frequency', seed: '0', option: '0', q: '0.5', N: '9999', W0: '1', W1: '1', W2: '1', F: '0' },
    { mode: 'frequency', seed: '290196', option: '0', q: '0.5', N: '1000', W0: '1000', W1: 'x', W2: '1', F: '0' },
    { mode: 'counts', seed: '290196', option: '0', AA: '-1', AB: '10', BB: '10', W0: '1', W1: '1', W2: '1', F: '0' },
  ].map((e) => window.varnixPage.prepareRun(e)));
  check(blocked.every((b) => b.lines.length === 0) && blocked[0].problems[0].field === 'q' &&
        blocked[1].problems.map((p) => p.field).join() === 'seed,N' && blocked[2].problems.map((p) => p.field).join() === 'W0,W1' &&
        blocked[3].problems[0].field === 'AA',
        `fields the line cannot hold give no lines: ${blocked.map((b) => b.problems.map((p) => p.text).join(' ')).join(' | ')}`);

  // Type these lines: Varnix started again with them; Copy link: their link.
  const lines = await engine.evaluate(() => {
    window.varnixPage.prepareRun({ mode: 'counts', seed: '290196', option: '0', AA: '100', AB: '200', BB: '100', W0: '1', W1: '0.9', W2: '0.8', F: '0' });
    document.getElementById('prepare-button').click();
    const shownLines = document.getElementById('prepare-lines').textContent;
    document.getElementById('prepare-type').click();
    return shownLines.split('\n');
  });
  check(lines.join('|') === '1290196|0 0100 0200 0100 1.0000  .9000  .8000  .0000', `the form shows its lines: ${JSON.stringify(lines)}`);
  await waitFor(engine, () => window.varnixPage.typedLines().length === 2 && document.body.dataset.input === 'waiting', null, 'the prepared lines typed');
  const typed = await engine.evaluate(inPage.transcript);
  check(typed === transcriptOf(lines), 'Type these lines: Varnix again, the two lines typed as the program reads them');
};

// The text size for a projector: A+ up to 24 px, 80 columns kept, the size
// kept for the next visit; and the help beside the terminal or above it.
const textSizeAndHelp = async (engine) => {
  await engine.open('about:blank');
  await engine.viewport(1920, 1080);
  await engine.open(linkOf(linesUpTo(3)));
  await waitForProgram(engine, 2);
  for (let i = 0; i < 12 && (await engine.evaluate(() => window.varnixTerminal.options.fontSize)) < 24; ++i) await engine.click('#text-larger');
  await sleep(300);
  let view = await engine.evaluate(inPage.screen);
  const size = await engine.evaluate(() => window.varnixTerminal.options.fontSize);
  check(size === 24 && view.columns >= 80 && view.wrapped === 0, `A+ to 24 px text at 1920 x 1080: ${size} px, ${view.columns} columns, ${view.wrapped} rows wrapped`);
  await shoot(engine, `page-${engineName}-1920x1080-24px.png`);
  await engine.open('about:blank');
  await engine.open(pageUrl);
  await waitForProgram(engine, 0);
  check(await engine.evaluate(() => window.varnixTerminal.options.fontSize) === 24, 'the text size is kept for the next visit');
  for (let i = 0; i < 12 && (await engine.evaluate(() => window.varnixTerminal.options.fontSize)) > 15; ++i) await engine.click('#text-smaller');
  check(await engine.evaluate(() => window.varnixTerminal.options.fontSize) === 15, 'A- back to 15 px');

  for (const [width, height, place] of [[768, 1024, 'above'], [1920, 1080, 'beside']]) {
    await engine.open('about:blank');
    await engine.viewport(width, height);
    await engine.open(linkOf(linesUpTo(3)));
    await waitForProgram(engine, 2);
    await engine.click('#help-button');
    await sleep(300);
    const at = await engine.evaluate(() => {
      const help = document.getElementById('help').getBoundingClientRect();
      const t = window.varnixTerminal;
      const screen = t.element.querySelector('.xterm-screen').getBoundingClientRect();
      const b = t.buffer.active;
      const row = screen.top + (b.cursorY) * screen.height / t.rows;
      return { place: document.body.dataset.help, help: [help.left, help.top, help.right, help.bottom], screen: [screen.left, screen.top, screen.right, screen.bottom],
               prompt: t.buffer.active.getLine(b.baseY + b.cursorY - 1).translateToString(true), row, columns: t.cols };
    });
    const apart = place === 'above' ? at.help[3] <= at.screen[1] + 0.5 : at.help[0] >= at.screen[2] - 0.5;
    check(at.place === place && apart && at.columns >= 80 && /^Continue \[rtn\]/.test(at.prompt),
          `at ${width} x ${height} the help is ${at.place} the terminal, over none of it (help ${at.help.map(Math.round)}, terminal ${at.screen.map(Math.round)}), the question "${at.prompt.slice(0, 20)}..." in sight`);
    if (place === 'above') await shoot(engine, `page-${engineName}-768x1024-help.png`);
    await engine.evaluate(() => window.varnixTerminal.focus());
    await engine.press('Escape');
    const closed = await engine.evaluate(() => [document.getElementById('help').hidden, document.activeElement.className]);
    check(closed[0] === true && closed[1] === 'xterm-helper-textarea', `Escape from the terminal closes the help, the keys stay there (${closed.join(', ')})`);
  }
};

// Screenshots to look at: 1280 x 800 at pixel ratio 2 and 150 % zoom (pixel
// ratio 1.5 in a 1920 x 1080 window), each at the plot from the menu.
const screenshots = async (engine) => {
  for (const [width, height, ratio, name] of [[1280, 800, 2, '1280x800-ratio-2'], [1280, 720, 1.5, 'zoom-150']]) {
    await engine.open('about:blank');
    await engine.viewport(width, height, ratio);
    await engine.open(linkOf(linesUpTo(4)));
    await waitFor(engine, inPage.plots, null, 'the plot is shown');
    await waitForProgram(engine, 0);
    await sleep(400);
    await shoot(engine, `page-${engineName}-${name}.png`);
  }
  await engine.viewport(1024, 800, 1);
};

// ---- many runs: the repeats, the runs picture, its saves and links

// The Linux program's output for these lines, and the picture tools/runs_png
// makes of their runs.
const linuxRun = (lines) => {
  const start = process.hrtime.bigint();
  const run = spawnSync(resolve(linuxProgram), [], { input: lines.map((l) => `${l}\n`).join(''), maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return { output: run.stdout.toString('latin1'), ms: Number(process.hrtime.bigint() - start) / 1e6 };
};
const runsPngOf = (lines) => {
  const folder = mkdtempSync(join(tmpdir(), 'varnix-runs-'));
  try {
    const run = spawnSync(runsPng, [join(folder, 'runs.png')], { input: lines.map((l) => `${l}\n`).join(''), maxBuffer: 1 << 28 });
    if (run.error) throw run.error;
    return readFileSync(join(folder, 'runs.png'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
};
// Each run's end in the Linux program's output: the fixation or loss
// message, and the trajectory listing before it (the values after the first
// question of the run).
const endsOf = (output) => {
  const ends = [];
  const pattern = /q = +(\d*\.\d{4}): (fixation|loss) at generation +(\d+)/g;
  let from = 0;
  for (const m of output.matchAll(pattern)) {
    const chunk = output.slice(from, m.index);
    const question = chunk.lastIndexOf('change fitness [3]?');
    const listing = chunk.slice(question + 19).match(/-?\d*\.\d{4}/g) || [];
    ends.push({ outcome: m[2], generation: Number(m[3]), q: m[1], listing });
    from = m.index + m[0].length;
  }
  return ends;
};
const inRuns = {
  ready: (n) => window.varnixPage.typedLines().length === n && document.body.dataset.input === 'waiting' &&
                !window.varnixPage.runs.batching(),
  batches: () => Number(document.body.dataset.batches || 0),
  runs: () => window.varnixPage.runs.runs().map((r) => ({ outcome: r.outcome, lastGeneration: r.lastGeneration, n: r.values.length })),
  picture: async () => {
    const bytes = await window.varnixPage.runs.picture();
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) text += String.fromCharCode(...bytes.subarray(i, i + 4096));
    return btoa(text);
  },
  csv: () => window.varnixPage.runs.csv(),
  typed: () => window.varnixPage.typedLines(),
  size: () => {
    const img = document.getElementById('runs-picture').getBoundingClientRect();
    return { width: img.width * devicePixelRatio, height: img.height * devicePixelRatio, shown: !document.getElementById('runs').hidden };
  },
};
const waitForBatches = (engine, n, timeout = 120000) =>
  waitFor(engine, (k) => Number(document.body.dataset.batches || 0) >= k && document.body.dataset.input === 'waiting', n, `${n} batches of repeats`, timeout);

// The page's CSV against the Linux program's listings: per run, generations
// 1 to g - 1 as the listing shows them, generation g the message's f[B].
const checkCsv = (csv, ends, what) => {
  const rows = csv.split('\r\n');
  const byRun = new Map();
  for (const row of rows.slice(1, -1)) {
    const [run, , , , , , , generation, value] = row.split(',');
    if (!byRun.has(run)) byRun.set(run, []);
    byRun.get(run)[Number(generation) - 1] = Math.fround(Number(value));
  }
  const shown = (v) => v.toFixed(4).replace(/^0\./, '.').replace(/^-0\./, '-.');
  let wrong = 0;
  ends.forEach((end, i) => {
    const values = byRun.get(String(i + 1)) || [];
    const want = [...end.listing, end.q];
    if (values.length !== want.length || values.some((v, k) => shown(v) !== want[k])) wrong += 1;
  });
  check(rows[0] === 'run,q,N,W0,W1,W2,F,generation,f(B)' && rows[rows.length - 1] === '' && byRun.size === ends.length && wrong === 0,
        `${what}: Save data has a row per run and generation, the Linux program's listings and messages (${byRun.size} runs, ${wrong} differ)`);
};

// The README's run repeated 20 times with the control, after a link of its
// seed and data lines: the runs handed over, their picture and their data
// against the Linux program's and tools/runs_png's of the lines the page typed.
const repeatedReadmeRun = async (engine, chromium) => {
  await engine.open('about:blank');
  await engine.viewport(1366, 768);
  await engine.open(linkOf(linesUpTo(2)));
  await waitFor(engine, inRuns.ready, 2, 'the first question of the run');
  await engine.click('#repeat');
  await waitForBatches(engine, 1);
  const runs = await engine.evaluate(inRuns.runs);
  const typed = await engine.evaluate(inRuns.typed);
  const ends = endsOf(linuxRun(typed).output);
  const same = runs.length === 20 && ends.length === 20 &&
    runs.every((r, i) => r.outcome === ends[i].outcome && r.lastGeneration === ends[i].generation);
  check(same, `Repeat this run (20): 20 runs handed over, ended as the Linux program's messages of the same lines say ` +
        `(${runs.map((r) => `${r.outcome[0]}${r.lastGeneration}`).slice(0, 6).join(' ')} ...)`);
  check(typed.length === 2 + 1 + 20 * 5 && typed[2] === '1' && typed[3] === '0290196' &&
        typed[4] === '2.5000 1000 1.0000 0.9000 0.8000 0.0000' && typed.slice(5, 8).join('|') === '||',
        `the repeats typed as a link types lines: "1", then per run the seed line, the line under run option 2, three empty lines`);
  const png = Buffer.from(await engine.evaluate(inRuns.picture), 'base64');
  const reference = runsPngOf(typed);
  check(png.equals(reference), `the runs picture: the bytes tools/runs_png makes of the same lines (${png.length} and ${reference.length} bytes)`);
  checkCsv(await engine.evaluate(inRuns.csv), ends, 'the 20 runs');
  const size = await engine.evaluate(inRuns.size);
  check(size.shown && size.width % 640 === 0 && size.height === size.width * 0.75,
        `the runs view is shown, its picture ${size.width} x ${size.height} device pixels, a whole factor of 640 x 480`);
  const screen = await engine.evaluate(inPage.screen);
  check(screen.rows.slice(0, screen.cursor).join('\n').includes('Enter a 7-digit random number seed') &&
        !screen.rows.some((r) => r.includes('Repeating this run')),
        'after the repeats the terminal shows the program\'s last screen, the seed prompt');
  const transcript = await engine.evaluate(inPage.transcript);
  check((transcript.match(/: (fixation|loss) at generation/g) || []).length === 20, 'the transcript keeps every run of the repeats');
  if (chromium) {
    const saved = await downloads(engine);
    const file = await saved.save('#runs-save-picture', 'varnix-0290196-runs.png');
    if (file) check(file.equals(reference), 'Save picture in the runs view saves that PNG');
    const data = await saved.save('#runs-save-data', 'varnix-0290196-runs.csv');
    if (data) check(data.toString('utf8') === await engine.evaluate(inRuns.csv), 'Save data in the runs view saves that CSV');
    saved.remove();
    const tree = nodesOf(await engine.page.accessibility.snapshot({ interestingOnly: false }));
    const lost = ends.filter((e) => e.outcome === 'loss').length;
    const sentence = tree.find((n) => /^20 runs of q 0\.5000, N 1000, fitness 1\.0000, 0\.9000, 0\.8000, F 0\.0000: /.test(n.name || ''));
    check(Boolean(sentence) && sentence.name.includes(`${20 - lost} fixed`) && sentence.name.includes(`${lost} lost (mean generation`),
          `the tally in the accessibility tree: "${sentence ? sentence.name : ''}"`);
    const table = tree.find((n) => n.role === 'table' && /How the runs ended, by group/.test(n.name || ''));
    const rows = nodesOf(table).filter((n) => n.role === 'row');
    const cells = nodesOf(rows[1]).filter((n) => ['rowheader', 'cell', 'gridcell'].includes(n.role)).map((c) => c.name);
    check(rows.length === 2 && cells[1] === '20' && cells[4] === String(lost),
          `the tally as a table in the accessibility tree: ${rows.length} rows, "${cells.join(', ')}"`);
    const link = await engine.evaluate(() => window.varnixPage.link());
    check(link === `${linkOf(linesUpTo(2))}&repeat=20`, `Copy link with the runs view shown: the lines and the repeat (${link.split('#')[1]})`);
  }
  // Clear runs empties the view.
  await engine.click('#runs-clear');
  check((await engine.evaluate(inRuns.runs)).length === 0, 'Clear runs empties the view');
};

// Two groups from one link (N 10 repeated, then N 100): the same picture in
// every engine, that of tools/runs_png; screenshots at two window sizes.
const twoGroupLines = (N) => ['0290196', `0.5000 ${N} 1.0000 1.0000 1.0000 0.0000`];
const twoGroupLink = () => `${pageUrl}#lines=${twoGroupLines('0010').map(encodeURIComponent).join('%0A')}&repeat=20` +
  `&lines=${twoGroupLines('0100').map(encodeURIComponent).join('%0A')}&repeat=20`;
let twoGroupPicture = null;
const twoGroups = async (engine) => {
  for (const [width, height] of [[1920, 1080], [1366, 768]]) {
    await engine.open('about:blank');
    await engine.viewport(width, height);
    await engine.open(twoGroupLink());
    await waitForBatches(engine, 2);
    await sleep(300);
    const png = Buffer.from(await engine.evaluate(inRuns.picture), 'base64');
    const typed = await engine.evaluate(inRuns.typed);
    const runs = await engine.evaluate(inRuns.runs);
    if (!twoGroupPicture) twoGroupPicture = runsPngOf(typed);
    check(runs.length === 40 && png.equals(twoGroupPicture),
          `at ${width} x ${height}: a two-group #lines=...&repeat=20 link gives 40 runs and the picture of tools/runs_png, the same in every engine`);
    const link = await engine.evaluate(() => window.varnixPage.link());
    check(link === twoGroupLink(), `at ${width} x ${height}: Copy link gives the link back, its lines and repeats (${link.split('#')[1]})`);
    await shoot(engine, `page-${engineName}-runs-${width}x${height}.png`);
    const view = await engine.evaluate(inPage.screen);
    check(view.columns >= 80 && view.wrapped === 0, `at ${width} x ${height} beside the runs view the terminal is ${view.columns} columns wide`);
  }
};

// Timings, for the record (no check: a loaded machine is slower): 1000
// repeats of q .5, N 100, neutral, with the longest time the page's event
// loop was kept from a click; 100 repeats of the slowest run against the
// Linux program; and Stop ends a batch at the next run's end.
const timings = async (engine) => {
  const timed = async (lines, k, what) => {
    await engine.open('about:blank');
    await engine.viewport(1366, 768);
    await engine.open(linkOf(lines));
    await waitFor(engine, inRuns.ready, lines.length, 'the first question of the run');
    await engine.evaluate((n) => {
      window.varnixGap = 0;
      let last = performance.now();
      window.varnixGapTimer = setInterval(() => {
        const now = performance.now();
        window.varnixGap = Math.max(window.varnixGap, now - last);
        last = now;
      }, 10);
      window.varnixStart = performance.now();
      window.varnixPage.runs.repeat(n);
    }, k);
    await waitForBatches(engine, 1, 600000);
    const t = await engine.evaluate(() => {
      clearInterval(window.varnixGapTimer);
      return { ms: performance.now() - window.varnixStart, gap: window.varnixGap, runs: window.varnixPage.runs.runs().length };
    });
    const typed = await engine.evaluate(inRuns.typed);
    const native = linuxRun([...typed, ...lines, '-1']).ms;
    console.log(`       ${engineName}: ${what}: ${t.runs} runs in ${(t.ms / 1000).toFixed(2)} s (the Linux program: ` +
                `${(native / 1000).toFixed(2)} s, ${(t.ms / native).toFixed(1)} times), the event loop kept at most ${t.gap.toFixed(0)} ms from a click`);
    return t;
  };
  await timed(['0290196', '0.5000 0100 1.0000 1.0000 1.0000 0.0000'], 1000, '1000 repeats of q .5, N 100, neutral');
  await timed(['0290196', '0.5000 9999 1.0000 1.0000 1.0000 0.5000'], 100, '100 repeats of N 10000, F .5, 1000 generations');
  // Stop: clicked while the runs go on, answered at once, the batch ends at a run's end.
  await engine.evaluate(() => window.varnixPage.runs.repeat(1000));
  await sleep(500);
  const before = Date.now();
  await engine.click('#repeat-stop');
  await waitFor(engine, () => Boolean(document.body.dataset.stopAsked), null, 'the stop answered', patience);
  const answered = Date.now() - before;
  const waited = await engine.evaluate(() => document.body.dataset.stopDelay);
  await waitForBatches(engine, 2, 60000);
  const stopped = await engine.evaluate(() => [window.varnixPage.runs.runs().length, document.getElementById('status').textContent]);
  console.log(`       ${engineName}: Stop: the click waited ${waited} ms for the page; seen answered by the test ${answered} ms after it sent it`);
  check(stopped[0] > 100 && stopped[0] < 1100 && /runs repeated, stopped\./.test(stopped[1]),
        `Stop ends the repeats at the next run's end: ${stopped[0] - 100} of 1000 ran ("${stopped[1]}")`);
};

for (const name of engines) {
  engineName = name;
  if (!engineStarts[name]) {
    console.error(`unknown engine ${name} (chromium, firefox, webkit)`);
    process.exit(2);
  }
  const engine = await engineStarts[name]();
  try {
    const transcript = await typedDialogue(engine, name === 'chromium');
    await preparedRun(engine, transcript);
    await hostileInput(engine);
    await sandboxedFrame(engine, transcript);
    await windowSizes(engine);
    if (engine.ratios) await pixelRatios(engine);
    else if (name === 'webkit') {  // a display of pixel ratio 2 for WebKit, which has no other way to one
      const scaled = await engineStarts.webkit(2);
      try {
        await pixelRatios(scaled, [scaled.ratio]);
      } finally {
        await scaled.close();
      }
    }
    await textSizeAndHelp(engine);
    if (name === 'chromium') {
      await keyboardControls(engine);
      await fileNames(engine);
      await preparedForm(engine);
      await screenshots(engine);
    }
    await repeatedReadmeRun(engine, name === 'chromium');
    await twoGroups(engine);
    await timings(engine);
  } catch (e) {
    check(false, `the checks ran to their end: ${String(e.stack || e).slice(0, 3000)}`);
  } finally {
    await engine.close();
  }
}

console.log(failures === 0 ? 'the page: every check passed' : `the page: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
