#!/usr/bin/env python3
"""Scores the MIDI import against the written melody of each piece of a
corpus (bench/corpus/build_corpus.py makes one): NAME.mid is imported with
`kotoriba-tool import` and compared with NAME.truth.json. With --musescore,
MuseScore 3's MIDI import of the same file is scored the same way, given the
part that is the melody; with --musicxml as well, the MusicXML file MuseScore
wrote is imported with `kotoriba-tool import` (the import choosing the part:
the voice is found when it is the part that holds the melody best).

    bench/corpus/import_accuracy.py CORPUS [--tool build/bin/kotoriba-tool]
                                    [--musescore [--musicxml]] [--channel] [--scores]
                                    [--details]

Rows: the melody voice found; the melody notes at their onset with their
pitch (an octave shift of the whole melody allowed), mean and worst; the note
lengths right (of the notes found); the metre (beats per measure), the key
(tonic and mode, pieces with a written key), the tempo (within 1 per minute)
and the bar lines (the first written bar line falls on one)."""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter

EPS = 1e-3
WRITTEN = "the written score, read by Kotoriba"
TONIC = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
         "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11, "Cb": 11}


def song_beats(numerator, denominator):
    """Quarter beats per song measure for a written metre (the import's mapping)."""
    eighths = numerator * 8 // denominator if 8 % denominator == 0 else None
    if eighths is None:
        return 4
    if eighths % 2 == 0:
        return eighths // 2 if 1 <= eighths // 2 <= 8 else 4
    return eighths if eighths <= 8 else 4


def song_notes(song):
    """The notes of a song as kotoriba-tool prints it: (start, pitch, length) in quarters."""
    events = []
    for index, cell in enumerate(song["cells"]):
        slots = cell[:3]
        offsets = (0, 0.25) if slots[2] == -3 else (0, 1 / 6, 1 / 3)
        for k, offset in enumerate(offsets):
            if slots[k] >= 0 or slots[k] == -1:
                events.append((index * 0.5 + offset, slots[k]))
    end = len(song["cells"]) * 0.5
    notes = []
    for i, (start, value) in enumerate(events):
        if value < 0:
            continue
        stop = events[i + 1][0] if i + 1 < len(events) else end
        notes.append((start, value, stop - start))
    return notes


def musescore_parts(path):
    """Each part of a MusicXML file as (notes, metre, key, tempo): voice 1, the
    top note of a chord, tied notes joined."""
    root = ET.parse(path).getroot()
    parts, metre, key, tempo = [], None, None, None
    for part in root.findall("part"):
        divisions, pos, notes, last = 1, 0.0, [], None
        measure_start = 0.0
        for measure in part.findall("measure"):
            pos = measure_start
            reach = pos
            for el in measure:
                if el.tag == "attributes":
                    if el.find("divisions") is not None:
                        divisions = float(el.find("divisions").text)
                    t = el.find("time")
                    if t is not None and metre is None:
                        metre = (int(t.find("beats").text), int(t.find("beat-type").text))
                    k = el.find("key")
                    if k is not None and key is None and k.find("fifths") is not None:
                        mode = k.find("mode").text if k.find("mode") is not None else "major"
                        key = (int(k.find("fifths").text), mode)
                elif el.tag == "sound" and el.get("tempo") and tempo is None:
                    tempo = float(el.get("tempo"))
                elif el.tag == "direction":
                    s = el.find("sound")
                    if s is not None and s.get("tempo") and tempo is None:
                        tempo = float(s.get("tempo"))
                elif el.tag in ("backup", "forward"):
                    d = float(el.find("duration").text) / divisions
                    pos += -d if el.tag == "backup" else d
                elif el.tag == "note":
                    if el.find("grace") is not None:
                        continue
                    d = float(el.find("duration").text) / divisions if el.find("duration") is not None else 0
                    chord = el.find("chord") is not None
                    start = last if chord else pos
                    if not chord:
                        last = pos
                        pos += d
                        reach = max(reach, pos)
                    voice = el.findtext("voice") or "1"
                    p = el.find("pitch")
                    if p is None or voice != "1":
                        continue
                    step = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}[p.findtext("step")]
                    pitch = (int(p.findtext("octave")) + 1) * 12 + step + int(float(p.findtext("alter") or 0))
                    tie_stop = any(t.get("type") == "stop" for t in el.findall("tie"))
                    if notes and abs(notes[-1][0] - start) < EPS:
                        if pitch > notes[-1][1]:
                            notes[-1] = (start, pitch, d)
                    elif tie_stop and notes and notes[-1][1] == pitch and abs(notes[-1][0] + notes[-1][2] - start) < EPS:
                        notes[-1] = (notes[-1][0], pitch, notes[-1][2] + d)
                    else:
                        notes.append((start, pitch, d))
            measure_start = reach
        parts.append(notes)
    return parts, metre, key, tempo


def match(truth, found):
    """Notes at their onset with their pitch and lengths right, after the best
    time offset and octave shift: (hits, lengths right, offset)."""
    if not truth or not found:
        return 0, 0, 0.0
    starts = {}
    for start, pitch, length in found:
        starts.setdefault(round(start * 48), []).append((pitch, length))
    offsets = Counter()
    for t in truth[:12]:
        for f in found[:24]:
            offsets[round((f[0] - t[0]) * 48)] += 1
    best = (0, 0, 0)
    for offset, _ in offsets.most_common(12):
        shifts = Counter()
        for start, pitch, _ in truth:
            for p, _ in starts.get(round(start * 48) + offset, []):
                if (p - pitch) % 12 == 0:
                    shifts[p - pitch] += 1
        shift = shifts.most_common(1)[0][0] if shifts else 0
        hits = lengths = 0
        for start, pitch, length in truth:
            here = [l for p, l in starts.get(round(start * 48) + offset, []) if p - pitch == shift]
            if here:
                hits += 1
                lengths += abs(here[0] - length) < EPS + 1 / 48
        if hits > best[0]:
            best = (hits, lengths, offset)
    return best[0], best[1], best[2] / 48


def bar_lines_right(truth, offset, measure_quarters):
    first = truth["pickup"] + offset
    return abs(first / measure_quarters - round(first / measure_quarters)) < EPS


def score_kotoriba(tool, mid, truth, channel):
    args = [tool, "import", mid]
    if channel:
        args += ["--channel", str(truth["channel"] + 1)]
    out = subprocess.run(args, capture_output=True, text=True)
    song = json.loads(out.stdout)
    notes = song_notes(song)
    hits, lengths, offset = match(truth["notes"], notes)
    key = song["keyName"].strip()
    minor = key.endswith("m")
    n, d = truth["metre"]
    return {
        "voice": song["melodyChannel"] == truth["channel"],
        "notes": hits / len(truth["notes"]),
        "lengths": lengths / len(truth["notes"]),
        "metre": song["beatsPerMeasure"] == song_beats(n, d),
        "key": (TONIC[key.rstrip("m")], "minor" if minor else "major"),
        "tempo": song["info"]["tempo"],
        "bars": bar_lines_right(truth, offset, song["beatsPerMeasure"]),
    }


def score_musescore(mid, truth, tmp):
    """MuseScore's import of mid, given the part; the MusicXML file it wrote
    and the part that holds the melody best (from 0) are kept in truth."""
    out = os.path.join(tmp, os.path.basename(mid) + ".musicxml")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["mscore3", "-o", out, mid], env=env, capture_output=True)
    parts, metre, key, tempo = musescore_parts(out)
    scored = [match(truth["notes"], p) for p in parts] or [(0, 0, 0.0)]
    hits, lengths, offset = max(scored)
    truth["musicxml"] = (out, scored.index(max(scored)))
    n, d = metre or (4, 4)
    tonic = None
    if key:
        fifths, mode = key
        tonic = ((fifths * 7) % 12 + (9 if mode == "minor" else 0)) % 12
    return {
        "voice": True,  # given the part
        "notes": hits / len(truth["notes"]),
        "lengths": lengths / len(truth["notes"]),
        "metre": (n, d) == tuple(truth["metre"]),
        "key": (tonic, key[1] if key else "major"),
        "tempo": tempo or 120,
        "bars": bar_lines_right(truth, offset, 4.0 * n / d),
    }


def score_kotoriba_musicxml(tool, truth):
    """Kotoriba's import of the MusicXML file MuseScore wrote, choosing the part."""
    path, melody_part = truth["musicxml"]
    song = json.loads(subprocess.run([tool, "import", path], capture_output=True, text=True).stdout)
    hits, lengths, offset = match(truth["notes"], song_notes(song))
    key = song["keyName"].strip()
    return {
        "voice": song["part"] - 1 == melody_part,
        "notes": hits / len(truth["notes"]),
        "lengths": lengths / len(truth["notes"]),
        "metre": song["beatsPerMeasure"] == song_beats(*truth["metre"]),
        "key": (TONIC[key.rstrip("m")], "minor" if key.endswith("m") else "major"),
        "tempo": song["info"]["tempo"],
        "bars": bar_lines_right(truth, offset, song["beatsPerMeasure"]),
    }


def summary(results, truths):
    rows = {}
    n = len(results)
    rows["melody voice found"] = "%d/%d" % (sum(r["voice"] for r in results), n)
    notes = [r["notes"] for r in results]
    rows["notes at their onset with their pitch, mean / worst"] = "%.3f / %.3f" % (
        sum(notes) / n, min(notes))
    rows["note lengths right, mean"] = "%.3f" % (sum(r["lengths"] for r in results) / n)
    rows["metre"] = "%d/%d" % (sum(r["metre"] for r in results), n)
    keyed = [(r, t) for r, t in zip(results, truths) if t["key"]]
    rows["key (tonic and mode)"] = "%d/%d" % (sum(
        r["key"] == (t["key"]["tonic"], t["key"]["mode"]) for r, t in keyed), len(keyed))
    rows["tempo"] = "%d/%d" % (sum(abs(r["tempo"] - t["tempo"]) <= 1 for r, t in zip(results, truths)), n)
    rows["bar lines"] = "%d/%d" % (sum(r["bars"] for r in results), n)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("corpus")
    parser.add_argument("--tool", default="build/bin/kotoriba-tool")
    parser.add_argument("--musescore", action="store_true")
    parser.add_argument("--musicxml", action="store_true",
                        help="with --musescore: also import the MusicXML file MuseScore wrote")
    parser.add_argument("--channel", action="store_true", help="also import the written channel")
    parser.add_argument("--scores", action="store_true",
                        help="also import NAME.musicxml, the written score of a piece made from one")
    parser.add_argument("--details", action="store_true", help="one line per piece")
    args = parser.parse_args()
    truths, columns = [], {"Kotoriba": []}
    if args.channel:
        columns["told the channel"] = []
    if args.scores:
        columns[WRITTEN] = []
    if args.musescore:
        columns["MuseScore 3"] = []
        if args.musicxml:
            columns["MusicXML by MuseScore, read by Kotoriba"] = []
    with tempfile.TemporaryDirectory() as tmp:
        for path in sorted(glob.glob(os.path.join(args.corpus, "*.truth.json"))):
            truth = json.load(open(path))
            mid = path[: -len(".truth.json")] + ".mid"
            if not os.path.exists(mid):
                mid = mid[: -len(".mid")] + ".kar"
            truths.append(truth)
            columns["Kotoriba"].append(score_kotoriba(args.tool, mid, truth, False))
            if args.channel:
                columns["told the channel"].append(score_kotoriba(args.tool, mid, truth, True))
            score = path[: -len(".truth.json")] + ".musicxml"
            if args.scores and os.path.exists(score):
                # The part that holds the melody is the one the truth came from.
                truth["musicxml"] = (score, truth.get("part", 0))
                result = score_kotoriba_musicxml(args.tool, truth)
                result["truth"] = truth
                columns[WRITTEN].append(result)
            if args.musescore:
                columns["MuseScore 3"].append(score_musescore(mid, truth, tmp))
                if args.musicxml:
                    columns["MusicXML by MuseScore, read by Kotoriba"].append(
                        score_kotoriba_musicxml(args.tool, truth))
            if args.details:
                line = "  ".join("%s %.2f/%.2f%s%s%s%s" % (
                    name[:4], r[-1]["notes"], r[-1]["lengths"], "" if r[-1]["voice"] else " VOICE",
                    "" if r[-1]["bars"] else " BARS", "" if r[-1]["metre"] else " METRE",
                    "" if not truth["key"] or r[-1]["key"] == (truth["key"]["tonic"], truth["key"]["mode"]) else " KEY")
                    for name, r in columns.items() if name != WRITTEN or (r and r[-1]["truth"] is truth))
                print("%-36s %s" % (truth["name"], line), file=sys.stderr)
    table = {}
    for name, results in columns.items():
        # A column that scores some of the pieces has their truths with them.
        own = [r["truth"] for r in results] if name == WRITTEN else truths
        table[name] = summary(results, own)
    print("| %d pieces | %s |" % (len(truths), " | ".join(
        name if len(columns[name]) == len(truths) else "%s (%d)" % (name, len(columns[name]))
        for name in table)))
    print("|---|%s" % ("---|" * len(table)))
    for row in next(iter(table.values())):
        print("| %s | %s |" % (row, " | ".join(t[row] for t in table.values())))


if __name__ == "__main__":
    main()
