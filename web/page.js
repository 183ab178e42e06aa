// Varnix in a web page: the terminal (xterm.js with its image addon, which
// draws the plot's sixel picture), the line input a terminal would do (echo,
// erase, Enter, Ctrl-D as the end of the input), and the host object through
// which the program (createVarnix, built by emscripten) writes its bytes,
// reads the typed ones, switches line input off, asks the window's size and
// hands over the plot it shows. Around the terminal: the title line with its
// controls (how to type a line, a prepared run, the text size, the saves and
// what they hold, the link of the lines typed, full screen), and for screen
// readers the question the program waits at and the last plot as text and
// as a table. Every line typed from anywhere passes typeLines (keys: typeKeys).
(() => {
  'use strict';
  performance.mark('varnix-page');
  const { printable, linesOf, readLink, linkOf, seedDigits, counted } = window.varnixTyping;

  const encoder = new TextEncoder();
  const lineLimit = 4095;  // bytes of one typed line, as a terminal keeps
  const scrollbarWidth = 14;  // room right of the last column: the scrollbar never covers a cell
  const leastColumns = 80;   // the dialogue's lines are 80 columns wide at most
  const smallestFont = 7;    // CSS pixels; smaller windows scroll sideways
  // The text sizes of A- and A+, in CSS pixels; the chosen one is kept for
  // the next visit where the browser keeps anything for this page.
  const textSizes = [10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 28, 32];
  const kept = {
    get(name) { try { return window.localStorage.getItem(name); } catch { return null; } },
    set(name, value) { try { window.localStorage.setItem(name, value); } catch { /* not kept here */ } },
  };
  let textSize = Number(kept.get('varnix-text-size'));
  if (!textSizes.includes(textSize)) textSize = 15;

  const term = new Terminal({
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: textSize,
    scrollback: 2000,
    screenReaderMode: true,
    theme: { background: '#000000', foreground: '#d0d0d0', black: '#000000' },
  });
  const images = new ImageAddon.ImageAddon();
  term.loadAddon(images);
  const frame = document.getElementById('terminal-box');
  const box = document.getElementById('terminal');
  term.open(box);
  window.varnixTerminal = term;

  // What a clear of the screen erases of the dialogue stays in the
  // scrollback; a picture it erases goes (the program clears the screen
  // before each picture and after the last).
  let pictureOnScreen = false;
  term.parser.registerDcsHandler({ final: 'q' }, () => { pictureOnScreen = true; return false; });
  term.parser.registerCsiHandler({ final: 'J' }, (params) => {
    if (params[0] === 2) {
      // Set where the terminal reads it as it erases, without the change
      // event, which would redraw the screen in the middle of the program's bytes.
      term._core.optionsService.rawOptions.scrollOnEraseInDisplay = !pictureOnScreen;
      pictureOnScreen = false;
    }
    return false;
  });

  // The sizes in device pixels, as the terminal draws its cells; the image
  // addon is given these for its own, so that each pixel of a picture is one
  // device pixel: the program chooses its whole enlargement in device pixels
  // and every pixel of the plot is a square of them at any pixel ratio.
  const renderDimensions = () => term._core._renderService.dimensions;
  // The screen and a cell in device pixels: the screen's CSS size times the
  // pixel ratio, in whole pixels (the terminal's own device sizes are not).
  const devicePixels = () => {
    const d = renderDimensions();
    const ratio = window.devicePixelRatio || 1;
    if (!d || !(d.css.cell.width > 0)) return null;
    return {
      canvas: { width: Math.round(d.css.canvas.width * ratio), height: Math.round(d.css.canvas.height * ratio) },
      cell: { width: d.css.cell.width * ratio, height: d.css.cell.height * ratio },
    };
  };
  const imageRenderer = images._renderer;
  if (imageRenderer) {
    Object.defineProperty(imageRenderer, 'dimensions', {
      get() {
        const d = renderDimensions();
        const device = devicePixels();
        return device ? { ...d, css: device } : d;
      },
    });
  }

  // The input: bytes delivered to the program and not yet read, with `ended`
  // where the end of the input was typed; and the line being typed.
  const ended = Symbol('end of input');
  let queue = [];
  let line = [];  // the characters typed on the line so far
  let lineBytes = 0;
  let echo = true;
  let lineInput = true;
  let windowChanged = false;
  let waiters = [];
  let running = false;
  let firstRead = true;
  let session = 0;  // the program started last; an earlier one is left waiting for ever

  // What the page keeps of the run: the dialogue as text (the program's
  // bytes without their control sequences, and each line typed with the
  // line end its echo wrote), the lines typed, the seed line, the last plot.
  let transcript = '';
  let typedLines = [];
  let seedLine = '';
  let sinceLastLine = '';  // the program's text since the last line typed
  let runEnd = null;  // how and when the run ended, from the program's message
  let lastPlot = null;
  // Lines still to be typed, each when the program next waits for keys:
  // { text, enter, from } (from: 'link', 'paste', 'form' or another name).
  let toType = [];
  let fromLink = null;  // { typed, of }: the lines of a link typed so far
  // The runs view and the repeats: attached below; until then nothing is hidden.
  let runs = { hides: () => false, typed() {}, output() {}, atWait() {}, restarted() {}, takeRun() {} };
  let sinceWait = '';   // the program's text since it last waited for keys

  const wake = () => {
    const woken = waiters;
    waiters = [];
    for (const w of woken) w();
  };
  // Resolves on the next delivery or window change, or after `ms` (>= 0).
  const nextEvent = (ms) => new Promise((resolve) => {
    waiters.push(resolve);
    if (ms >= 0) setTimeout(resolve, ms);
  });
  // The program waits for what the user types (not for the terminal's
  // answers, which it waits for only a moment): shown on the page's body.
  let waitCount = 0;
  let waitingForKeys = false;  // until something is delivered
  const waitForKeys = async () => {
    waitingForKeys = true;
    document.body.dataset.input = 'waiting';
    document.body.dataset.waits = ++waitCount;
    if (waitCount === 1) {  // the first prompt: marked as its frame begins, for the start-up benchmark
      term.write('', () => requestAnimationFrame(() => performance.mark('varnix-prompt-shown')));
    }
    const own = session;
    const event = nextEvent(-1);
    if (toType.length > 0) typeNext();
    else runs.atWait();  // a repeat's next line, or what a link does after its lines
    if (waitingForKeys && toType.length === 0 && lineInput && echo && !runs.hides()) sayQuestion();
    await event;
    if (own === session) delete document.body.dataset.input;
  };
  const deliver = (item) => {
    queue.push(item);
    waitingForKeys = false;
    wake();
  };

  // The bytes (at most `capacity`) up to the next end of input.
  const take = (capacity) => {
    let size = 0;
    const parts = [];
    while (queue.length > 0 && queue[0] !== ended && size < capacity) {
      const chunk = queue[0];
      const n = Math.min(chunk.length, capacity - size);
      parts.push(chunk.subarray(0, n));
      size += n;
      if (n === chunk.length) queue.shift(); else queue[0] = chunk.subarray(n);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    return bytes;
  };

  const deliverLine = (end) => {
    const text = line.join('');
    if (end === '\n') {
      typedLines.push(text);
      runs.typed(text, sinceLastLine);
      if (echo) transcript += text + '\r\n';
      if (/random number seed/.test(sinceLastLine)) {  // a new run
        seedLine = text.trim();
        runEnd = null;
      }
      sinceLastLine = '';
    }
    deliver(encoder.encode(text + end));
    line = [];
    lineBytes = 0;
  };

  // What the terminal shows of the program and the echo; while repeats are
  // typed, their progress instead (runs.js).
  const show = (text) => {
    if (runs.hides()) runs.holdEcho(text); else term.write(text);
  };

  // One character in line input: the editing keys, or a printable
  // character (the callers let no other come).
  const editLine = (ch) => {
    switch (ch) {
      case '\r':
      case '\n':
        if (echo) show('\r\n');
        deliverLine('\n');
        return;
      case '\x7f':  // Backspace
      case '\b':
        if (line.length > 0) {
          lineBytes -= encoder.encode(line.pop()).length;
          if (echo) show('\b \b');
        }
        return;
      case '\x15':  // Ctrl-U: the whole line
        if (echo) show('\b \b'.repeat(line.length));
        line = [];
        lineBytes = 0;
        return;
      case '\x04':  // Ctrl-D: the line as it stands, or the end of the input
        if (line.length === 0) deliver(ended); else deliverLine('');
        return;
      default:
        if (printable(ch) !== ch) return;  // other control keys do nothing here
        const size = encoder.encode(ch).length;
        if (lineBytes + size > lineLimit) return;
        line.push(ch);
        lineBytes += size;
        if (echo) show(ch);
    }
  };

  // Every key and every answer of the terminal to the program's questions
  // comes here, in the order it came. Pastes do not: they are text (below).
  const typeKeys = (data) => {
    if (!running) {
      if (data === '\r') start();
      return;
    }
    if (!lineInput) {  // as they come, unseen: the program reads them itself
      deliver(encoder.encode(data));
      return;
    }
    if (data.startsWith('\x1b')) return;  // cursor keys and the like edit nothing here
    for (const ch of data) editLine(ch);
  };
  term.onData(typeKeys);

  // Text typed into the line being edited: only its printable characters.
  const typeText = (text) => {
    for (const ch of printable(text)) editLine(ch);
  };
  // The next line to type, at a wait for keys; the link says how far it got.
  const typeNext = () => {
    const item = toType.shift();
    typeText(item.text);
    if (item.enter) editLine('\r');
    if (item.from === 'link' && fromLink && ++fromLink.typed === fromLink.of) {
      say(`Typed ${counted(fromLink.of, 'line')} from the link.`, true);
      fromLink = null;
    }
  };
  // The one way in for lines from outside the keyboard (a link, a paste, the
  // form, a run typed again): each line's printable characters typed, with
  // Enter, when the program next waits for keys, one line a wait, after the
  // lines still waiting to be typed. `enterLast` false: the last is left on
  // the line, unsent.
  const typeLines = (lines, from = 'page', enterLast = true) => {
    if (!running) return;
    lines.forEach((text, i) => toType.push({ text: printable(text), enter: enterLast || i < lines.length - 1, from }));
    if (waitingForKeys && lineInput && toType.length === lines.length) typeNext();
  };
  // A paste is text, never keys: its first part goes on the line being
  // typed, each line end is Enter, and the lines after it are typed each
  // when the program asks for the next. Not while the program reads the
  // terminal's own answers.
  term.element.addEventListener('paste', (e) => {
    e.preventDefault();
    e.stopImmediatePropagation();
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (!running || !lineInput || text === '') return;
    const pieces = text.split(/\r\n|\r|\n/);
    typeText(pieces[0]);
    if (pieces.length === 1) return;
    editLine('\r');
    const rest = pieces.slice(1);
    const ended = rest[rest.length - 1] === '';
    if (ended) rest.pop();
    if (rest.length > 0) typeLines(rest, 'paste', ended);
  }, true);
  // Tab and Shift-Tab move between the page's controls and the terminal, as
  // everywhere on a page; no line of the dialogue has a tab in it.
  term.attachCustomKeyEventHandler((e) => !(e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey));

  // The cell's size in CSS pixels, as the terminal draws it.
  const cellSize = () => {
    const screen = term.element.querySelector('.xterm-screen');
    const r = screen.getBoundingClientRect();
    return [r.width / term.cols, r.height / term.rows];
  };

  // The terminal fitted to the room below the title line in whole cells, at
  // least 80 columns: the font is made smaller until they fit, and where
  // they do not at the smallest font the room scrolls sideways. A change of
  // the size in cells or of the font is the window change the program notices.
  const fit = () => {
    const style = getComputedStyle(box);
    const width = frame.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - scrollbarWidth;
    const height = frame.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    let [w, h] = cellSize();
    if (!(w > 0 && h > 0)) return;
    // The cell's width grows with the font nearly in proportion: the font
    // for 80 columns is guessed from the one drawn, then made smaller in
    // half pixels until they fit.
    const before = term.options.fontSize;
    const pixelsBefore = JSON.stringify(devicePixels());
    let font = Math.floor(2 * before * width / (leastColumns * w)) / 2;
    font = Math.min(textSize, Math.max(smallestFont, font));
    const setFont = (size) => {
      if (term.options.fontSize === size) return;
      term.options.fontSize = size;
      [w, h] = cellSize();
    };
    setFont(font);
    while (font > smallestFont && Math.floor(width / w) < leastColumns) setFont(font -= 0.5);
    const columns = Math.max(leastColumns, Math.floor(width / w));
    const rows = Math.max(5, Math.floor(height / h));
    const changed = font !== before || columns !== term.cols || rows !== term.rows;
    if (columns !== term.cols || rows !== term.rows) {
      term.resize(columns, rows);
      [w, h] = cellSize();
    }
    box.style.width = `${Math.ceil(columns * w) + scrollbarWidth}px`;
    alignToDevicePixels();
    if (!changed && JSON.stringify(devicePixels()) === pixelsBefore) return;
    windowChanged = true;  // the program asks the new size, in cells and pixels
    wake();
  };
  // The screen's corner on a device pixel (the picture's layer is the size of
  // the screen, page.css): a picture's pixels then fall on whole device pixels.
  const alignToDevicePixels = () => {
    const ratio = window.devicePixelRatio || 1;
    box.style.paddingLeft = '4px';
    box.style.paddingTop = '2px';
    const r = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const shift = (at) => (Math.ceil(at * ratio - 0.01) - at * ratio) / ratio;
    box.style.paddingLeft = `${4 + shift(r.left)}px`;
    box.style.paddingTop = `${2 + shift(r.top)}px`;
    const device = devicePixels();
    if (device) {
      box.style.setProperty('--picture-width', `${device.canvas.width / ratio}px`);
      box.style.setProperty('--picture-height', `${device.canvas.height / ratio}px`);
    }
  };
  let fitPending = false;
  const fitSoon = () => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => { fitPending = false; fit(); });
  };
  window.addEventListener('resize', fitSoon);
  // A change of the pixel ratio (the browser's zoom, another screen).
  const watchRatio = () => {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    const changed = () => {
      query.removeEventListener('change', changed);
      watchRatio();
      fitSoon();
    };
    query.addEventListener('change', changed);
  };
  watchRatio();
  fit();

  // The program's text for the transcript: its bytes without the control
  // sequences (colours, the cursor, the picture), kept across writes since
  // a sequence may come in pieces. Carriage return, line feed and tab stay.
  const textDecoder = new TextDecoder();
  let sequence = 'none';  // 'esc', 'csi', 'string' (to ESC \ or BEL), 'stringEsc'
  const keepText = (bytes) => {
    const text = textDecoder.decode(bytes, { stream: true });
    let kept = '';
    for (const ch of text) {
      const c = ch.codePointAt(0);
      if (sequence === 'esc') {
        if (ch === '[') sequence = 'csi';
        else if (ch === 'P' || ch === '_' || ch === ']' || ch === '^' || ch === 'X') sequence = 'string';
        else sequence = 'none';
      } else if (sequence === 'csi') {
        if (c >= 0x40 && c <= 0x7e) sequence = 'none';
      } else if (sequence === 'string') {
        if (c === 0x1b) sequence = 'stringEsc';
        else if (c === 0x07) sequence = 'none';
      } else if (sequence === 'stringEsc') {
        sequence = ch === '\\' ? 'none' : 'string';
      } else if (c === 0x1b) {
        sequence = 'esc';
      } else if (c >= 0x20 || ch === '\r' || ch === '\n' || ch === '\t') {
        kept += ch;
      }
    }
    transcript += kept;
    runs.output(kept);
    sinceLastLine = (sinceLastLine + kept).slice(-400);
    sinceWait = (sinceWait + kept).slice(-400);
    const end = sinceLastLine.match(/: (fixation|loss) at generation +(\d+)|population (extinct) at generation +(\d+)/);
    if (end) runEnd = { what: end[1] || end[3], generation: Number(end[2] || end[4]) };
  };

  // What the program calls (src/host/web_*.cc). A program started before
  // the last start is left waiting: its writes go nowhere, its reads never end.
  const forever = () => new Promise(() => {});
  const hostOf = (own) => ({
    isTerminal: (stream) => stream >= 0 && stream <= 2,
    write(stream, bytes) {
      if (own !== session) return 0;
      const copy = bytes.slice();  // the program's memory changes meanwhile
      if (runs.hides()) runs.hold(copy); else term.write(copy);
      keepText(copy);
      return 0;
    },
    async read(stream, capacity, waitMs) {
      if (own !== session) return forever();
      if (firstRead) {
        firstRead = false;
        performance.mark('varnix-first-read');
      }
      const deadline = performance.now() + waitMs;
      while (queue.length === 0) {
        if (waitMs === 0) return new Uint8Array(0);
        if (waitMs < 0) {
          await waitForKeys();
          if (own !== session) return forever();
          continue;
        }
        const left = deadline - performance.now();
        if (left <= 0) return new Uint8Array(0);
        await nextEvent(left);
        if (own !== session) return forever();
      }
      if (queue[0] === ended) {
        queue.shift();
        return null;
      }
      return take(capacity);
    },
    async awaitInput(stream, noticed) {
      for (;;) {
        if (own !== session) return forever();
        if (queue.length > 0) return true;
        if (noticed && windowChanged) return false;
        await waitForKeys();
        if (own !== session) return forever();
      }
    },
    setModes(withEcho, withLineInput) {
      if (own !== session) return;
      if (lineInput && !withLineInput && line.length > 0) deliverLine('');  // typed, now readable
      echo = withEcho;
      lineInput = withLineInput;
    },
    windowSize() {  // in device pixels: see the image addon's sizes above
      const device = devicePixels();
      return [term.rows, term.cols, device ? device.canvas.width : 0, device ? device.canvas.height : 0];
    },
    takeWindowChange() {
      if (own !== session) return false;
      const changed = windowChanged;
      windowChanged = false;
      return changed;
    },
    environment: () => ({ term: 'xterm-256color', utf8: true }),
    programPath: () => '/varnix/varnix',
    // While repeats are typed no plot is shown, and none is taken.
    get takePlot() { return runs.hides() || own !== session ? undefined : takePlot; },
    takeRun: (run) => { if (own === session) runs.takeRun(run); },
  });
  function takePlot(png, values) {
    lastPlot = { png, values: Array.from(values), seed: seedLine };
    showPlotText(lastPlot.values, runEnd);
    for (const id of ['save-picture', 'show-picture', 'save-data', 'show-data']) document.getElementById(id).disabled = false;
    document.body.dataset.plots = Number(document.body.dataset.plots || 0) + 1;
  }

  // The last line of the question the program waits at, for a screen
  // reader on its own, whatever came before it (the terminal's own reading
  // gives up after a long block); again for a question asked again.
  const question = document.getElementById('question-said');
  const sayQuestion = () => {
    const lines = sinceWait.split(/\r\n|\r|\n/).map((l) => l.trim()).filter((l) => l !== '');
    sinceWait = '';
    if (lines.length === 0) return;
    const own = session;
    term.write('', () => {
      if (own !== session) return;
      question.textContent = '';
      setTimeout(() => { if (own === session) question.textContent = lines[lines.length - 1]; }, 50);
    });
  };

  const finish = (text) => {
    if (!running) return;
    running = false;
    if (fromLink) say(`Typed ${fromLink.typed} of the ${counted(fromLink.of, 'line')} from the link: Varnix ended before the rest.`, true);
    fromLink = null;
    toType = [];
    echo = lineInput = true;
    term.write(`\x1b[0m\x1b[?25h\r\n\x1b[36m${text} Press Enter to start it again.\x1b[0m\r\n`);
    document.title = 'Varnix (ended)';
    document.body.dataset.varnix = 'ended';
  };

  // Varnix started afresh (a run under way is left), and `lines` typed,
  // from a link or the form.
  function start(lines = [], from = 'link') {
    ++session;
    if (document.body.dataset.varnix) term.reset();  // the first start's terminal is new
    transcript = '';
    typedLines = [];
    seedLine = '';
    sinceLastLine = '';
    runEnd = null;
    sequence = 'none';
    queue = [];
    line = [];
    lineBytes = 0;
    echo = lineInput = true;
    windowChanged = false;
    waiters = [];
    toType = [];
    sinceWait = '';
    fromLink = null;
    question.textContent = '';
    waitingForKeys = false;
    runs.restarted();
    delete document.body.dataset.input;
    running = true;
    document.title = 'Varnix';
    document.body.dataset.varnix = 'running';
    if (lines.length > 0) {
      if (from === 'link') fromLink = { typed: 0, of: lines.length };
      typeLines(lines, from);
    }
    const own = session;
    const mine = (fn) => (...args) => { if (own === session) fn(...args); };
    createVarnix({
      varnixHost: hostOf(own),
      print: mine((text) => term.write(text.split('\n').map(printable).join('\r\n') + '\r\n')),
      printErr: mine((text) => term.write(text.split('\n').map(printable).join('\r\n') + '\r\n')),
      onExit: mine((status) => finish(status === 0 ? 'Varnix has ended.'
                                                   : `Varnix has ended (exit status ${status}).`)),
      onAbort: mine(() => finish('Varnix has stopped on an internal fault.')),
    });
  }

  // The program's exit ends its call stack by throwing; nothing went wrong.
  // Any other error is kept, for the console and the page's check.
  const isExit = (e) => e && e.name === 'ExitStatus';
  const errors = [];
  window.addEventListener('error', (e) => {
    if (isExit(e.error)) e.preventDefault(); else errors.push(String(e.message));
  });
  window.addEventListener('unhandledrejection', (e) => {
    if (isExit(e.reason)) e.preventDefault(); else errors.push(String(e.reason));
  });

  // f(B) as the plot holds it: the shortest decimal that reads back as the
  // same single-precision value, with at least four decimals.
  const decimal = (value) => {
    let text = value.toFixed(4);
    for (let digits = 4; digits <= 9 && Math.fround(Number(text)) !== value; ++digits) text = value.toFixed(digits);
    return text;
  };

  // The last plot for screen readers: what it shows in a sentence, and its
  // points as a table. `runEnd`: the end of the run the program reported, if
  // any, which may lie beyond the 60 generations a plot shows.
  const summaryOf = (values, runEnd) => {
    const n = values.length;
    if (n === 0) return 'The plot of f(B) against the generation shows no generations.';
    const at = values.findIndex((v) => v === 0 || v === 1);
    const end = runEnd || (at >= 0 && { what: values[at] === 0 ? 'loss' : 'fixation', generation: at + 1 });
    const fate = !end ? `B is neither fixed nor lost by generation ${n}.`
      : `${{ fixation: 'B is fixed', loss: 'B is lost', extinct: 'The population dies out' }[end.what]} ` +
        `at generation ${end.generation}${end.generation > n ? `, after the ${n} generations shown` : ''}.`;
    return `The plot of f(B) against the generation shows generations 1 to ${n}: ` +
           `f(B) is ${values[0].toFixed(4)} at generation 1 and ${values[n - 1].toFixed(4)} ` +
           `at generation ${n}. ${fate}`;
  };
  const showPlotText = (values, runEnd) => {
    document.getElementById('plot-summary').textContent = summaryOf(values, runEnd);
    const table = document.getElementById('plot-table');
    const body = table.tBodies[0];
    body.replaceChildren(...values.map((v, i) => {
      const row = document.createElement('tr');
      const generation = document.createElement('th');
      generation.scope = 'row';
      generation.textContent = String(i + 1);
      const value = document.createElement('td');
      value.textContent = decimal(v);
      row.append(generation, value);
      return row;
    }));
    table.hidden = values.length === 0;
  };

  // The files the page saves, named with the seven digits of the run's
  // seed line as the program reads them: nothing else of the line.
  const fileName = (seed, what) => {
    const digits = seedDigits(seed);
    return `varnix-${digits ? `${digits}-` : ''}${what}`;
  };
  const csvOf = (values) => 'generation,f(B)\r\n' +
    values.map((v, i) => `${i + 1},${decimal(v)}\r\n`).join('');
  const download = (name, bytes, type) => {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };
  const base64Of = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  // The status line: for a moment, or (`keep`) until the next.
  const status = document.getElementById('status');
  let statusTimer = 0;
  const say = (text, keep = false) => {
    status.textContent = text;
    clearTimeout(statusTimer);
    if (!keep) statusTimer = setTimeout(() => { status.textContent = ''; fitSoon(); }, 4000);
    fitSoon();
  };

  // A file's content in the page, for sites that block downloads: text to
  // select, a picture to copy or save from its menu.
  const shownBox = document.getElementById('shown');
  const showFile = (title, name, content) => {
    document.getElementById('shown-title').textContent = title;
    document.getElementById('shown-name').textContent = name;
    document.getElementById('shown-how').textContent = typeof content === 'string'
      ? 'select the text and copy it.' : 'copy or save the picture from its menu (the right mouse button).';
    const text = document.getElementById('shown-text');
    const picture = document.getElementById('shown-picture');
    text.hidden = typeof content !== 'string';
    picture.hidden = !text.hidden;
    if (text.hidden) {
      picture.src = `data:image/png;base64,${base64Of(content)}`;
      text.textContent = '';
    } else {
      text.textContent = content;
      picture.removeAttribute('src');
    }
    shownBox.showModal();
  };
  document.getElementById('shown-close').addEventListener('click', () => shownBox.close());
  shownBox.addEventListener('close', () => term.focus());

  const copyText = async (text, what) => {
    try {
      await navigator.clipboard.writeText(text);
    } catch {  // no clipboard for this page (opened from disk, or in a frame): the older way
      const focused = document.activeElement;
      const field = document.createElement('textarea');
      field.value = text;
      (focused && focused.closest('dialog') || document.body).append(field);
      field.select();
      let copied = false;
      try { copied = document.execCommand('copy'); } catch { copied = false; }
      field.remove();
      if (focused) focused.focus();
      if (!copied) { say(`The link: ${text}`, true); return; }
    }
    say(`The link of ${what} is copied.`);
  };

  // What the controls do, also for the tests: window.varnixPage.
  const page = {
    transcript: () => transcript,
    errors: () => errors.slice(),
    typedLines: () => typedLines.slice(),
    seed: () => seedLine,
    plot: () => lastPlot && { png: lastPlot.png, values: lastPlot.values.slice(), seed: lastPlot.seed },
    csv: () => lastPlot && csvOf(lastPlot.values),
    link: () => runs.link ? runs.link(location.href.split('#')[0], typedLines) : linkOf(location.href, typedLines),
    typeLines,
    start,
    savePicture() {
      if (lastPlot) download(fileName(lastPlot.seed, 'plot.png'), lastPlot.png, 'image/png');
    },
    saveData() {
      if (lastPlot) download(fileName(lastPlot.seed, 'plot.csv'), csvOf(lastPlot.values), 'text/csv');
    },
    saveTranscript() {
      download(fileName(seedLine, 'transcript.txt'), transcript, 'text/plain');
    },
    showPicture() {
      if (lastPlot) showFile('The picture', fileName(lastPlot.seed, 'plot.png'), lastPlot.png);
    },
    showData() {
      if (lastPlot) showFile('The data', fileName(lastPlot.seed, 'plot.csv'), csvOf(lastPlot.values));
    },
    showTranscript() {
      showFile('The transcript', fileName(seedLine, 'transcript.txt'), transcript);
    },
    async copyLink() {
      if (typedLines.length === 0) {
        say('No line has been typed yet: there is no link to copy.');
        return;
      }
      await copyText(page.link(), `the ${counted(typedLines.length, 'line')} typed so far`);
    },
  };
  window.varnixPage = page;

  // A control clicked with the mouse gives the keys back to the terminal; one
  // used from the keyboard keeps them.
  const control = (id, action) => {
    document.getElementById(id).addEventListener('click', (e) => {
      action();
      if (e.detail > 0 && !document.querySelector('dialog[open]')) term.focus();
    });
  };
  control('save-picture', page.savePicture);
  control('show-picture', page.showPicture);
  control('save-data', page.saveData);
  control('show-data', page.showData);
  control('save-transcript', page.saveTranscript);
  control('show-transcript', page.showTranscript);
  control('copy-link', page.copyLink);

  // The text size: A- and A+, kept for the next visit; 80 columns always.
  const setTextSize = (size) => {
    textSize = size;
    kept.set('varnix-text-size', String(size));
    document.getElementById('text-smaller').disabled = size === textSizes[0];
    document.getElementById('text-larger').disabled = size === textSizes[textSizes.length - 1];
    fit();
    const shownSize = term.options.fontSize;
    say(shownSize === size ? `Text size ${size} px.` : `Text size ${size} px; ${shownSize} px here, for 80 columns.`);
  };
  const stepTextSize = (step) => {
    const at = textSizes.indexOf(textSize) + step;
    if (at >= 0 && at < textSizes.length) setTextSize(textSizes[at]);
  };
  control('text-smaller', () => stepTextSize(-1));
  control('text-larger', () => stepTextSize(1));
  document.getElementById('text-smaller').disabled = textSize === textSizes[0];
  document.getElementById('text-larger').disabled = textSize === textSizes[textSizes.length - 1];

  // How to type a line: beside the terminal where the window holds both at
  // the chosen text size, else above it; never over the prompt.
  const help = document.getElementById('help');
  const helpButton = document.getElementById('help-button');
  const helpWidth = 380;  // CSS pixels, beside the terminal
  const placeHelp = () => {
    if (help.hidden) { delete document.body.dataset.help; return; }
    const [w] = cellSize();
    const cellAtSize = w * textSize / term.options.fontSize;
    const terminalWidth = leastColumns * cellAtSize + scrollbarWidth + 8;
    document.body.dataset.help = frame.parentElement.clientWidth - helpWidth >= terminalWidth ? 'beside' : 'above';
  };
  const showHelp = (shown) => {
    help.hidden = !shown;
    helpButton.setAttribute('aria-expanded', String(shown));
    placeHelp();
    fit();
    if (shown) help.focus();
  };
  help.tabIndex = -1;
  helpButton.addEventListener('click', () => showHelp(help.hidden));
  document.getElementById('help-close').addEventListener('click', () => { showHelp(false); helpButton.focus(); });
  window.addEventListener('resize', placeHelp);
  // Escape closes the help from anywhere (a dialog open takes it for itself).
  window.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape' || help.hidden || document.querySelector('dialog[open]')) return;
    e.preventDefault();
    e.stopPropagation();
    const inHelp = help.contains(document.activeElement);
    showHelp(false);
    if (inHelp) helpButton.focus();
  }, true);

  // Full screen, where the document may use it (a frame without
  // allowfullscreen may not).
  const fullButton = document.getElementById('full-screen');
  const root = document.documentElement;
  const requestFull = root.requestFullscreen || root.webkitRequestFullscreen;
  const fullAllowed = document.fullscreenEnabled !== undefined ? document.fullscreenEnabled : Boolean(document.webkitFullscreenEnabled);
  if (!requestFull || !fullAllowed) fullButton.hidden = true;
  const inFull = () => Boolean(document.fullscreenElement || document.webkitFullscreenElement);
  control('full-screen', () => {
    if (inFull()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else Promise.resolve(requestFull.call(root)).catch(() => say('This browser does not allow full screen here; F11 may.'));
  });
  const fullChanged = () => {
    fullButton.textContent = inFull() ? 'Leave full screen' : 'Full screen';
    fitSoon();
  };
  document.addEventListener('fullscreenchange', fullChanged);
  document.addEventListener('webkitfullscreenchange', fullChanged);

  // A question in the page (a frame may not open the browser's own): the
  // link changed in an open tab, start again with it?
  const ask = document.getElementById('ask');
  let askYes = null;
  const askAbout = (text, yes) => {
    document.getElementById('ask-text').textContent = text;
    askYes = yes;
    ask.hidden = false;
    fit();
    document.getElementById('ask-yes').focus();
  };
  const closeAsk = () => { ask.hidden = true; askYes = null; fit(); term.focus(); };
  document.getElementById('ask-yes').addEventListener('click', () => { const yes = askYes; closeAsk(); if (yes) yes(); });
  document.getElementById('ask-no').addEventListener('click', closeAsk);

  // The runs that end, their view and the repeats (runs.js): they type
  // their lines through typeLines as well.
  runs = VarnixRuns.attach({
    type: (text) => typeLines([text], 'repeat'),
    prompt: () => sinceLastLine,
    waiting: () => waitingForKeys,
    preparing: () => toType.length > 0,
    prepare: (lines) => typeLines(lines, 'link'),
    typeNextPrepared: () => {},  // typeLines types the first at once where the program waits
    running: () => running,
    show: (text) => term.write(text),
    rows: () => term.rows,
    clearLine: () => { line = []; lineBytes = 0; },
    focus: () => term.focus(),
    fit: () => fitSoon(),
    say: (text) => say(text),
    download, fileName, decimal,
  });
  page.runs = runs.api;

  // A prepared run: "#lines=" and the lines (see typing.js), typed when the
  // page opens; a link changed later asks first. What follows the first
  // "&" (more lines, repeats) is the runs view's.
  const firstPart = (hash) => hash.split('&')[0];
  const opened = readLink(runs.firstOfLink(location.hash));
  if (opened && opened.message) say(opened.message, true);
  window.addEventListener('hashchange', () => {
    const link = readLink(firstPart(location.hash));
    if (!link) return;
    if (link.message) { say(link.message, true); return; }
    askAbout(`The link has changed: start Varnix again and type its ${counted(link.lines.length, 'line')}? ` +
             'The dialogue so far ends.', () => {
      runs.firstOfLink(location.hash);
      start(link.lines, 'link');
    });
  });

  // Prepare a run: the form that writes the seed and data lines.
  const form = document.getElementById('prepare-form');
  const prepare = document.getElementById('prepare');
  // Every field's value, those switched off included.
  const formValues = () => {
    const values = {};
    for (const el of form.elements) {
      if (el.name && (el.type !== 'radio' || el.checked)) values[el.name] = el.value;
    }
    return values;
  };
  let prepared = { lines: [], problems: [] };
  const showPrepared = () => {
    const values = formValues();
    const counts = values.mode === 'counts';
    for (const el of form.querySelectorAll('[data-mode]')) el.hidden = (el.dataset.mode === 'counts') !== counts;
    const reuse = values.option !== '0';
    for (const el of form.querySelectorAll('.fresh-only input')) el.disabled = reuse;
    form.querySelector('.reuse-note').hidden = !reuse;
    prepared = window.varnixTyping.prepareRun(values);
    document.getElementById('prepare-lines').textContent = prepared.lines.join('\n');
    const list = document.getElementById('prepare-problems');
    const texts = prepared.problems.map((p) => p.text);
    if (prepared.lines.length > 0 && prepared.condition > 0) {
      texts.push(`Varnix answers these lines with "Illegal input (condition ${prepared.condition}) - re-enter".`);
    }
    list.replaceChildren(...texts.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    for (const el of form.querySelectorAll('input')) {
      el.setAttribute('aria-invalid', String(prepared.problems.some((p) => p.field.split(' ').includes(el.name))));
    }
    document.getElementById('prepare-type').disabled = document.getElementById('prepare-copy').disabled = prepared.lines.length === 0;
  };
  form.addEventListener('input', showPrepared);
  form.addEventListener('change', showPrepared);
  form.addEventListener('submit', (e) => e.preventDefault());
  document.getElementById('prepare-button').addEventListener('click', () => { showPrepared(); prepare.showModal(); });
  document.getElementById('prepare-close').addEventListener('click', () => prepare.close());
  prepare.addEventListener('close', () => term.focus());
  document.getElementById('prepare-type').addEventListener('click', () => {
    if (prepared.lines.length === 0) return;
    const lines = prepared.lines;
    prepare.close();
    const go = () => start(lines, 'form');
    if (typedLines.length > 0 && running) askAbout('Start Varnix again and type the prepared lines? The dialogue so far ends.', go);
    else go();
  });
  document.getElementById('prepare-copy').addEventListener('click', () => {
    if (prepared.lines.length > 0) copyText(linkOf(location.href, prepared.lines), 'the prepared lines');
  });
  page.prepareRun = (values) => {
    for (const [name, value] of Object.entries(values)) {
      const fields = form.elements[name];
      if (fields instanceof RadioNodeList) for (const f of fields) f.checked = f.value === value;
      else if (fields) fields.value = value;
    }
    showPrepared();
    return { lines: prepared.lines.slice(), problems: prepared.problems.map((p) => ({ ...p })) };
  };

  // Printing: the title, the lines typed, the transcript and the last plot.
  const fillPrint = () => {
    document.getElementById('print-lines').textContent = typedLines.join('\n');
    document.getElementById('print-transcript').textContent = transcript.replace(/\r\n/g, '\n');
    const picture = document.getElementById('print-picture');
    document.getElementById('print-plot').hidden = !lastPlot;
    if (lastPlot) picture.src = `data:image/png;base64,${base64Of(lastPlot.png)}`;
  };
  window.addEventListener('beforeprint', fillPrint);
  window.matchMedia('print').addEventListener('change', (e) => { if (e.matches) fillPrint(); });
  page.fillPrint = fillPrint;

  term.focus();
  start(opened && !opened.message ? opened.lines : [], 'link');
})();
