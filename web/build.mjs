// Makes the one file of the page: node build.mjs PROGRAM_JS OUTPUT_HTML
// The program (emscripten's JavaScript with its WebAssembly inside),
// xterm.js, its image addon, their styles and the page's own script are put
// into page.html, so that the page needs nothing from anywhere else and
// works opened from disk.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [programFile, outputFile] = process.argv.slice(2);
if (!programFile || !outputFile) {
  console.error('usage: node build.mjs PROGRAM_JS OUTPUT_HTML');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const read = (...path) => readFileSync(join(here, ...path), 'utf8');
const modules = (...path) => read('node_modules', '@xterm', ...path);

// A script's text inside <script>: "</script" would end the element early.
const scriptText = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
// The licence of an inlined package, as a comment before its code.
const licence = (name) => `/*\n${name}\n${modules(name, 'LICENSE').replace(/\*\//g, '* /')}*/\n`;

const parts = {
  XTERM_CSS: modules('xterm', 'css', 'xterm.css'),
  PAGE_CSS: read('page.css'),
  XTERM_JS: licence('xterm') + scriptText(modules('xterm', 'lib', 'xterm.js')),
  IMAGE_ADDON_JS: licence('addon-image') + scriptText(modules('addon-image', 'lib', 'addon-image.js')),
  PROGRAM_JS: scriptText(readFileSync(programFile, 'utf8')),
  TYPING_JS: scriptText(read('typing.js')),
  RUNS_JS: scriptText(read('runs.js')),
  PAGE_JS: scriptText(read('page.js')),
};
const page = read('page.html').replace(/@@([A-Z_]+)@@/g, (marker, name) => {
  if (!(name in parts)) throw new Error(`page.html names an unknown part ${marker}`);
  return parts[name];
});
writeFileSync(outputFile, page);
