// Starts compiling the program's WebAssembly as soon as the page is read, and runs the program's
// script once the first picture is shown. The build leaves the wasm in the page gzipped and in base64
// (web/PackWasm.py), in a script element of a type no browser runs, so that no JavaScript parser and
// no data: URL has to carry it: it is decoded natively here, and the browser inflates and compiles it
// as one stream. The inflate and the stream's reading run on this thread (about 20 ms in chromium,
// after the first picture), a slice of the packed bytes in each task, so that none of them holds the
// page long (a tap is answered between two); a worker doing them cost more than it saved
// (docs/performance.md).
// The program's script (emscripten's Module, which takes this object) lies in the page as text too:
// run while the page is read, its compiling and start held the page's first frame back; it runs in a
// task after the frame that shows the first picture (or after kStartMs where no frame comes, as in a
// hidden tab), and then only instantiates the wasm.
// Inlined into the page after both.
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
  // Each slice waits for a task of its own: a message to ourselves, which browsers do not slow down
  // as they do timers set from timers.
  var kSlice = 16384;
  var offset = 0;
  var nextTask = new MessageChannel();
  var resume = null;
  nextTask.port1.onmessage = function() {
    var go = resume;
    resume = null;
    go();
  };
  var packed = new ReadableStream({
    pull: function(controller) {
      return new Promise(function(resolve) {
        resume = resolve;
        nextTask.port2.postMessage(null);
      }).then(function() {
        controller.enqueue(bytes.subarray(offset, offset + kSlice));
        offset += kSlice;
        if (offset >= bytes.length) {
          controller.close();
          nextTask.port1.close();
          bytes = null;
        }
      });
    }
  });
  var inflated = new Response(packed.pipeThrough(new DecompressionStream("gzip")),
                              { headers: { "Content-Type": "application/wasm" } });
  var compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(inflated)
      : inflated.arrayBuffer().then(function(code) { return WebAssembly.compile(code); });
  var kStartMs = 100;
  var started = false;
  function start() {
    if (started) return;
    started = true;
    setTimeout(function() {
      var script = document.getElementById("program-js");
      var program = script.textContent;
      script.textContent = "";  // needed once
      (0, eval)(program);  // as a script of the page: its declarations are the page's globals
    }, 0);
  }
  requestAnimationFrame(start);
  setTimeout(start, kStartMs);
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
