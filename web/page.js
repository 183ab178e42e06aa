// Varnix in a web page: the terminal (xterm.js with its image addon, which
// draws the plot's sixel picture), the line input a terminal would do (echo,
// erase, Enter, Ctrl-D as the end of the input), and the host object through
// which the program (createVarnix, built by emscripten) writes its bytes,
// reads the typed ones, switches line input off and asks the window's size.
(() => {
  'use strict';
  performance.mark('varnix-page');

  const encoder = new TextEncoder();
  const lineLimit = 4095;  // bytes of one typed line, as a terminal keeps
  const scrollbarWidth = 14;

  const term = new Terminal({
    cursorBlink: true,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    scrollback: 2000,
    theme: { background: '#000000', foreground: '#d0d0d0', black: '#000000' },
  });
  term.loadAddon(new ImageAddon.ImageAddon());
  const box = document.getElementById('terminal');
  term.open(box);
  window.varnixTerminal = term;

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
    await nextEvent(-1);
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
    deliver(encoder.encode(line.join('') + end));
    line = [];
    lineBytes = 0;
  };

  // One key in line input.
  const editLine = (ch) => {
    switch (ch) {
      case '\r':
      case '\n':
        if (echo) term.write('\r\n');
        deliverLine('\n');
        return;
      case '\x7f':  // Backspace
      case '\b':
        if (line.length > 0) {
          lineBytes -= encoder.encode(line.pop()).length;
          if (echo) term.write('\b \b');
        }
        return;
      case '\x15':  // Ctrl-U: the whole line
        if (echo) term.write('\b \b'.repeat(line.length));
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
        if (echo) term.write(ch);
    }
  };

  // Every key and every answer of the terminal to the program's questions
  // comes here, in the order it came.
  term.onData((data) => {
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
  });

  // The cell's size in CSS pixels, as the terminal draws it.
  const cellSize = () => {
    const screen = term.element.querySelector('.xterm-screen');
    const r = screen.getBoundingClientRect();
    return [r.width / term.cols, r.height / term.rows];
  };

  // The terminal fitted to the window in whole cells; a change of its size
  // in cells is the window change the program notices.
  const fit = () => {
    const [w, h] = cellSize();
    if (!(w > 0 && h > 0)) return;
    const style = getComputedStyle(box);
    const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = box.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    const columns = Math.max(20, Math.floor((width - scrollbarWidth) / w));
    const rows = Math.max(5, Math.floor(height / h));
    if (columns === term.cols && rows === term.rows) return;
    term.resize(columns, rows);
    windowChanged = true;
    wake();
  };
  let fitPending = false;
  window.addEventListener('resize', () => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => { fitPending = false; fit(); });
  });
  fit();

  // What the program calls (src/host/web_*.cc).
  const host = {
    isTerminal: (stream) => stream >= 0 && stream <= 2,
    write(stream, bytes) {
      term.write(bytes.slice());  // a copy: the program's memory changes meanwhile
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
  };

  const finish = (text) => {
    if (!running) return;
    running = false;
    echo = lineInput = true;
    term.write(`\x1b[0m\x1b[?25h\r\n\x1b[36m${text} Press Enter to start it again.\x1b[0m\r\n`);
    document.title = 'Varnix (ended)';
    document.body.dataset.varnix = 'ended';
  };

  function start() {
    term.reset();
    queue = [];
    line = [];
    lineBytes = 0;
    echo = lineInput = true;
    windowChanged = false;
    waiters = [];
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
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (e) => { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', (e) => { if (isExit(e.reason)) e.preventDefault(); });

  term.focus();
  start();
})();
