#!/usr/bin/python3
"""What Orca spoke, from its debug log (the SPEECH OUTPUT lines), for end-to-end tests.

speech.py LOG                       prints every utterance, one a line, in the order spoken
speech.py --size LOG                prints the log's size now: a mark for --from
speech.py --from N LOG              only what was spoken after the mark N
speech.py --times LOG               each utterance after the time Orca logged it (HH:MM:SS.ffffff)
                                    and a tab (also with --wait)
speech.py --wait REGEX [--timeout S] [--from N] LOG
                                    waits until an utterance matches REGEX (Python syntax,
                                    searched in it); prints the utterances up to that one and
                                    exits 0, or prints them on stderr and exits 1 after S
                                    seconds (10 by default)
speech.py --wait-all R1 --wait-all R2 ... [--timeout S] [--from N] LOG
                                    waits until utterances match R1, R2, ... in that order
"""
import argparse
import re
import sys
import time

# The utterance in quotes, then what Orca may add: the voice's settings (in braces, or a list of
# them in brackets), or the voice's name.
SPOKEN = re.compile(r"(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*)'(?:\s*\{.*\}|\s*\[.*\]|\s+voice=\S+)?\s*$")


def utterances(path, start, times=False):
    with open(path, "rb") as log:
        log.seek(start)
        text = log.read().decode("utf-8", "replace")
    said = []
    for line in text.splitlines():
        found = SPOKEN.search(line)
        if found:
            said.append(found.group(1) + "\t" + found.group(2) if times else found.group(2))
    return said


def matched_in_order(said, patterns):
    """How many of the patterns are matched, in order, and the index of the last utterance used."""
    done = 0
    last = -1
    for i, utterance in enumerate(said):
        if done < len(patterns) and patterns[done].search(utterance):
            done += 1
            last = i
    return done, last


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("log")
    parser.add_argument("--size", action="store_true")
    parser.add_argument("--times", action="store_true")
    parser.add_argument("--from", dest="start", type=int, default=0)
    parser.add_argument("--wait", action="append", default=[])
    parser.add_argument("--wait-all", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=10.0)
    options = parser.parse_args()
    if options.size:
        with open(options.log, "rb") as log:
            log.seek(0, 2)
            print(log.tell())
        return 0
    patterns = [re.compile(p) for p in options.wait + options.wait_all]
    if not patterns:
        for utterance in utterances(options.log, options.start, options.times):
            print(utterance)
        return 0
    deadline = time.monotonic() + options.timeout
    while True:
        said = utterances(options.log, options.start, options.times)
        done, last = matched_in_order(said, patterns)
        if done == len(patterns):
            print("\n".join(said[:last + 1]))
            return 0
        if time.monotonic() > deadline:
            print("\n".join(said), file=sys.stderr)
            return 1
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
