// Makes the one file of the page: node build.mjs PROGRAM_JS OUTPUT_HTML
// The program (emscripten's JavaScript, its WebAssembly beside it under the
// same name with .wasm), xterm.js, its image addon, their styles and the
// page's own scripts are put into page.html, so that the page needs nothing
// from anywhere else and works opened from disk.
//
// A marker @@NAME@@ in the page stands for one part:
//   XTERM_CSS, XTERM_JS, IMAGE_ADDON_JS  the terminal, its addon, their style
//   PROGRAM_WASM  a script that starts compiling the program's WebAssembly
//                 at once, first in the page, so that the engine compiles it
//                 in the background while it reads and starts the rest
//   PROGRAM_JS    the program's JavaScript, which instantiates that module
//   TYPING_JS, RUNS_JS, PAGE_JS, PAGE_CSS  typing.js, runs.js, page.js and
//                 page.css
//   name.js, name.css  any other file of this folder: a new script of the
//                 page is its file here and <script>@@name.js@@</script>
//                 in page.html, in the order it is to run
// The scripts are minified; every part is written in ASCII alone (escapes
// for the rest), which the browsers read faster than other text.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { minify } from 'terser';

const here = dirname(fileURLToPath(import.meta.url));
const read = (...path) => readFileSync(join(here, ...path), 'utf8');
const modules = (...path) => read('node_modules', '@xterm', ...path);

// A script in ASCII, its comments dropped. `squeeze`: compressed and its
// local names shortened too (xterm.js and its addon come minified already).
// `startUp`: nearly every function of it runs as the page starts (those of
// xterm.js, its addon, the program's JavaScript and page.js): the comment
// first in the script has Chromium compile them all as it reads the script,
// rather than each again when first called; a script most of which waits
// for the user (runs.js) is better compiled a function at a time.
// `before`: a comment to keep before its code.
const script = async (text, { squeeze = true, startUp = false, before = '' } = {}) => {
  const { code } = await minify(text, {
    compress: squeeze, mangle: squeeze, ecma: 2020,
    format: { ascii_only: true, comments: false, inline_script: true },
  });
  // A script's text inside <script>: "</script" would end the element early.
  return (startUp ? '//# allFunctionsCalledOnLoad\n' : '') + before + code.replace(/<\/(script)/gi, '<\\/$1');
};
// A style sheet in ASCII: other characters as CSS escapes of six digits.
const style = (text) => text.replace(/[^\x00-\x7f]/gu,
  (c) => `\\${c.codePointAt(0).toString(16).padStart(6, '0')}`);
// The licence of an inlined package, as a comment before its code.
const licence = (name) => `/*\n${name}\n${modules(name, 'LICENSE').replace(/\*\//g, '* /')}*/\n`;
const terminalScript = (name, file) => script(modules(name, 'lib', file), { squeeze: false, startUp: true, before: licence(name) });

// The WebAssembly as base64 in the script, decoded by the engine's own
// decoder where it has one; the compiled module's promise is varnixWasm,
// which the program's start (wasm_start.js) instantiates.
const wasmScript = (bytes) => `var varnixWasm=function(t){var b,s,i;if(Uint8Array.fromBase64)b=Uint8Array.fromBase64(t);` +
  `else{s=atob(t);b=new Uint8Array(s.length);for(i=0;i<s.length;++i)b[i]=s.charCodeAt(i)}` +
  `return WebAssembly.compile(b)}("${bytes.toString('base64')}");`;

const wasmBeside = (programFile) => readFileSync(programFile.replace(/\.js$/, '.wasm'));

// The parts a page may name; each made only when its page names it.
const partMakers = (programFile) => ({
  XTERM_CSS: () => style(modules('xterm', 'css', 'xterm.css')),
  XTERM_JS: () => terminalScript('xterm', 'xterm.js'),
  IMAGE_ADDON_JS: () => terminalScript('addon-image', 'addon-image.js'),
  PROGRAM_WASM: () => wasmScript(wasmBeside(programFile)),
  PROGRAM_JS: () => script(readFileSync(programFile, 'utf8'), { startUp: true }),
  TYPING_JS: () => script(read('typing.js')),
  RUNS_JS: () => script(read('runs.js')),
  PAGE_JS: () => script(read('page.js'), { startUp: true }),
  PAGE_CSS: () => style(read('page.css')),
});
const ownFile = (name) => {
  if (/^[a-z][a-z0-9_-]*\.js$/.test(name)) return () => script(read(name));
  if (/^[a-z][a-z0-9_-]*\.css$/.test(name)) return () => style(read(name));
  return null;
};

// The page from its template's text: each marker replaced by its part, the
// template's own characters outside ASCII as character references.
export const makePage = async (template, programFile) => {
  const makers = partMakers(programFile);
  const names = [...new Set([...template.matchAll(/@@([A-Za-z0-9_.-]+)@@/g)].map((m) => m[1]))];
  const parts = {};
  for (const name of names) {
    const make = makers[name] || ownFile(name);
    if (!make) throw new Error(`the page names an unknown part @@${name}@@`);
    parts[name] = await make();
  }
  return template
    .replace(/[^\x00-\x7f]/gu, (c) => `&#x${c.codePointAt(0).toString(16)};`)
    .replace(/@@([A-Za-z0-9_.-]+)@@/g, (marker, name) => parts[name]);
};

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [programFile, outputFile] = process.argv.slice(2);
  if (!programFile || !outputFile) {
    console.error('usage: node build.mjs PROGRAM_JS OUTPUT_HTML');
    process.exit(2);
  }
  writeFileSync(outputFile, await makePage(read('page.html'), programFile));
}
