// The page's side of the browser backend (display/window_web.cpp), what its parts share: the page's
// size, its canvas, whether the program runs, and the status the tests and the measurement read.
// The build joins web/page/*.js, in the order web/CMakeLists.txt names them, into one function
// that runs inside the program's script before the program starts. Plain ES5-style loops only: the
// build's JS optimiser mishandles destructuring.
  var W = 640, H = 480;
  var canvas = document.getElementById("ecran");
  var context = canvas.getContext("2d", { alpha: false });
  var running = false;

  // What the tests and the measurement read.
  var status = { frames: 0, firstPicture: 0, pauses: 0, ended: false };
  window.tabelulPeriodic = status;
