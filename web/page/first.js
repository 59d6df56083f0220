// The first picture: the table as the program opens with it, made by the build from the program
// itself (web/FirstTable.cpp, which says how the runs are written) and carried in the page, painted
// on the page's canvas as soon as the page is laid out, while the program's wasm is still read and
// compiled. The program's script runs only after the frame that shows it (web/load.js); its first
// frame paints the same picture over it.
  var carried = /* the first table */ null;
  (function paintCarried() {
    var alphabet = "";
    for (var code = 33; code <= 126; ++code) {
      var character = String.fromCharCode(code);
      if (character !== "\"" && character !== "<" && character !== "\\") alphabet += character;
    }
    var value = new Uint8Array(128);
    for (var k = 0; k < alphabet.length; ++k) value[alphabet.charCodeAt(k)] = k;
    var base = alphabet.length, count = carried.colours.length, shortest = Math.floor(base / count) - 1;
    var shortEnd = count * shortest, copy = shortEnd + count;  // the first long run's token, the copy's
    // Canvas pixels: bytes R, G, B, A in memory (little-endian words), as the program's repaints.
    // Signed words: opaque colours are then small integers, which V8's interpreter does not box.
    var words = carried.colours.map(function(rgb) {
      return 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
    });
    var pixels = new Int32Array(W * H), runs = carried.runs, at = 0;
    for (var i = 0; i < runs.length;) {
      var token = value[runs.charCodeAt(i++)], colour, length;
      if (token < shortEnd) {
        colour = Math.floor(token / shortest);
        length = token % shortest + 1;
      } else if (token < copy) {
        colour = token - shortEnd;
        length = shortest + 1 + value[runs.charCodeAt(i)] * base + value[runs.charCodeAt(i + 1)];
        i += 2;
      } else {  // the pixels of the row above, at most a row of them
        length = 1 + value[runs.charCodeAt(i)] * base + value[runs.charCodeAt(i + 1)];
        i += 2;
        pixels.copyWithin(at, at - W, at - W + length);
        at += length;
        continue;
      }
      pixels.fill(words[colour], at, at + length);
      at += length;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer), W, H), 0, 0);
    // Timed at the frame that shows it, as a page that paints a canvas from its first script is.
    requestAnimationFrame(function() {
      if (!status.firstPicture) status.firstPicture = performance.now();
    });
  })();
