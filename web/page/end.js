// The start and the end: the program opening its window, the control that ends it, and the page
// that follows its end.
  // Ends the program on purpose: the entry a request to close the window adds.
  document.getElementById("inchide").addEventListener("click", function() {
    if (running) addEntry(E + 107);
  });

  Module["tpOpen"] = function() {
    running = true;
    if (status.frames) askFine();
  };

  Module["tpClose"] = function() {
    running = false;
    status.ended = true;
    // The keys down now (the one that ended the program among them) must not press the restart
    // button: not by their auto-repeat, nor by their release.
    heldAtEnd = {};
    for (var code in held) heldAtEnd[code] = true;
    document.body.classList.add("ended");
    document.getElementById("din-nou").focus();
  };

  document.getElementById("din-nou").addEventListener("click", function() { location.reload(); });
