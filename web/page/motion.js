// Motion: the pace of the program's pauses, and the control that stops and restarts the atom.
    }
  };

  // Pauses keep the program's pace on average: browsers fire timers late (and clamp a timer set from
  // a timer's task to 4 ms at least), which would stretch the element screen's 4 ms frames by a tenth
  // or more. So the time pauses overran is owed, and paid back by shortening the pauses that follow
  // at once (a pause never goes below nothing; a debt beyond kMaxOwedMs, after a stall, is dropped).
  // The program resumes from a message task rather than the timer's, so its next timer is not clamped.
  var kFollowsMs = 50;  // a pause starting later than this after the last one owes nothing
  var kMaxOwedMs = 100;
  var owed = 0, lastDeadline = -Infinity, lastEnd = -Infinity;
  var resume = null;
  var hop = new MessageChannel();
  hop.port1.onmessage = function() {
    var done = resume;
    resume = null;
    lastEnd = performance.now();
    if (done) done();
  };

  Module["tpSleep"] = function(milliseconds) {
    status.pauses++;
    return new Promise(function(resolve) {
      if (holdsPause(resolve)) return;  // the motion is stopped: the program waits, at no cost
      var now = performance.now();
      owed = now - lastEnd <= kFollowsMs ? Math.min(owed + Math.max(lastEnd - lastDeadline, 0), kMaxOwedMs) : 0;
      var paid = Math.min(owed, milliseconds);
      owed -= paid;
      lastDeadline = now + milliseconds - paid;
      resume = resolve;
      var wait = lastDeadline - now;
      if (wait >= 1) {
        // Whole milliseconds: browsers drop the fraction, and the timer would fire early.
        setTimeout(function() { hop.port2.postMessage(0); }, Math.ceil(wait));
      } else {
        hop.port2.postMessage(0);
      }
    });
  };

  // --- Motion: a control stops and restarts the atom model ---------------------------------------
  // A stopped program waits in its pause and costs nothing; the frame it showed stays. A click, a
  // key or the way back lets it run one frame more, in which it reads the input and acts on it.
  // Under prefers-reduced-motion every element screen opens stopped.
  var motion = document.getElementById("miscare");
  var stillMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
  var stopped = false;
  var heldPause = null;  // resumes the program's pause that is being held
  var steps = 0;         // pauses to let through before holding again
  status.stopped = false;

  function holdsPause(resolve) {
    if (!stopped) return false;
    if (steps > 0) {
      --steps;
      return false;
    }
    heldPause = resolve;
    status.held = true;
    return true;
  }

  function releasePause() {
    var resume = heldPause;
    heldPause = null;
    status.held = false;
    if (!resume) return;
    // The time held is no debt of the pauses that follow.
    owed = 0;
    lastDeadline = lastEnd = performance.now();
    resume();
  }

  // Input while stopped: the held pause ends, and so does the next, for a button sampled at a
  // frame's start is acted on at its end.
  function stepMotion() {
    if (!heldPause) return;
    steps = 1;
    releasePause();
  }

  function setStopped(value) {
    stopped = value;
    status.stopped = value;
    motion.textContent = value ? "Pornește mișcarea" : "Oprește mișcarea";
    if (!value) releasePause();
  }

  motion.addEventListener("click", function() { setStopped(!stopped); });
