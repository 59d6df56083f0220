// Compiles the program's WebAssembly as soon as the page is read, and runs the program's script once
// the first picture is shown. The build leaves the wasm in the page gzipped and in base64
// (web/PackWasm.py), in a script element of a type no browser runs, so that no JavaScript parser and
// no data: URL has to carry it. Decoding, inflating and compiling it take tens of milliseconds of a
// phone's main thread (the browsers' DecompressionStream inflates on the thread that reads it), so a
// worker of its own does them and hands the compiled module back; where no worker can be made, the
// page's thread does the same. The program's script (emscripten's Module, which takes this object)
// lies in the page as text too: run while the page is read, its compiling and start held the page's
// first frame back; it runs in a task after the frame that shows the first picture (or after
// kStartMs where no frame comes, as in a hidden tab), and then only instantiates the wasm.
// Inlined into the page after both.
var Module = (function() {
  "use strict";
  var element = document.getElementById("program-wasm");

  // The packed wasm to a compiled module; self-contained, as the worker runs its source.
  function compile(packed) {
    var bytes;
    if (Uint8Array.fromBase64) {
      bytes = Uint8Array.fromBase64(packed);
    } else {
      var binary = atob(packed);
      bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    }
    // Inflated and compiled as one stream. A stream of its own, not a Blob's: WebKit's workers in a
    // page opened from disk cannot read a Blob ("NotReadableError").
    var packedStream = new ReadableStream({
      start: function(controller) {
        controller.enqueue(bytes);
        controller.close();
      }
    });
    var inflated = new Response(packedStream.pipeThrough(new DecompressionStream("gzip")),
                                { headers: { "Content-Type": "application/wasm" } });
    return WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(inflated)
        : inflated.arrayBuffer().then(function(code) { return WebAssembly.compile(code); });
  }

  // A worker made from the function's own source (a page opened from disk can fetch no other file).
  // It answers once, with the module or with why not, and is ended then. A worker that cannot start,
  // fails, or has not answered after kWorkerWaitMs leaves the work to the page's thread.
  var kWorkerWaitMs = 5000;
  function compileInWorker(packed) {
    return new Promise(function(resolve, reject) {
      var source = "onmessage = function(event) { (" + compile.toString() + ")(event.data).then(" +
                   "function(module) { postMessage(module); }, function(error) { postMessage(String(error)); }); };";
      var address = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
      var worker = null, waiting = 0;
      function end() {
        clearTimeout(waiting);
        if (worker) worker.terminate();
        URL.revokeObjectURL(address);
      }
      try {
        worker = new Worker(address);
      } catch (error) {
        end();
        reject(error);
        return;
      }
      waiting = setTimeout(function() {
        end();
        reject(new Error("the worker did not answer"));
      }, kWorkerWaitMs);
      worker.onmessage = function(event) {
        end();
        if (event.data instanceof WebAssembly.Module) resolve(event.data);
        else reject(new Error(String(event.data)));
      };
      worker.onerror = function(event) {
        event.preventDefault();  // no error on the page's console: the page's thread takes over
        end();
        reject(new Error("the worker failed"));
      };
      worker.postMessage(packed);
    });
  }

  // The text is held only until the module is there. Where it was compiled is told to the tests.
  function compileSoon(packed) {
    var status = window.tabelulPeriodic;
    return compileInWorker(packed).then(function(module) {
      status.compiledIn = "worker";
      return module;
    }, function() {
      status.compiledIn = "page";
      return compile(packed);
    });
  }
  var compiled = compileSoon(element.textContent.trim());
  element.textContent = "";  // needed once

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
