// Frames: the program's repaints on the page's canvas and, at the screen's own resolution, on the
// canvas over it.
  // --- Frames ------------------------------------------------------------------------------------
  // Each repaint puts the page (640 x 480) on its canvas, the reference that tools and tests read
  // pixels from and place clicks by, and, where the picture's box holds more device pixels than the
  // page, the picture drawn again at that size (the program replays the page's drawing calls) on the
  // canvas over it: text, lines and edges at the screen's resolution, never a blown-up page. The box's
  // size in device pixels is watched, so a resize, a zoom or a change of screen density redraws it.
  var fine = document.getElementById("ecran-fin");
  var fineContext = fine.getContext("2d", { alpha: false });
  var fineSize = [W, H];

  function useFineSize(width, height) {
    width = Math.max(W, Math.round(width));
    height = Math.max(H, Math.round(height));
    if (width === fineSize[0] && height === fineSize[1]) return;
    fineSize = [width, height];
    status.fineSize = fineSize;
    if (running && status.frames) Module["_tp_web_fine"](width, height);
  }
  // The first picture comes at the page's own size, as fast as it can; the picture in device pixels
  // follows at the next animation frame (the fonts at the new sizes cost a few tens of milliseconds),
  // its buffers made in a task of their own between the two (the program may have ended by then).
  function askFine() {
    if (running && (fineSize[0] !== W || fineSize[1] !== H)) Module["_tp_web_fine"](fineSize[0], fineSize[1]);
  }
  // Exact device pixels where the browser tells them (Chrome, Firefox) and they agree with the CSS
  // size times the ratio (an emulated ratio is not in them); otherwise that product.
  var watcher = new ResizeObserver(function(entries) {
    var entry = entries[entries.length - 1];
    var device = entry.devicePixelContentBoxSize;
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    if (device && device.length && Math.abs(device[0].inlineSize - box.width * ratio) <= 2 &&
        Math.abs(device[0].blockSize - box.height * ratio) <= 2) {
      useFineSize(device[0].inlineSize, device[0].blockSize);
    } else {
      cssSize();
    }
  });
  function cssSize() {
    var box = canvas.getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    useFineSize(box.width * ratio, box.height * ratio);
  }
  // The observer reports a change of the box's size in device pixels too, as a new density brings
  // it (the size section's own refit follows the density and zoom).
  try {
    watcher.observe(canvas, { box: "device-pixel-content-box" });
  } catch (notThere) {
    watcher.observe(canvas);
  }

  Module["tpFrame"] = function() {
    var pixels = Module["_tp_web_frame"]();
    if (!pixels) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, W * H * 4), W, H);
    context.putImageData(image, 0, 0);
    var finePixels = Module["_tp_web_fine_pixels"]();
    if (finePixels) {
      // The program's size, not the one asked: beyond its largest it draws less, and the browser
      // scales that.
      var width = Module["_tp_web_fine_width"](), height = Module["_tp_web_fine_height"]();
      if (fine.width !== width || fine.height !== height) {
        fine.width = width;
        fine.height = height;
      }
      fineContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, finePixels, width * height * 4),
                                             width, height), 0, 0);
    }
    fine.hidden = !finePixels;
    status.frames++;
    if (status.frames === 1) {
      if (!status.firstPicture) status.firstPicture = performance.now();
      setTimeout(showWaiting, 0);
      setTimeout(askFine, 0);
