#!/usr/bin/env python3
"""Writes golden_plans.json: trial plans computed here, apart from the page's own planner code.

The generator uses exact integer arithmetic modulo 2**32; floats only where the plan itself uses
them (the [0, 1) draw, durations, grid coordinates).
"""
import json
from decimal import ROUND_HALF_UP, Decimal
import math
from pathlib import Path

M = 0xFFFFFFFF


def mulberry32(seed):
    state = seed & M

    def draw():
        nonlocal state
        state = (state + 0x6D2B79F5) & M
        t = state
        t = ((t ^ (t >> 15)) * (t | 1)) & M
        t = (t ^ ((t + ((t ^ (t >> 7)) * (t | 61))) & M)) & M
        return ((t ^ (t >> 14)) & M) / 4294967296

    return draw


def locations(layout):
    if layout["kind"] == "peripheral":
        return [{"xDeg": -e if s == "left" else e, "yDeg": 0, "eccentricityDeg": e, "side": s}
                for e in layout["eccentricitiesDeg"] for s in layout["sides"]]
    if layout["kind"] == "central":
        return [{"xDeg": 0, "yDeg": 0, "eccentricityDeg": 0, "side": "centre"}]
    out = []
    for e in layout["eccentricitiesDeg"]:
        for a in layout["anglesDeg"]:
            x = e * math.cos(a * math.pi / 180)
            side = "left" if x < -1e-9 else "right" if x > 1e-9 else "centre"
            out.append({"xDeg": x, "yDeg": -e * math.sin(a * math.pi / 180), "eccentricityDeg": e,
                        "angleDeg": a, "side": side})
    return out


def plan(d, seed):
    rnd = mulberry32(seed)
    rint = lambda n: math.floor(rnd() * n)
    layout, trials, timing = d["layout"], d["trials"], d["timing"]

    def shuffle(xs):
        for i in range(len(xs) - 1, 0, -1):
            j = rint(i + 1)
            xs[i], xs[j] = xs[j], xs[i]
        return xs

    locs = locations(layout)
    if layout["kind"] == "grid":
        n = len(layout["eccentricitiesDeg"]) * len(layout["anglesDeg"]) * layout["repetitionsPerPoint"]
        seq = shuffle([l for l in locs for _ in range(layout["repetitionsPerPoint"])])
    else:
        n = trials["count"]
        if trials["balanced"]:
            seq = [l for l in locs for _ in range(n // len(locs))]
            while len(seq) < n:
                seq.append(locs[rint(len(locs))])
            shuffle(seq)
        else:
            seq = [locs[rint(len(locs))] for _ in range(n)]
    # The rate as written in the definition, so a tie such as 90 × 0.35 stays a tie.
    exact = Decimal(n) * Decimal(repr(trials["catchRate"]))
    catches = int(exact.quantize(Decimal(1), rounding=ROUND_HALF_UP))
    measured = list(seq)
    for _ in range(catches):
        measured.insert(rint(len(measured) + 1), None)
    practice = [seq[rint(len(seq))] for _ in range(trials["practiceCount"])]
    entries = []
    for i, stim in enumerate(practice + measured):
        fixation = timing["fixationMinMs"] + rnd() * (timing["fixationMaxMs"] - timing["fixationMinMs"])
        iti = timing["itiMinMs"] + rnd() * (timing["itiMaxMs"] - timing["itiMinMs"])
        entries.append({"index": i, "isPractice": i < len(practice), "isCatch": stim is None,
                        "stim": stim, "fixationMs": fixation, "itiMs": iti})
    return entries


STANDARD = {"fixationMinMs": 1000, "fixationMaxMs": 3000, "itiMinMs": 500, "itiMaxMs": 1000}
FIELD = {"fixationMinMs": 800, "fixationMaxMs": 2200, "itiMinMs": 400, "itiMaxMs": 800}
CASES = {
    "Standard Peripheral RT": {
        "layout": {"kind": "peripheral", "eccentricitiesDeg": [10, 20, 30, 40], "sides": ["left", "right"]},
        "trials": {"count": 40, "catchRate": 0.1, "balanced": True, "practiceCount": 3}, "timing": STANDARD},
    "Standard Central RT": {
        "layout": {"kind": "central"},
        "trials": {"count": 30, "catchRate": 0.1, "balanced": True, "practiceCount": 3}, "timing": STANDARD},
    "Standard Visual Field": {
        "layout": {"kind": "grid", "eccentricitiesDeg": [10, 20],
                   "anglesDeg": [0, 45, 90, 135, 180, 225, 270, 315], "repetitionsPerPoint": 3},
        "trials": {"count": 48, "catchRate": 0.1, "balanced": True, "practiceCount": 4}, "timing": FIELD},
    "Standard Choice RT": {
        "layout": {"kind": "peripheral", "eccentricitiesDeg": [10, 20], "sides": ["left", "right"]},
        "trials": {"count": 40, "catchRate": 0.1, "balanced": True, "practiceCount": 4}, "timing": STANDARD},
}
CASES["top-up picks"] = {**CASES["Standard Peripheral RT"],
                         "trials": {"count": 30, "catchRate": 0.2, "balanced": True, "practiceCount": 2}}
CASES["independent picks"] = {**CASES["Standard Choice RT"],
                              "trials": {"count": 12, "catchRate": 0.25, "balanced": False, "practiceCount": 1}}
SEEDS = [1, 2147483646]

if __name__ == "__main__":
    def first_draws(seed):
        draw = mulberry32(seed)
        return [draw() for _ in range(5)]

    golden = {
        "draws": {str(seed): first_draws(seed) for seed in [0, 1, 42, 2**32 - 1]},
        "plans": {f"{name}/{seed}": plan(d, seed) for name, d in CASES.items() for seed in SEEDS},
    }
    out = Path(__file__).with_name("golden_plans.json")
    out.write_text(json.dumps(golden, separators=(",", ":")) + "\n")
