// The runs of the page: every run that ends in the program, handed over by
// the program (its host object's takeRun), kept, and drawn together by the
// program's own code in a second instance that runs no dialogue; the
// repeats of the last run, typed into the student's program as a link types
// its lines; the runs view with its tally, its table and its saves; and the
// #lines=...&repeat=k links. page.js attaches it with the few things of its
// own that it needs (window.VarnixRuns.attach).
window.VarnixRuns = (() => {
  'use strict';

  const mostRepeats = 1000;
  const progressEvery = 100;   // ms between updates of the progress line
  const redrawEvery = 1000;    // ms between pictures while a batch runs
  const screenTailRows = 400;  // rows of the hidden output kept for the last screen

  // A task of its own after the events waiting now (a click on Stop, say):
  // a message to ourselves, which no browser delays as it does nested timers.
  const channel = new MessageChannel();
  const tasks = [];
  channel.port1.onmessage = () => tasks.shift()();
  const inNextTask = (fn) => { tasks.push(fn); channel.port2.postMessage(0); };

  const prompts = {
    seed: /random number seed/,
    data: /in the following format:/,
    menu: /Continue \[rtn\], exit \[-1\]/,
  };
  const promptOf = (text) => {
    // The last of them in the text is the one waiting.
    let found = null, at = -1;
    for (const [name, pattern] of Object.entries(prompts)) {
      const m = [...text.matchAll(new RegExp(pattern.source, 'g'))].pop();
      if (m && m.index > at) { at = m.index; found = name; }
    }
    return found;
  };

  function attach(page) {
    const $ = (id) => document.getElementById(id);
    const view = $('runs');
    const picture = $('runs-picture');
    const summary = $('runs-summary');
    const table = $('runs-table');
    const repeatButton = $('repeat');
    const repeatCount = $('repeat-count');
    const stopButton = $('repeat-stop');
    const runsButton = $('runs-button');

    let runs = [];           // every run handed over, in order
    let png = null;          // the runs picture of `runs`, as the program draws it
    let drawnCount = -1;
    let drawer = null;       // the instance that draws, made for the first picture
    let lastDrawn = 0;
    let batch = null;        // the repeats being typed
    let lastSeed = '';       // the seed line before the last data line typed
    let pending = null;      // a data line typed, not yet known accepted
    let accepted = null;     // { seed, line }: the last accepted data line
    let recent = '';         // the program's text since the last data line
    let segments = [{ lines: [] }];  // what a link of this session types and repeats
    let linkRest = [];       // what a #lines=...&repeat= link does after its first lines
    let screenTail = '';     // hidden output since the last clear, for the last screen
    let progressShown = 0;

    // ---- the runs and their picture

    const packed = () => {
      const words = runs.reduce((n, r) => n + 9 + r.values.length, 0);
      const data = new Float32Array(words);
      let at = 0;
      const outcome = { limit: 0, fixation: 1, loss: 2, extinct: 3 };
      for (const r of runs) {
        data.set([outcome[r.outcome], r.lastGeneration, r.q, r.N, r.W0, r.W1, r.W2, r.F, r.values.length], at);
        data.set(r.values, at + 9);
        at += 9 + r.values.length;
      }
      return data;
    };
    const drawNow = async () => {
      if (!drawer) {
        drawer = createVarnix({
          noInitialRun: true,
          varnixHost: { isTerminal: () => false, write: () => 0, programPath: () => '/varnix/varnix' },
          print: () => {}, printErr: () => {},
        });
      }
      const m = await drawer;
      const count = runs.length;
      const data = packed();
      const input = m._malloc(Math.max(4, data.length * 4));
      const length = m._malloc(4);
      m.HEAPF32.set(data, input >> 2);
      const out = m._varnixRunsPicture(input, data.length, length);
      const bytes = m.HEAPU8.slice(out, out + m.HEAP32[length >> 2]);
      m._free(out); m._free(length); m._free(input);
      png = bytes;
      drawnCount = count;
      lastDrawn = performance.now();
      if (picture.src) URL.revokeObjectURL(picture.src);
      picture.src = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      document.body.dataset.runsDrawn = count;
    };
    let drawing = Promise.resolve();
    const draw = () => { drawing = drawing.then(drawNow); return drawing; };

    // A whole factor of device pixels, the largest the room beside an
    // 80-column terminal holds, at least 1.
    const fitPicture = () => {
      const ratio = window.devicePixelRatio || 1;
      const room = view.parentElement.getBoundingClientRect();
      const width = Math.max(0, room.width - 740), height = Math.max(0, room.height - 140);
      const factor = Math.max(1, Math.floor(Math.min(width * ratio / 640, height * ratio / 480)));
      picture.style.width = `${640 * factor / ratio}px`;
      picture.style.height = `${480 * factor / ratio}px`;
      view.style.width = `${640 * factor / ratio + 18}px`;  // the text below wraps to the picture
      view.dataset.factor = factor;
    };

    // ---- the tally, for everyone and for screen readers

    const fixed4 = (v) => v.toFixed(4);
    const groupsOf = () => {
      const groups = [];
      for (const r of runs) {
        let g = groups.find((x) => ['q', 'N', 'W0', 'W1', 'W2', 'F'].every((k) => x.values[k] === r[k]));
        if (!g) groups.push(g = { values: r, runs: [] });
        g.runs.push(r);
      }
      return groups;
    };
    const tallyOf = (g) => {
      const ended = (what) => g.runs.filter((r) => r.outcome === what);
      const mean = (list) => list.length === 0 ? null
        : list.reduce((s, r) => s + r.lastGeneration, 0) / list.length;
      const fixed = ended('fixation'), lost = ended('loss');
      return { runs: g.runs.length, fixed: fixed.length, fixedMean: mean(fixed), lost: lost.length,
               lostMean: mean(lost), extinct: ended('extinct').length, segregating: ended('limit').length };
    };
    const nameOf = (v) => `q ${fixed4(v.q)}, N ${v.N}, fitness ${fixed4(v.W0)}, ${fixed4(v.W1)}, ` +
                          `${fixed4(v.W2)}, F ${fixed4(v.F)}`;
    const sentenceOf = (g) => {
      const t = tallyOf(g);
      const at = (mean) => mean === null ? '' : ` (mean generation ${mean.toFixed(1)})`;
      return `${t.runs} ${t.runs === 1 ? 'run' : 'runs'} of ${nameOf(g.values)}: ` +
             `${t.fixed} fixed${at(t.fixedMean)}, ${t.lost} lost${at(t.lostMean)}, ` +
             `${t.segregating} still segregating at the limit` +
             `${t.extinct > 0 ? `, ${t.extinct} died out` : ''}.`;
    };
    const showTally = () => {
      const groups = groupsOf();
      summary.textContent = groups.length === 0 ? 'No run has ended yet.'
        : groups.map(sentenceOf).join(' ') + (groups.length > 6 ? ' The picture shows the first six groups.' : '');
      const body = table.tBodies[0];
      body.replaceChildren(...groups.map((g) => {
        const t = tallyOf(g);
        const row = document.createElement('tr');
        const head = document.createElement('th');
        head.scope = 'row';
        head.textContent = nameOf(g.values);
        row.append(head);
        for (const v of [t.runs, t.fixed, t.fixedMean === null ? '' : t.fixedMean.toFixed(1), t.lost,
          t.lostMean === null ? '' : t.lostMean.toFixed(1), t.segregating]) {
          const cell = document.createElement('td');
          cell.textContent = String(v);
          row.append(cell);
        }
        return row;
      }));
      table.hidden = groups.length === 0;
      for (const id of ['runs-save-picture', 'runs-save-data', 'runs-clear']) $(id).disabled = runs.length === 0;
    };

    // ---- the saves

    const csv = () => {
      let text = 'run,q,N,W0,W1,W2,F,generation,f(B)\r\n';
      runs.forEach((r, i) => {
        const head = `${i + 1},${page.decimal(r.q)},${r.N},${page.decimal(r.W0)},${page.decimal(r.W1)},` +
                     `${page.decimal(r.W2)},${page.decimal(r.F)}`;
        r.values.forEach((v, g) => { text += `${head},${g + 1},${page.decimal(v)}\r\n`; });
      });
      return text;
    };
    const savePicture = async () => {
      if (runs.length === 0) return;
      if (drawnCount !== runs.length) await draw();
      page.download(page.fileName(accepted ? accepted.seed : '', 'runs.png'), png, 'image/png');
    };
    const saveData = () => {
      if (runs.length > 0) page.download(page.fileName(accepted ? accepted.seed : '', 'runs.csv'), csv(), 'text/csv');
    };
    const clear = () => {
      runs = [];
      png = null;
      drawnCount = -1;
      picture.removeAttribute('src');
      showTally();
      document.body.dataset.runs = 0;
    };

    const show = (shown) => {
      view.hidden = !shown;
      runsButton.setAttribute('aria-expanded', String(shown));
      if (shown) {
        fitPicture();
        if (runs.length > 0 && drawnCount !== runs.length) draw();
      }
      page.fit();
    };

    // ---- the repeats

    const progress = (force) => {
      const now = performance.now();
      if (!force && now - progressShown < progressEvery) return;
      progressShown = now;
      const width = 30, done = Math.min(batch.k, batch.seeds);
      const filled = Math.round(width * Math.max(0, done - 1) / batch.k);
      const bar = '#'.repeat(filled) + '.'.repeat(width - filled);
      page.show(`\r\x1b[2K\x1b[36mRepeating this run: run ${Math.max(1, done)} of ${batch.k} [${bar}]` +
                `${batch.stop ? ' stopping at the end of this run' : ''}\x1b[0m`);
    };
    const endBatch = () => {
      const b = batch;
      batch = null;
      segments.push({ repeat: b.k });
      segments.push({ lines: [] });
      document.body.dataset.repeating = '';
      delete document.body.dataset.repeating;
      stopButton.hidden = true;
      repeatButton.disabled = false;
      page.show('\r\x1b[2K');
      page.show(screenTail);  // the program's last screen
      screenTail = '';
      page.say(`${b.seeds} ${b.seeds === 1 ? 'run' : 'runs'} repeated${b.stop && b.seeds < b.k ? ', stopped' : ''}.`);
      document.body.dataset.batches = Number(document.body.dataset.batches || 0) + 1;
      showTally();
      show(true);
      draw();
      continueLink();
    };
    // The line the batch types at this wait, or null when the batch is over.
    const batchLine = () => {
      const prompt = promptOf(page.prompt());
      if (batch.phase === 'toSeed') {
        if (prompt !== 'seed') return prompt === 'menu' || prompt === 'data' ? '1' : '';
        batch.phase = 'repeat';
      }
      if (prompt === 'seed') {
        if (batch.stop || batch.seeds >= batch.k) return null;
        batch.seeds += 1;
        progress(batch.seeds === 1);
        return batch.seed;
      }
      if (prompt === 'data') return batch.line;
      return '';  // the first question of the run, the wait after its message, the plot
    };
    const atWait = () => {
      if (batch) {
        if (batch.scheduled) return;  // woken again (a window change) before the line went
        const line = batchLine();
        if (line === null) { endBatch(); return; }
        batch.scheduled = true;
        inNextTask(() => {
          if (!batch) return;
          batch.scheduled = false;
          page.type(line);
        });
        return;
      }
      continueLink();
    };
    const repeat = (k) => {
      if (batch || !page.running()) return;
      if (!accepted) {
        page.say('There is no run to repeat yet: type a seed line and a data line first.');
        return;
      }
      k = Math.max(1, Math.min(mostRepeats, Math.floor(Number(k)) || 0));
      batch = { k, seeds: 0, stop: false, phase: 'toSeed', seed: accepted.seed,
                line: `2${accepted.line.slice(1)}`, started: performance.now() };
      screenTail = '';
      document.body.dataset.repeating = 'yes';
      stopButton.hidden = false;
      repeatButton.disabled = true;
      page.clearLine();
      page.show('\r\n'.repeat(page.rows()));  // the screen so far into the scrollback
      progressShown = 0;
      progress(true);
      if (page.waiting()) atWait();
    };
    const stop = () => {
      if (!batch) return;
      batch.stop = true;
      document.body.dataset.stopAsked = String(performance.now());
      progress(true);
    };

    // ---- links: #lines=...&repeat=k, and more lines and repeats after

    const continueLink = () => {
      if (batch || linkRest.length === 0 || !page.waiting() || page.preparing()) return;
      const next = linkRest.shift();
      if (next.repeat) repeat(next.repeat);
      else { page.prepare(next.lines); page.typeNextPrepared(); }
    };
    const encodeLines = (lines) => window.varnixTyping.linkOf('', lines).slice(1);  // lines=...

    // ---- wiring

    repeatCount.min = 1;
    repeatCount.max = mostRepeats;
    repeatButton.addEventListener('click', (e) => { repeat(repeatCount.value); if (e.detail > 0) page.focus(); });
    repeatCount.addEventListener('keydown', (e) => { if (e.key === 'Enter') repeat(repeatCount.value); });
    stopButton.addEventListener('click', (e) => {
      stop();
      // How long the click waited for the page, for the record.
      document.body.dataset.stopDelay = (performance.now() - e.timeStamp).toFixed(1);
    });
    runsButton.addEventListener('click', () => show(view.hidden));
    $('runs-save-picture').addEventListener('click', savePicture);
    $('runs-save-data').addEventListener('click', saveData);
    $('runs-clear').addEventListener('click', clear);
    window.addEventListener('resize', () => { if (!view.hidden) fitPicture(); });
    showTally();

    return {
      // From the host object: a run that ended.
      takeRun(run) {
        runs.push({ ...run, values: Array.from(run.values) });
        document.body.dataset.runs = runs.length;
        if (!batch) showTally();
        if (!view.hidden && (!batch || performance.now() - lastDrawn > redrawEvery)) draw();
        if (batch && batch.seeds >= batch.k) progress(true);
      },
      // A line typed, with the program's text before it.
      typed(text, before) {
        const prompt = promptOf(before);
        if (prompt === 'seed') lastSeed = text;
        if (prompt === 'data') pending = { seed: lastSeed.trim(), line: text };
        if (!batch) segments[segments.length - 1].lines.push(text);
      },
      // The program's text, as the transcript keeps it.
      output(text) {
        if (!pending) return;
        const seen = recent + text;
        recent = seen.slice(-40);  // enough for the words cut between two writes
        if (/Initial conditions:/.test(seen)) { accepted = pending; pending = null; recent = ''; }
        else if (/illegal input|random number seed/i.test(seen)) { pending = null; recent = ''; }
      },
      // While a batch runs the terminal shows its progress, not the program's
      // output: the terminal's questions still reach it (and it answers), the
      // rest is kept for the program's last screen.
      hides: () => batch !== null,
      hold(bytes) {
        const text = new TextDecoder('latin1').decode(bytes);
        const questions = text.match(/\x1b\[(\?25\$p|14t|\?2;1;0S|c)|\x1b_Gi=31[^\x1b]*\x1b\\/g);
        if (questions) page.show(questions.join(''));
        screenTail += text;
        const clearAt = screenTail.lastIndexOf('\x1b[2J');
        if (clearAt >= 0) screenTail = `\x1b[0m\x1b[H${screenTail.slice(clearAt)}`;
        if (screenTail.length > 200000) {
          const rows = screenTail.split('\r\n');
          screenTail = rows.slice(-screenTailRows).join('\r\n');
        }
      },
      holdEcho(text) { screenTail += text; },
      atWait,
      restarted() {
        batch = null;
        segments = [{ lines: [] }];
        accepted = pending = null;
        stopButton.hidden = true;
        repeatButton.disabled = false;
      },
      // The link of the session: the lines typed, and where the runs view is
      // shown the repeats in place of the lines they typed.
      link(base, typedLines) {
        if (view.hidden || !segments.some((s) => s.repeat)) return `${base}#${encodeLines(typedLines)}`;
        const parts = segments.filter((s) => s.repeat || s.lines.length > 0)
          .map((s) => (s.repeat ? `repeat=${s.repeat}` : encodeLines(s.lines)));
        return `${base}#${parts.join('&')}`;
      },
      // The first lines of a link for page.js to type; the rest is ours.
      firstOfLink(hash) {
        const parts = hash.replace(/^#/, '').split('&');
        linkRest = [];
        for (const part of parts.slice(1)) {
          const r = part.match(/^repeat=(\d+)$/);
          if (r) linkRest.push({ repeat: Math.max(1, Math.min(mostRepeats, Number(r[1]))) });
          const l = part.startsWith('lines=') ? window.varnixTyping.readLink(`#${part}`) : null;
          if (l && l.message) { linkRest = []; break; }
          if (l) linkRest.push({ lines: l.lines });
        }
        return `#${parts[0]}`;
      },
      // For the tests and the console: window.varnixPage.runs.
      api: {
        runs: () => runs.map((r) => ({ ...r, values: r.values.slice() })),
        picture: async () => { if (drawnCount !== runs.length) await draw(); return png; },
        csv,
        tally: () => groupsOf().map(tallyOf),
        repeat,
        stop,
        show,
        batching: () => batch !== null,
      },
    };
  }

  return { attach };
})();
