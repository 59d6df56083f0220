// Size and layout: how large the picture is and where the help and the controls lie.
  // --- Size: the picture fills the limiting side of the window -----------------------------------
  // At a whole number of device pixels per page pixel where that fills at least kWholeFill of it, so
  // every pixel is an equal block; otherwise (phones, most laptops) as large as fits, drawn pixelated:
  // blocks of unequal size but sharp, which reads better than a blurred or a much smaller picture.
  // The help and the controls keep their own room, below the picture or, where that leaves the
  // picture larger (wide windows), beside it. The layout viewport's size, not innerWidth: a
  // pinch-zoom must not refit. Where the browser zooms the page (no touch screen first), the picture
  // is never narrower than 640 CSS px or the page's width: a zoom enlarges it, and a window too short
  // for it scrolls. The box's size is decided here (layOut), and only here.
  var kWholeFill = 0.9;
  var main = document.querySelector("main");
  var stage = document.getElementById("scena");
  var help = document.getElementById("ajutor");
  var touchFirst = window.matchMedia("(pointer: coarse)");
  function fit() {
    // A page taller than the window gets a scroll bar, which narrows it: then once more.
    for (var attempt = 0; attempt < 2; ++attempt) {
      var width = document.documentElement.clientWidth;
      layOut(width, document.documentElement.clientHeight);
      if (document.documentElement.clientWidth === width) break;
    }
    document.body.classList.add("sized");
  }
  function layOut(width, height) {
    var ratio = window.devicePixelRatio || 1;
    function scaleIn(roomWidth, roomHeight) {
      roomWidth = Math.max(roomWidth, 1);
      roomHeight = Math.max(roomHeight, 1);
      var whole = Math.floor(Math.min(roomWidth * ratio / W, roomHeight * ratio / H)) / ratio;
      var fill = Math.max(whole * W / width, whole * H / height);
      return whole > 0 && fill >= kWholeFill ? whole : Math.min(roomWidth / W, roomHeight / H);
    }
    // The help's height measured without the picture: a picture wider than the window (before a
    // resize) would widen the help's column and keep it on fewer lines.
    stage.style.width = stage.style.height = "0";
    main.classList.add("alaturi");
    var beside = scaleIn(width - help.offsetWidth, height);
    main.classList.remove("alaturi");
    var below = scaleIn(width, height - help.offsetHeight - controls.offsetHeight);
    var scale = Math.max(below, beside);
    if (!touchFirst.matches) scale = Math.max(scale, Math.min(1, width / W));
    // Down to a quarter of a CSS pixel: engines lay out in units of their own, and a picture a hair
    // taller than its room would make the page scroll.
    scale = Math.floor(H * scale * 4) / 4 / H;
    main.classList.toggle("alaturi", beside > below && beside >= scale);
    stage.style.width = (W * scale) + "px";
    stage.style.height = (H * scale) + "px";
    status.fittedTo = [width, height, ratio];
  }
  touchFirst.addEventListener("change", fit);
  window.addEventListener("resize", fit);
  // A window dragged to a screen of another density changes the ratio without a resize.
  function watchRatio() {
    var query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    query.addEventListener("change", function changed() {
      query.removeEventListener("change", changed);
      fit();
      watchRatio();
    });
  }
  watchRatio();
  fit();
