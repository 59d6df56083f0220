// Loads the program's WebAssembly from the page itself. The build leaves it there gzipped and in
// base64 (web/PackWasm.py), in a script element of a type no browser runs, so that no JavaScript
// parser and no data: URL has to carry it: the page decodes it natively, and the browser inflates and
// compiles it as one stream. Runs inside the program's script, before the program starts.
Module["instantiateWasm"] = function(imports, receiveInstance) {
  var element = document.getElementById("program-wasm");
  var text = element.textContent.trim();
  element.textContent = "";  // the text is needed once
  var bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  }
  var response = new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip")),
                              { headers: { "Content-Type": "application/wasm" } });
  var ready = WebAssembly.instantiateStreaming
      ? WebAssembly.instantiateStreaming(response, imports)
      : response.arrayBuffer().then(function(code) { return WebAssembly.instantiate(code, imports); });
  ready.then(function(result) { receiveInstance(result.instance, result.module); });
  return {};  // the exports come through receiveInstance
};
