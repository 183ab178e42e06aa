// The program's start in the page: its WebAssembly is the module that the
// page began compiling as it opened (varnixWasm, the page's first script),
// instantiated here with the program's imports.
if (typeof varnixWasm !== 'undefined') {
  Module['instantiateWasm'] = (imports, receive) => {
    varnixWasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((reason) => abort(reason));
    return {};
  };
}
