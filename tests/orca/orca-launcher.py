#!/usr/bin/python3
"""Starts Debian's Orca (/usr/bin/orca, with the arguments given) as one of several on the machine.

Orca refuses to start, or with --replace kills, any other process of the user named "orca": on a
machine where several test sessions run at once (each in its own X and session bus) that would end
another test's screen reader. This runs Orca's own launcher with that check taken out and under
another process name, so that neither this Orca nor the others see each other. Its debug log is
written line by line, so that a test reads what Orca spoke as soon as it is spoken.
"""
import builtins
import runpy
import sys

launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
main = launcher["main"]
main.__globals__["otherOrcas"] = lambda: []
# Appended to, not truncated: an Orca started again in the same session goes on with the same log.
main.__globals__["open"] = lambda name, mode="r": builtins.open(name, mode.replace("w", "a"), buffering=1)
main.__globals__["setProcessName"] = lambda name: launcher["setProcessName"]("orca-under-test")
sys.argv[0] = "orca"
sys.exit(main())
