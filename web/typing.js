// What the page types into the program, and how: the characters that may
// reach the terminal and the program's line, the lines of a link, the link
// of some lines, the seed of a seed line as the program reads it, and the
// fixed-column lines of a run prepared in the page's form. Plain functions,
// without the page: window.varnixTyping.
(() => {
  'use strict';

  // Only printable characters: nothing of U+0000 to U+001F (C0, ESC among
  // them) or of U+007F to U+009F (DEL and C1, which a terminal reads as CSI,
  // OSC, DCS and ST).
  const controls = /[\u0000-\u001f\u007f-\u009f]/g;
  const printable = (text) => text.replace(controls, '');

  // The lines of a text: CR LF, CR or LF ends a line, as the program reads
  // them; a final line end adds no empty line, and an empty text has none.
  const linesOf = (text) => {
    if (text === '') return [];
    const lines = text.split(/\r\n|\r|\n/);
    if (/[\r\n]$/.test(text)) lines.pop();
    return lines;
  };

  const counted = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

  // The part of a link after "#": "lines=" and the text of the lines,
  // percent-encoded. Gives null for a link without such a part, else the
  // lines, with `message` where it types nothing and says why.
  const readLink = (hash) => {
    const part = hash.replace(/^#/, '');
    if (part === '') return null;
    if (!part.startsWith('lines=')) {
      const key = printable(part.split('=')[0]).slice(0, 40);
      return { lines: [], message: `The link's part "#${key}" is not one this page knows ("#lines=" types lines); nothing was typed.` };
    }
    let text;
    try {
      text = decodeURIComponent(part.slice('lines='.length));
    } catch {
      return { lines: [], message: 'The link\'s lines are not percent-encoded text; nothing was typed.' };
    }
    const lines = linesOf(text);
    if (lines.length === 0) return { lines, message: 'The link has no lines to type; nothing was typed.' };
    return { lines };
  };

  // The link that types `lines`: each percent-encoded, %0A between them, and
  // one more after an empty last line, which a final line end would not give.
  const linkOf = (page, lines) => `${page.split('#')[0]}#lines=${lines.map(encodeURIComponent).join('%0A')}` +
    (lines.length > 0 && lines[lines.length - 1] === '' ? '%0A' : '');

  // An integer field of `width` columns from `at`, as the program reads it:
  // blanks and tabs dropped, a comma taken and ending the field; decimal
  // digits with a sign, or the radix form r#digits. NaN where it fails.
  const integerField = (line, at, width) => {
    let text = '';
    let end = at;
    while (end < line.length && end < at + width) {
      const ch = line[end++];
      if (ch === ',') break;
      if (ch !== ' ' && ch !== '\t') text += ch;
    }
    let value = NaN;
    const decimal = text.match(/^([+-]?)(\d*)$/);
    const radix = text.match(/^([+-]?)(\d*)#([0-9a-z]+)$/i);
    if (decimal) value = decimal[2] === '' ? 0 : Number(decimal[2]);
    else if (radix) {
      const base = radix[2] === '' ? 16 : Number(radix[2]);
      const digits = radix[3].toLowerCase();
      if (base >= 2 && base <= 36 && [...digits].every((d) => parseInt(d, 36) < base)) value = parseInt(digits, base);
    }
    const sign = (decimal || radix) && (decimal || radix)[1] === '-' ? -1 : 1;
    return { value: sign * value, end };
  };

  // The seed line's seven digits as the program reads them (entry mode 0 or
  // 1, seed 0 to 999999), such as "0290196"; '' for any other line.
  const seedDigits = (line) => {
    const mode = integerField(line, 0, 1);
    const seed = integerField(line, mode.end, 6);
    if (!(mode.value === 0 || mode.value === 1) || !(seed.value >= 0 && seed.value <= 999999)) return '';
    return `${mode.value}${String(seed.value).padStart(6, '0')}`;
  };

  // A decimal number typed in the form, with a point or a decimal comma and
  // at most four decimals, as a whole number of ten-thousandths.
  const tenThousandths = (text) => {
    const m = text.trim().replace(',', '.').match(/^([+-]?)(\d*)(?:\.(\d*))?$/);
    if (!m || (m[2] + (m[3] || '')) === '') return { error: 'is not a number' };
    if ((m[3] || '').length > 4) return { error: 'has more than four decimals' };
    const units = Number(m[2] || '0') * 10000 + Number((m[3] || '').padEnd(4, '0'));
    return { units: m[1] === '-' ? -units : units };
  };
  const wholeNumber = (text) => {
    const m = text.trim().match(/^([+-]?)(\d+)$/);
    if (!m) return { error: 'is not a whole number' };
    return { value: (m[1] === '-' ? -1 : 1) * Number(m[2]) };
  };
  // Ten-thousandths in a field of `width` columns with four implied
  // decimals: with its point where that fits, else without it; null where
  // not even that fits.
  const fixedText = (units, width) => {
    const sign = units < 0 ? '-' : '';
    const magnitude = Math.abs(units);
    const whole = Math.floor(magnitude / 10000);
    const decimals = String(magnitude % 10000).padStart(4, '0');
    const withPoint = `${sign}${whole === 0 ? '' : whole}.${decimals}`;
    if (withPoint.length <= width) return withPoint.padStart(width, ' ');
    const implied = `${sign}${magnitude}`;
    return implied.length <= width ? implied.padStart(width, ' ') : null;
  };

  // The two lines of a run from the form's fields (texts as typed): the
  // seed line and the data line in their columns, and what is wrong, field
  // by field. A value that does not fit its columns, or that no run could
  // mean, gives no lines; one that the program rejects is written all the
  // same, with the number of the condition it gives (the highest shown is
  // the one the program names; 8, a largest fitness of 0, only without
  // another). Under run options 1 to 3 a fresh program takes q and N from
  // the line, fitness 1, 1, 1 and F 0: the fitness and F columns are left
  // empty.
  const prepareRun = (form) => {
    const problems = [];
    let blocked = false;
    const problem = (field, text, condition = 0) => {
      problems.push({ field, text, condition });
      if (condition === 0) blocked = true;
    };
    const option = Number(form.option);
    const counts = form.mode === 'counts';

    let seedLine = '';
    const seed = wholeNumber(form.seed);
    if (seed.error) problem('seed', `The seed ${seed.error}.`);
    else if (seed.value < 1 || seed.value > 999999) problem('seed', 'The seed is 1 to 999999 (a seed of 0 makes every draw 0).');
    else seedLine = `${counts ? 1 : 0}${String(seed.value).padStart(6, '0')}`;

    const number = (field, name, width) => {
      const n = tenThousandths(form[field]);
      if (n.error) { problem(field, `${name} ${n.error}.`); return null; }
      const text = fixedText(n.units, width);
      if (text === null) { problem(field, `${name} does not fit its ${width} columns.`); return null; }
      return { units: n.units, text };
    };

    let first = '';  // the run option and the columns before the fitness
    if (!counts) {
      const q = number('q', 'q', 5);
      if (q && q.units <= 0) problem('q', 'q is more than 0.', 2);
      if (q && q.units >= 10000) problem('q', 'q is less than 1.', 3);
      const n = wholeNumber(form.N);
      let N = '';
      if (n.error) problem('N', `N ${n.error}.`);
      else if (n.value === 9999) problem('N', 'N of 9999 is read as 10000: N is 10 to 9998, or 10000.');
      else if (n.value > 10000) problem('N', 'N is at most 10000.');
      else if (n.value < -999) problem('N', 'N does not fit its 4 columns.');
      else {
        if (n.value < 10) problem('N', 'N is at least 10.', 5);
        N = n.value === 10000 ? '9999' : n.value < 0 ? String(n.value).padStart(4, ' ') : String(n.value).padStart(4, '0');
      }
      if (q && N) first = `${option}${q.text.replace(/^ /, '0')} ${N}`;
    } else {
      const names = { AA: 'The count of AA', AB: 'The count of AB', BB: 'The count of BB' };
      const c = ['AA', 'AB', 'BB'].map((field) => {
        const n = wholeNumber(form[field]);
        if (n.error) { problem(field, `${names[field]} ${n.error}.`); return null; }
        if (n.value < 0) { problem(field, `${names[field]} is 0 or more.`); return null; }
        if (n.value > 99999) { problem(field, `${names[field]} does not fit its 5 columns.`); return null; }
        return n.value;
      });
      if (c.every((v) => v !== null)) {
        const total = c[0] + c[1] + c[2];
        if (total > 10000) problem('AA AB BB', `The counts add up to ${total}, more than 10000.`, 1);
        if (total > 0 && 2 * c[2] + c[1] === 0) problem('AA', 'All are AA: q is 0, and must be more than 0.', 2);
        if (total > 0 && c[2] === total) problem('BB', 'All are BB: q is 1, and must be less than 1.', 3);
        if (total < 10) problem('AA AB BB', `The counts add up to ${total}, fewer than 10.`, 5);
        first = `${option}${c.map((v) => String(v).padStart(4, '0').padStart(5, ' ')).join('')}`;
      }
    }

    let rest = '';
    if (option === 0) {
      const w = [number('W0', 'W0', 7), number('W1', 'W1', 7), number('W2', 'W2', 7)];
      const F = number('F', 'F', 7);
      if (w.every(Boolean)) {
        const negatives = w.filter((v) => v.units < 0).length;
        if (negatives % 2 === 1 && w.every((v) => v.units !== 0)) {
          problem('W0 W1 W2', 'The product of W0, W1 and W2 is less than 0.', 4);
        }
        if (Math.max(...w.map((v) => v.units)) === 0) problem('W0 W1 W2', 'The largest fitness is 0: one at least is more than 0.', 8);
      }
      if (F && (F.units < 0 || F.units > 10000)) problem('F', 'F is 0 to 1.', 7);
      if (w.every(Boolean) && F) rest = [...w, F].map((v) => v.text).join('');
    }

    // The condition the program names: the highest of 1 to 7, else 8.
    const numbers = problems.map((p) => p.condition).filter((n) => n > 0);
    const low = numbers.filter((n) => n < 8);
    const condition = low.length > 0 ? Math.max(...low) : numbers.length > 0 ? 8 : 0;
    const lines = blocked ? [] : [seedLine, `${first}${rest}`.trimEnd()];
    return { lines, problems: problems.filter((p) => p.condition !== 8 || condition === 8), condition };
  };

  window.varnixTyping = { printable, linesOf, readLink, linkOf, seedDigits, prepareRun, counted };
})();
