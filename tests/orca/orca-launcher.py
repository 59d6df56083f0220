#!/usr/bin/python3
"""Starts Debian's Orca (/usr/bin/orca, with the arguments given) as one of several on the machine.

Orca refuses to start, or with --replace kills, any other process of the user named "orca": on a
machine where several test sessions run at once (each in its own X and session bus) that would end
another test's screen reader. This runs Orca's own launcher with that check taken out and under
another process name, so that neither this Orca nor the others see each other.
"""
import runpy
import sys

launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
main = launcher["main"]
main.__globals__["otherOrcas"] = lambda: []
# The debug log line by line: a test reads it while Orca runs, and Orca's own file buffers 8 KB, so
# an utterance could wait there until much later output pushed it out.
main.__globals__["open"] = lambda path, mode="r", *args, **kwargs: (
    open(path, mode, 1, *args[1:], **kwargs) if "w" in mode and not args else open(path, mode, *args, **kwargs))
main.__globals__["setProcessName"] = lambda name: launcher["setProcessName"]("orca-under-test")
sys.argv[0] = "orca"
sys.exit(main())
