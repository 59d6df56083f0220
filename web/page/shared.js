// The page's side of the browser backend (display/window_web.cpp), what its parts share: the page's
// size, its canvas and controls, whether the program runs, and the status the tests and the
// measurement read (status.firstPicture: the first picture on the canvas, the carried one or the
// program's; status.frames: the program's repaints).
// The build joins web/page/*.js in two functions, in the orders web/CMakeLists.txt names them, each
// beginning with this part: the page's first (layout and the first picture) in a script ahead of the
// program's wasm, the rest inside the program's script, before the program starts. Plain ES5-style
// loops only: the build's JS optimiser mishandles destructuring.
  var W = 640, H = 480;
  var canvas = document.getElementById("ecran");
  var context = canvas.getContext("2d", { alpha: false });
  var controls = document.getElementById("comenzi");
  var running = false;

  // What the tests and the measurement read.
  var status = window.tabelulPeriodic || { frames: 0, firstPicture: 0, pauses: 0, ended: false };
  window.tabelulPeriodic = status;
