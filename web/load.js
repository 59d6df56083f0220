// Starts compiling the program's WebAssembly while the browser still reads the program's script. The
// build leaves the wasm in the page gzipped and in base64 (web/PackWasm.py), in a script element of a
// type no browser runs, so that no JavaScript parser and no data: URL has to carry it: it is decoded
// natively here, and the browser inflates and compiles it as one stream, off the main thread. The
// program's script (emscripten's Module, which takes this object) then only instantiates it.
// Inlined into the page just before the program's script.
var Module = (function() {
  "use strict";
  var element = document.getElementById("program-wasm");
  var text = element.textContent.trim();
  element.textContent = "";  // needed once
  var bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  var inflated = new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip")),
                              { headers: { "Content-Type": "application/wasm" } });
  var compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(inflated)
      : inflated.arrayBuffer().then(function(code) { return WebAssembly.compile(code); });
  return {
    "instantiateWasm": function(imports, receiveInstance) {
      compiled.then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) {
          receiveInstance(instance, module);
        });
      });
      return {};  // the exports come through receiveInstance
    }
  };
})();
