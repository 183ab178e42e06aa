// The host object of the program under node: its standard streams are the
// process's descriptors, its files the machine's. Put before the program by
// the node build (--pre-js).
//
// At a terminal the dialogue is as the Linux program's: the terminal echoes
// and edits each line, and a prompt's last line is ended before the wait.
// The plot there is the plain-text picture that a dumb terminal gets: node
// has no read with a deadline for the terminal's answers, and cannot keep
// the terminal's modes safe from a signal, so the terminal is neither asked
// nor put in other modes.
Module['varnixHost'] = (() => {
  const fs = require('fs');
  const tty = require('tty');
  const pause = new Int32Array(new SharedArrayBuffer(4));
  const sleep = (ms) => Atomics.wait(pause, 0, 0, ms);
  // The numbers of web_streams.cc's refusals.
  const refusals = { EPIPE: 1, ENOSPC: 2, EFBIG: 3, EBADF: 4 };
  const utf8 = /utf-?8/i.test(process.env.LC_ALL || process.env.LC_CTYPE || process.env.LANG || '');

  return {
    isTerminal: (stream) => tty.isatty(stream),

    // 0 when every byte went; a descriptor that takes nothing for now is waited for.
    write(stream, bytes) {
      let done = 0;
      while (done < bytes.length) {
        try {
          done += fs.writeSync(stream, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code === 'EAGAIN') { sleep(1); continue; }
          return refusals[e.code] || 5;
        }
      }
      return 0;
    },

    // The bytes that came, or null at the end of the input (or a descriptor
    // that cannot be read). Node has no wait with a deadline on a descriptor;
    // a read with one is only asked of a terminal that was asked a question,
    // which this never asks.
    read(stream, capacity) {
      const buffer = new Uint8Array(capacity);
      for (;;) {
        try {
          const n = fs.readSync(stream, buffer, 0, capacity, null);
          return n > 0 ? buffer.subarray(0, n) : null;
        } catch (e) {
          if (e.code === 'EAGAIN') { sleep(1); continue; }
          return null;
        }
      }
    },

    awaitInput: () => true,  // the read itself waits
    setModes() {},
    windowSize(stream) {
      const out = stream === 1 ? process.stdout : stream === 2 ? process.stderr : null;
      return out && out.isTTY ? [out.rows, out.columns, 0, 0] : [0, 0, 0, 0];
    },
    takeWindowChange: () => false,
    environment: () => ({ term: 'dumb', utf8 }),
    programPath: () => fs.realpathSync(__filename),
  };
})();
