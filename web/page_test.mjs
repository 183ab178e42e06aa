// The page in headless Chromium, opened from disk: the README's dialogue typed
// key by key as a person would, every screenful of the dialogue compared
// with what the Linux program writes for the same lines, the plot from the
// menu checked by its pixels, redrawn when the page is resized and closed
// by Enter, the plot after the run, -1 to stop; then, started again, Ctrl-D
// as the end of the input.
//
//   node web/page_test.mjs PAGE_HTML LINUX_PROGRAM [PICTURE_FOLDER]
//
// The browser is Debian's chromium-headless-shell (or $VARNIX_CHROMIUM).
// Screenshots of the plots are written to PICTURE_FOLDER (default: the
// page's folder).
import { spawnSync } from 'node:child_process';
import { existsSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pageFile, linuxProgram, pictureFolder = dirname(pageFile || '.')] = process.argv.slice(2);
if (!pageFile || !linuxProgram) {
  console.error('usage: node page_test.mjs PAGE_HTML LINUX_PROGRAM [PICTURE_FOLDER]');
  process.exit(2);
}

const browserCandidates = [
  process.env.VARNIX_CHROMIUM,
  '/usr/lib/chromium/chromium-headless-shell',
  '/usr/lib/chromium/headless_shell',
  '/usr/bin/chromium-headless-shell',
  '/usr/bin/chromium',
].filter(Boolean);
const browserPath = browserCandidates.find((p) => existsSync(p));
if (!browserPath) {
  console.error(`no Chromium found (tried ${browserCandidates.join(', ')})`);
  process.exit(2);
}

let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok    ' : 'FAILED'} ${what}`);
  if (!ok) failures += 1;
  return ok;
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

// What the Linux program writes to standard output with the first k lines
// as its input: all it writes before it reads line k + 1.
const linuxOutput = (k) => {
  const input = dialogue.slice(0, k).map((s) => `${s.line}\n`).join('');
  const run = spawnSync(resolve(linuxProgram), [], { input });
  if (run.error) throw run.error;
  return run.stdout.toString('latin1');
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

const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: 'shell',
  args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
});
try {
  const page = await browser.newPage();
  const decoder = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no error in the page: ${e.message}`));
  const large = { width: 1024, height: 800 };
  await page.setViewport(large);
  await page.bringToFront();
  await page.goto(pathToFileURL(resolve(pageFile)).href);

  const waits = () => page.evaluate(() => Number(document.body.dataset.waits || 0));
  // Until the program waits for keys once more than `count` times, and the
  // terminal has drawn everything it was sent.
  const waitForProgram = async (count) => {
    await page.waitForFunction((n) => document.body.dataset.input === 'waiting' &&
                                      Number(document.body.dataset.waits) > n, { timeout: 20000 }, count);
    await page.evaluate(() => new Promise((r) => window.varnixTerminal.write('', r)));
  };
  const waitForEnd = async () => {
    await page.waitForFunction(() => document.body.dataset.varnix === 'ended', { timeout: 20000 });
    await page.evaluate(() => new Promise((r) => window.varnixTerminal.write('', r)));
  };
  const screen = () => page.evaluate(() => {
    const b = window.varnixTerminal.buffer.active;
    const rows = [];
    for (let i = 0; i < b.length; ++i) rows.push(b.getLine(i).translateToString(true));
    return { rows, cursor: b.baseY + b.cursorY };
  });
  const type = async (text) => {
    await page.keyboard.type(text, { delay: 25 });
  };

  // The screenshot's pixels, read back in a page of their own.
  const pixelsOf = async (png) => {
    const data = await decoder.evaluate(async (b64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${b64}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const d = g.getImageData(0, 0, image.width, image.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
      return { width: image.width, height: image.height, rgb: btoa(s) };
    }, Buffer.from(png).toString('base64'));
    const rgb = Buffer.from(data.rgb, 'base64');
    return { width: data.width, height: data.height, at: (x, y) => rgb.subarray((y * data.width + x) * 3, (y * data.width + x) * 3 + 3) };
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
  const shoot = async (name) => {
    const png = await page.screenshot({ type: 'png' });
    writeFileSync(join(pictureFolder, name), png);
    return pixelsOf(png);
  };
  // Where the terminal's first cell begins, in the page's pixels.
  const origin = () => page.evaluate(() => {
    const r = window.varnixTerminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top) };
  });
  // The picture's size as the program fits it to the window (the whole
  // pixels above the last row, which is kept for the cursor, in whole sixel
  // bands of six).
  const fittedSize = () => page.evaluate(() => {
    const t = window.varnixTerminal;
    const r = t.element.querySelector('.xterm-screen').getBoundingClientRect();
    const width = Math.floor(r.width), height = Math.floor(r.height);
    const roomHeight = Math.floor(Math.floor(height * (t.rows - 1) / t.rows) / 6) * 6;
    if (width >= 640 && roomHeight >= 480) return { width: 640, height: 480 };
    if (width * 480 <= roomHeight * 640) return { width, height: Math.floor(width * 480 / 640) };
    return { width: Math.floor(roomHeight * 640 / 480), height: roomHeight };
  });

  // The full picture: frame, ticks and labels light blue, the data yellow.
  const checkFullPlot = async (name, what, lastGeneration) => {
    const p = await shoot(name);
    const o = await origin();
    const px = (x) => o.x + x, py = (y) => o.y + y;
    const frame = count(p, px(110), py(30), px(110), py(410), lightBlue) +
                  count(p, px(120), py(420), px(520), py(420), lightBlue) +
                  count(p, px(530), py(30), px(530), py(410), lightBlue) +
                  count(p, px(120), py(20), px(520), py(20), lightBlue);
    check(frame >= 0.95 * (381 * 2 + 401 * 2), `${what}: the frame is light blue (${frame} of ${381 * 2 + 401 * 2} pixels)`);
    const title = count(p, px(270), py(448), px(365), py(467), lightBlue);
    const label = count(p, px(75), py(12), px(105), py(31), lightBlue);
    check(title > 100 && label > 30, `${what}: the title "Generation" and the label "1.0" are drawn in light blue (${title}, ${label} pixels)`);
    const data = bounds(p, yellow);
    check(data.x0 >= px(110) && data.x0 <= px(125) && Math.abs(data.x1 - px(110 + 7 * lastGeneration)) <= 6,
          `${what}: the data are yellow, from generation 1 to ${lastGeneration} (x ${data.x0 - o.x} to ${data.x1 - o.x})`);
    check(count(p, px(300), py(60), px(500), py(150), (c) => c[0] + c[1] + c[2] > 60) === 0,
          `${what}: the plot area above the data is black`);
    return data;
  };

  let count0 = 0;
  let before = '';
  let previousWasPlot = false;
  for (let k = 0; k <= dialogue.length; ++k) {
    const step = dialogue[k];
    if (k < dialogue.length) await waitForProgram(count0);
    else await waitForEnd();
    const after = linuxOutput(k);
    if (!after.startsWith(before)) check(false, `the Linux program's output grows with its input (line ${k})`);
    const view = await screen();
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
      const times = await page.evaluate(() => {
        const mark = (name) => performance.getEntriesByName(name)[0].startTime;
        return { script: mark('varnix-page'), prompt: mark('varnix-first-read') };
      });
      console.log(`       the first prompt ${(times.prompt - times.script).toFixed(0)} ms after the page's script ` +
                  `began (${times.prompt.toFixed(0)} ms after the page was opened); the page ${statSync(pageFile).size} bytes`);
    }
    if (step && step.plot === 'menu') {
      await checkFullPlot('page-plot.png', 'the plot from the menu', 10);
      // A smaller window: the picture is drawn again, smaller, in its place.
      const waitsBefore = await waits();
      await page.setViewport({ width: 800, height: 420 });
      await waitForProgram(waitsBefore);
      await new Promise((r) => setTimeout(r, 300));  // the image is drawn after the text
      const fitted = await fittedSize();
      const p = await shoot('page-plot-resized.png');
      const o = await origin();
      // The frame's sides: the columns and rows where light blue runs along
      // most of the frame's height or width.
      const scale = fitted.width / 640;
      const sideLength = 400 * scale;
      const columns = [], rows = [];
      for (let x = 0; x < p.width; ++x) if (count(p, x, 0, x, p.height - 1, lightBlue) > 0.9 * sideLength) columns.push(x - o.x);
      for (let y = 0; y < p.height; ++y) if (count(p, 0, y, p.width - 1, y, lightBlue) > 0.9 * 420 * scale) rows.push(y - o.y);
      const near = (list, want) => list.some((v) => Math.abs(v - want) <= 2);
      check(fitted.width < 640 && columns.length >= 2 && near(columns, 110 * scale) && near(columns, 530 * scale) &&
            rows.length >= 2 && near(rows, 20 * scale) && near(rows, 420 * scale),
            `after a resize the plot is drawn again at ${fitted.width} x ${fitted.height}: the frame's sides at x ${columns.join(', ')} ` +
            `and y ${rows.join(', ')} (wanted ${Math.round(110 * scale)} and ${Math.round(530 * scale)}, ${Math.round(20 * scale)} and ${Math.round(420 * scale)})`);
      const title = count(p, o.x + Math.floor(270 * scale), o.y + Math.floor(448 * scale), o.x + Math.ceil(365 * scale), o.y + Math.ceil(467 * scale), lightBlue);
      check(title > 50, `after a resize the title "Generation" is drawn (${title} pixels)`);
      check(bounds(p, yellow).x1 > 0, 'after a resize the data are drawn');
    }
    if (step && step.plot === 'end') await checkFullPlot('page-plot-end.png', 'the plot after the loss', 60);
    if (previousWasPlot) {
      const p = await shoot('page-after-plot.png');
      check(bounds(p, lightBlue).x1 < 0 && bounds(p, yellow).x1 < 0, `line ${k + 1}: Enter closed the plot, nothing of it is left`);
      if (dialogue[k - 1].plot === 'menu') await page.setViewport(large);
    }
    if (k === dialogue.length) {
      const notice = view.rows[view.cursor - 1];
      check(view.rows[view.cursor - 2] === "", "a blank row between the program's last line and the page's notice");
      check(/Varnix has ended\. Press Enter to start it again\./.test(notice), `the page says the program has ended: "${notice}"`);
      break;
    }
    count0 = await waits();
    if (step.correct) {
      await type(step.line.slice(0, -1) + 'x');
      await page.keyboard.press('Backspace');
      await type(step.line.slice(-1));
    } else {
      await type(step.line);
    }
    await page.keyboard.press('Enter');
    before = after;
    previousWasPlot = Boolean(step.plot);
  }

  // Started again: Ctrl-D at the seed prompt ends the input.
  count0 = await waits();
  await page.keyboard.press('Enter');
  await waitForProgram(count0);
  const fresh = await screen();
  check(fresh.rows.slice(0, fresh.cursor).join('\n').includes('Enter a 7-digit random number seed'),
        'Enter after the end starts the program again');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
  await waitForEnd();
  const end = await screen();
  const tail = end.rows.slice(end.cursor - 6, end.cursor).join('\n');
  check(tail.includes('run-time error V1105: reading the seed line from stdin') && tail.includes('end of input') &&
        tail.includes('Varnix has ended (exit status 1).'), 'Ctrl-D ends the input: the run-time error report, status 1');
} finally {
  await browser.close();
}

console.log(failures === 0 ? 'the page: every check passed' : `the page: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
