// Varnix in a web page: the terminal (xterm.js with its image addon, which
// draws the plot's sixel picture), the line input a terminal would do (echo,
// erase, Enter, Ctrl-D as the end of the input), and the host object through
// which the program (createVarnix, built by emscripten) writes its bytes,
// reads the typed ones, switches line input off, asks the window's size and
// hands over the plot it shows. Around the terminal: the title line with its
// controls (how to type a line, the saves, the link of a prepared run, full
// screen), and the last plot as text and as a table for screen readers.
(() => {
  'use strict';
  performance.mark('varnix-page');

  const encoder = new TextEncoder();
  const lineLimit = 4095;  // bytes of one typed line, as a terminal keeps
  const scrollbarWidth = 14;  // room right of the last column: the scrollbar never covers a cell
  const leastColumns = 80;   // the dialogue's lines are 80 columns wide at most
  const largestFont = 15, smallestFont = 7;  // CSS pixels; smaller windows scroll sideways

  const term = new Terminal({
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: largestFont,
    scrollback: 2000,
    screenReaderMode: false,  // made true once the first prompt is drawn: readerCopy
    theme: { background: '#000000', foreground: '#d0d0d0', black: '#000000' },
  });
  term.loadAddon(new ImageAddon.ImageAddon());
  const frame = document.getElementById('terminal-box');
  const box = document.getElementById('terminal');
  term.open(box);
  window.varnixTerminal = term;
  // The screen reader's copy of the screen, made once the first prompt is
  // drawn (it can wait that long, and the prompt comes sooner without it),
  // or after a second whatever happens.
  const readerCopy = () => { term.options.screenReaderMode = true; };
  setTimeout(readerCopy, 1000);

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

  // What the page keeps of the run: the dialogue as text (the program's
  // bytes without their control sequences, and each line typed with the
  // line end its echo wrote), the lines typed, the seed line, the last plot.
  let transcript = '';
  let typedLines = [];
  let seedLine = '';
  let sinceLastLine = '';  // the program's text since the last line typed
  let runEnd = null;  // how and when the run ended, from the program's message
  let lastPlot = null;
  let prepared = [];  // the lines of a #lines= link still to be typed
  // The runs view and the repeats: attached below; until then nothing is hidden.
  let runs = { hides: () => false, typed() {}, output() {}, atWait() {}, restarted() {}, takeRun() {} };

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
  const waitForKeys = async () => {
    document.body.dataset.input = 'waiting';
    document.body.dataset.waits = ++waitCount;
    if (waitCount === 1) {  // the first prompt: marked as its frame begins, for the start-up benchmark
      term.write('', () => requestAnimationFrame(() => {
        performance.mark('varnix-prompt-shown');
        setTimeout(readerCopy);  // once that frame is drawn
      }));
    }
    const event = nextEvent(-1);
    if (prepared.length > 0) keys(prepared.shift() + '\r');  // a prepared line, as if typed now
    else runs.atWait();  // a repeat's next line, or what a link does after its lines
    await event;
    delete document.body.dataset.input;
  };
  const deliver = (item) => {
    queue.push(item);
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

  // One key in line input.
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
        if (ch < ' ' && ch !== '\t') return;  // other control keys do nothing here
        const size = encoder.encode(ch).length;
        if (lineBytes + size > lineLimit) return;
        line.push(ch);
        lineBytes += size;
        if (echo) show(ch);
    }
  };

  // Every key and every answer of the terminal to the program's questions
  // comes here, in the order it came.
  const keys = (data) => {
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
  term.onData(keys);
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
    let font = Math.floor(2 * before * width / (leastColumns * w)) / 2;
    font = Math.min(largestFont, Math.max(smallestFont, font));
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
    if (!changed) return;
    windowChanged = true;  // the program asks the new size, in cells and pixels
    wake();
  };
  let fitPending = false;
  const fitSoon = () => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => { fitPending = false; fit(); });
  };
  window.addEventListener('resize', fitSoon);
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
    const end = sinceLastLine.match(/: (fixation|loss) at generation +(\d+)|population (extinct) at generation +(\d+)/);
    if (end) runEnd = { what: end[1] || end[3], generation: Number(end[2] || end[4]) };
  };

  // What the program calls (src/host/web_*.cc).
  const host = {
    isTerminal: (stream) => stream >= 0 && stream <= 2,
    write(stream, bytes) {
      const copy = bytes.slice();  // the program's memory changes meanwhile
      if (runs.hides()) runs.hold(copy); else term.write(copy);
      keepText(copy);
      return 0;
    },
    async read(stream, capacity, waitMs) {
      if (firstRead) {
        firstRead = false;
        performance.mark('varnix-first-read');
      }
      const deadline = performance.now() + waitMs;
      while (queue.length === 0) {
        if (waitMs === 0) return new Uint8Array(0);
        if (waitMs < 0) { await waitForKeys(); continue; }
        const left = deadline - performance.now();
        if (left <= 0) return new Uint8Array(0);
        await nextEvent(left);
      }
      if (queue[0] === ended) {
        queue.shift();
        return null;
      }
      return take(capacity);
    },
    async awaitInput(stream, noticed) {
      for (;;) {
        if (queue.length > 0) return true;
        if (noticed && windowChanged) return false;
        await waitForKeys();
      }
    },
    setModes(withEcho, withLineInput) {
      if (lineInput && !withLineInput && line.length > 0) deliverLine('');  // typed, now readable
      echo = withEcho;
      lineInput = withLineInput;
    },
    windowSize() {
      const [w, h] = cellSize();
      return [term.rows, term.cols, Math.floor(term.cols * w), Math.floor(term.rows * h)];
    },
    takeWindowChange() {
      const changed = windowChanged;
      windowChanged = false;
      return changed;
    },
    environment: () => ({ term: 'xterm-256color', utf8: true }),
    programPath: () => '/varnix/varnix',
    // While repeats are typed no plot is shown, and none is taken.
    get takePlot() { return runs.hides() ? undefined : takePlot; },
    takeRun: (run) => runs.takeRun(run),
  };
  function takePlot(png, values) {
    lastPlot = { png, values: Array.from(values), seed: seedLine };
    showPlotText(lastPlot.values, runEnd);
    saveButtons.picture.disabled = saveButtons.data.disabled = false;
    document.body.dataset.plots = Number(document.body.dataset.plots || 0) + 1;
  }

  const finish = (text) => {
    if (!running) return;
    running = false;
    prepared = [];
    echo = lineInput = true;
    term.write(`\x1b[0m\x1b[?25h\r\n\x1b[36m${text} Press Enter to start it again.\x1b[0m\r\n`);
    document.title = 'Varnix (ended)';
    document.body.dataset.varnix = 'ended';
  };

  function start() {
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
    runs.restarted();
    running = true;
    document.title = 'Varnix';
    document.body.dataset.varnix = 'running';
    createVarnix({
      varnixHost: host,
      print: (text) => term.write(text.replace(/\n/g, '\r\n') + '\r\n'),
      printErr: (text) => term.write(text.replace(/\n/g, '\r\n') + '\r\n'),
      onExit: (status) => finish(status === 0 ? 'Varnix has ended.'
                                              : `Varnix has ended (exit status ${status}).`),
      onAbort: () => finish('Varnix has stopped on an internal fault.'),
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

  // The files the page saves, named with the seed line of the run.
  const fileName = (seed, what) => `varnix-${seed ? `${seed}-` : ''}${what}`;
  const csvOf = (values) => 'generation,f(B)\r\n' +
    values.map((v, i) => `${i + 1},${decimal(v)}\r\n`).join('');
  const linkOf = (lines) => `${location.href.split('#')[0]}#lines=${lines.map(encodeURIComponent).join('%0A')}`;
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
  const status = document.getElementById('status');
  let statusTimer = 0;
  const say = (text) => {
    status.textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => { status.textContent = ''; fitSoon(); }, 4000);
    fitSoon();
  };

  // What the controls do, also for the tests: window.varnixPage.
  const page = {
    transcript: () => transcript,
    errors: () => errors.slice(),
    typedLines: () => typedLines.slice(),
    seed: () => seedLine,
    plot: () => lastPlot && { png: lastPlot.png, values: lastPlot.values.slice(), seed: lastPlot.seed },
    csv: () => lastPlot && csvOf(lastPlot.values),
    link: () => runs.link(location.href.split('#')[0], typedLines),
    savePicture() {
      if (lastPlot) download(fileName(lastPlot.seed, 'plot.png'), lastPlot.png, 'image/png');
    },
    saveData() {
      if (lastPlot) download(fileName(lastPlot.seed, 'plot.csv'), csvOf(lastPlot.values), 'text/csv');
    },
    saveTranscript() {
      download(fileName(seedLine, 'transcript.txt'), transcript, 'text/plain');
    },
    async copyLink() {
      const link = page.link();
      try {
        await navigator.clipboard.writeText(link);
      } catch {  // no clipboard for this page (opened from disk in some browsers): the older way
        const focused = document.activeElement;
        const field = document.createElement('textarea');
        field.value = link;
        document.body.append(field);
        field.select();
        const copied = document.execCommand('copy');
        field.remove();
        if (focused) focused.focus();
        if (!copied) { say(`The link: ${link}`); return; }
      }
      say(`The link of the ${typedLines.length} lines typed so far is copied.`);
    },
  };
  window.varnixPage = page;

  const saveButtons = {
    picture: document.getElementById('save-picture'),
    data: document.getElementById('save-data'),
  };
  // A control clicked with the mouse gives the keys back to the terminal; one
  // used from the keyboard keeps them.
  const control = (id, action) => {
    document.getElementById(id).addEventListener('click', (e) => {
      action();
      if (e.detail > 0) term.focus();
    });
  };
  control('save-picture', page.savePicture);
  control('save-data', page.saveData);
  control('save-transcript', page.saveTranscript);
  control('copy-link', page.copyLink);

  const help = document.getElementById('help');
  const helpButton = document.getElementById('help-button');
  const showHelp = (shown) => {
    help.hidden = !shown;
    helpButton.setAttribute('aria-expanded', String(shown));
    if (shown) {
      help.style.top = `${document.getElementById('bar').getBoundingClientRect().bottom + 4}px`;
      help.focus();
    }
  };
  help.tabIndex = -1;
  helpButton.addEventListener('click', () => showHelp(help.hidden));
  document.getElementById('help-close').addEventListener('click', () => { showHelp(false); helpButton.focus(); });
  help.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') { showHelp(false); helpButton.focus(); }
  });

  const fullButton = document.getElementById('full-screen');
  const root = document.documentElement;
  const requestFull = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!requestFull) fullButton.hidden = true;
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

  // The runs that end, their view and the repeats (runs.js).
  runs = VarnixRuns.attach({
    type: (text) => keys(text + '\r'),  // as a link types a line
    prompt: () => sinceLastLine,
    waiting: () => document.body.dataset.input === 'waiting',
    preparing: () => prepared.length > 0,
    prepare: (lines) => { prepared = lines.slice(); },
    typeNextPrepared: () => { if (prepared.length > 0) keys(prepared.shift() + '\r'); },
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

  // A prepared run: #lines= and the lines, each percent-encoded, between
  // them %0A; typed in order, each when the program waits for the next.
  const hash = runs.firstOfLink(location.hash).match(/^#lines=(.*)$/s);
  if (hash) {
    try {
      prepared = hash[1].split(/%0A/i).map(decodeURIComponent);
    } catch {
      prepared = [];
      say('The link\'s lines are not percent-encoded text; nothing was typed.');
    }
  }

  term.focus();
  start();
})();
