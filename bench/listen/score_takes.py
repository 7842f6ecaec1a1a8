#!/usr/bin/env python3
"""Runs `kotoriba-tool listen` on every take that make_takes.py wrote and scores
its JSON against the truth: per condition, the share of the notes played whose
cents lie within 10 of the truth and whose onset lies within 40 ms, and whether
the wrong and the left-out notes were named. With --failures, every note that
missed, with what was heard.

usage: score_takes.py TOOL DIR [--failures] [--only PREFIX] [--json OUT]
"""

import argparse
import glob
import json
import os
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

CENTS, ONSET = 10.0, 40.0


def listen(tool, truth):
    args = [tool, "listen", truth["song"], truth["take"], "--tempo", str(truth["tempo"])]
    if truth["key"]:
        args += ["--key", str(truth["key"])]
    run = subprocess.run(args, capture_output=True)
    if run.returncode != 0:
        return None, run.stderr.decode(errors="replace")
    return json.loads(run.stdout), ""


def score(truth, heard):
    r = dict(notes=0, cents=0, onsets=0, heard=0, wrong_named=0, wrong=0, missed_named=0,
             missed=0, failures=[])
    notes = heard["notes"]
    if len(notes) != len(truth["notes"]):
        r["failures"].append(f"{len(notes)} notes judged, {len(truth['notes'])} in the score")
        return r
    for t, h in zip(truth["notes"], notes):
        if h["note"] != t["note"]:
            r["failures"].append(f"note {t['index']}: score note {h['note']} != {t['note']}")
        want = round(t["played"])
        if t["missing"]:
            r["missed"] += 1
            ok = h["heard"] is None
            r["missed_named"] += ok
            if not ok:
                r["failures"].append(f"note {t['index']} left out, heard {h['heard']} "
                                     f"{h['cents']} at {h['onsetMs']}")
            continue
        if t["wrong"]:
            r["wrong"] += 1
            ok = h["heard"] == want and h.get("verdict") == "wrong"
            r["wrong_named"] += ok
            if not ok:
                r["failures"].append(f"note {t['index']} played {want} for {t['note']}: heard "
                                     f"{h['heard']} {h['cents']} {h.get('verdict')}")
            continue
        r["notes"] += 1
        cents_true = (t["played"] - t["note"]) * 100
        got_pitch = h["heard"] == want
        c_ok = got_pitch and h["cents"] is not None and abs(h["cents"] - cents_true) <= CENTS
        o_ok = h["onsetMs"] is not None and abs(h["onsetMs"] - t["onsetMs"]) <= ONSET
        r["heard"] += got_pitch
        r["cents"] += c_ok
        r["onsets"] += o_ok
        if not (c_ok and o_ok):
            r["failures"].append(
                f"note {t['index']} ({t['note']} {cents_true:+.1f}c at {t['onsetMs']:.0f}): heard "
                f"{h['heard']} {h['cents']} at {h['onsetMs']} expected {h['expectedMs']}"
                f"{'' if c_ok else ' CENTS'}{'' if o_ok else ' ONSET'}")
    return r


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("dir")
    ap.add_argument("--failures", action="store_true")
    ap.add_argument("--only", default="")
    ap.add_argument("--json", default="")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    truths = []
    for path in sorted(glob.glob(os.path.join(args.dir, "*.truth.json"))):
        name = os.path.basename(path)[: -len(".truth.json")]
        if args.only and not any(name.startswith(o) for o in args.only.split(",")):
            continue
        with open(path) as f:
            truths.append((name, json.load(f)))
    with ThreadPoolExecutor(args.jobs) as pool:
        heard = list(pool.map(lambda nt: listen(args.tool, nt[1]), truths))
    by_cond = defaultdict(lambda: defaultdict(int))
    takes_passing = defaultdict(lambda: [0, 0])
    results = {}
    for (name, truth), (json_out, err) in zip(truths, heard):
        cond = truth["condition"]
        if json_out is None:
            print(f"{name}: listen failed: {err.strip()}")
            continue
        r = score(truth, json_out)
        results[name] = {k: v for k, v in r.items()}
        for k in ("notes", "cents", "onsets", "heard", "wrong", "wrong_named", "missed",
                  "missed_named"):
            by_cond[cond][k] += r[k]
        passing = (r["notes"] and r["cents"] >= 0.9 * r["notes"]
                   and r["onsets"] >= 0.9 * r["notes"] and r["wrong_named"] == r["wrong"]
                   and r["missed_named"] == r["missed"])
        takes_passing[cond][0] += bool(passing)
        takes_passing[cond][1] += 1
        if args.failures and r["failures"]:
            print(f"--- {name}: cents {r['cents']}/{r['notes']} onsets {r['onsets']}/{r['notes']}")
            for line in r["failures"]:
                print("   ", line)
    print(f"{'condition':20} {'takes ok':>9} {'cents<=10':>10} {'onset<=40':>10} "
          f"{'wrong':>6} {'missed':>6}")
    total = defaultdict(int)
    for cond, c in by_cond.items():
        n = c["notes"] or 1
        print(f"{cond:20} {takes_passing[cond][0]:>4}/{takes_passing[cond][1]:<4} "
              f"{100 * c['cents'] / n:9.1f}% {100 * c['onsets'] / n:9.1f}% "
              f"{c['wrong_named']:>3}/{c['wrong']:<2} {c['missed_named']:>3}/{c['missed']:<2}")
        for k, v in c.items():
            total[k] += v
    n = total["notes"] or 1
    print(f"{'all':20} {sum(v[0] for v in takes_passing.values()):>4}/"
          f"{sum(v[1] for v in takes_passing.values()):<4} {100 * total['cents'] / n:9.1f}% "
          f"{100 * total['onsets'] / n:9.1f}% {total['wrong_named']:>3}/{total['wrong']:<2} "
          f"{total['missed_named']:>3}/{total['missed']:<2}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
