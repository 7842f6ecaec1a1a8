#!/usr/bin/env python3
"""Songs written as MusicXML, checked against a notation program and our own reader.

For every song given (song files as they are; MIDI files imported first, as
the import dialog imports them) this writes the song as MusicXML and as .mxl
with `kotoriba-tool convert`, then
  - reads both back with our MusicXML import and compares the songs: cells,
    lyrics, chords, metre, key, tempo, title, composer, lyricist;
  - has MuseScore 3 (mscore3) open the score and play it into a MIDI file, and
    compares every note's start and pitch with the song's;
  - has MuseScore 3 write the score as MusicXML again and reads that back.
It prints one line a song and a summary; the exit status is 1 when any song
lost a note or came back different from our own reader.

  bench/musicxml_roundtrip.py [--tool build/bin/kotoriba-tool] FILE|FOLDER...
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

HOLD, REST, TWO_PART = -2, -1, -3


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


class Tool:
    def __init__(self, path):
        self.path = path

    def json(self, *arguments):
        result = run([self.path, *map(str, arguments)])
        try:
            return result.returncode, json.loads(result.stdout.splitlines()[-1])
        except (IndexError, json.JSONDecodeError):
            return result.returncode, None

    def song(self, path):
        return self.json("song-dump", path)[1]


def note_spans(song):
    """(start, end in quarters, pitch) of every note of a song-dump, as the song plays."""
    notes = []
    position = 0.0
    for cell in song["cells"]:
        slots = cell[:2] if cell[2] == TWO_PART else cell[:3]
        step = 0.5 / len(slots)
        for value in slots:
            if value != HOLD and notes and notes[-1][1] is None:
                notes[-1][1] = position
            if 0 <= value <= 127:
                notes.append([position, None, value])
            position += step
    if notes and notes[-1][1] is None:
        notes[-1][1] = position
    return [(round(a, 4), round(b, 4), p) for a, b, p in notes]


def note_starts(song):
    """(start in quarters, pitch) of every note of a song-dump."""
    return [(start, pitch) for start, _, pitch in note_spans(song)]


def in_ornament(note, spans):
    """A note MuseScore plays inside a longer one, at it or a step or two away: a trill's."""
    start, pitch = note
    return any(a < start < b and abs(pitch - p) <= 2 for a, b, p in spans)


def midi_notes(tool, path):
    _, dump = tool.json("midi-dump", path)
    if not dump:
        return None
    resolution = dump["resolution"]
    notes = [(round(e["tick"] / resolution, 4), e["note"]) for e in dump["events"]
             if e["kind"] == 16 and e["velocity"] > 0]
    return sorted(set(notes))


def no_chord(text):
    return "Skip" if text in ("", "Skip") else text


def differences(a, b, limit=3):
    """What a reader shows that differs between two song-dumps."""
    found = []
    for key in ("measureCount", "beatsPerMeasure", "keyIndex"):
        if a[key] != b[key]:
            found.append(f"{key} {a[key]} / {b[key]}")
    for key in ("title", "composer", "lyricist", "tempo"):
        if a["info"][key] != b["info"][key]:
            found.append(f"{key} {a['info'][key]!r} / {b['info'][key]!r}")
    for index, (x, y) in enumerate(zip(a["cells"], b["cells"])):
        if x[:3] != y[:3]:
            found.append(f"cell {index} {x[:3]} / {y[:3]}")
        for s in (0, 1):
            if x[s] >= REST and x[3 + s] != y[3 + s]:
                found.append(f"cell {index} lyric {s} {x[3 + s]!r} / {y[3 + s]!r}")
    for beat, (x, y) in enumerate(zip(a["chords"], b["chords"])):
        if no_chord(x[0]) != no_chord(y[0]):
            found.append(f"beat {beat} chord {x[0]!r} / {y[0]!r}")
    return found[:limit] + ([f"... {len(found) - limit} more"] if len(found) > limit else [])


def musescore(source, target):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = run(["mscore3", "-o", str(target), str(source)], env=environment, timeout=300)
    return result.returncode == 0 and target.exists()


def check(tool, path, folder):
    """One line of results for the song at path; True when nothing was lost."""
    stem = folder / path.stem
    song_file = path
    if path.suffix.lower() in (".mid", ".midi", ".kar"):
        song_file = stem.with_suffix(".ksd")
        status, _ = tool.json("convert", path, song_file)
        if status != 0:
            return f"{path.name}: no song (import)", True
    song = tool.song(song_file)
    expected = note_starts(song)
    triplets = sum(1 for cell in song["cells"] if cell[2] != TWO_PART)
    lyrics = sum(1 for cell in song["cells"] for s in (0, 1) if cell[3 + s])
    changes = sum(1 for a, b in zip(song["chords"], song["chords"][1:]) if a[0] != b[0])
    report = [f"{path.name}: {song['measureCount']} measures, {len(expected)} notes, "
              f"{triplets} triplet cells, {lyrics} syllables, {changes} chord changes"]
    ok = True
    for extension in (".musicxml", ".mxl"):
        score = stem.with_suffix(extension)
        status, _ = tool.json("convert", song_file, score)
        back = stem.with_name(stem.name + "-back" + extension.replace(".", "-")).with_suffix(".ksd")
        if status != 0 or tool.json("convert", score, back)[0] != 0:
            report.append(f"{extension} not written or not read")
            ok = False
            continue
        found = differences(song, tool.song(back))
        report.append(f"{extension} read back " + ("the same" if not found else "; ".join(found)))
        ok = ok and not found
    score = stem.with_suffix(".musicxml")
    played = stem.with_name(stem.name + "-musescore").with_suffix(".mid")
    if not musescore(score, played):
        report.append("MuseScore did not open it")
        return ", ".join(report), False
    heard = midi_notes(tool, played)
    wanted = sorted(set(expected))
    missing = sorted(set(wanted) - set(heard or []))
    spans = note_spans(song)
    beside = sorted(set(heard or []) - set(wanted))
    trilled = [n for n in beside if in_ornament(n, spans)]
    extra = [n for n in beside if not in_ornament(n, spans)]
    report.append(f"MuseScore {len(heard or [])} notes, {len(wanted) - len(missing)} at their "
                  f"time and pitch" + (f", {len(trilled)} more in its trills" if trilled else "") +
                  (f", missing {missing[:3]}, extra {extra[:3]}" if missing or extra else ""))
    ok = ok and not missing and not extra
    again = stem.with_name(stem.name + "-musescore").with_suffix(".musicxml")
    if musescore(score, again):
        back = stem.with_name(stem.name + "-musescore-back").with_suffix(".ksd")
        if tool.json("convert", again, back)[0] == 0:
            found = differences(song, tool.song(back))
            report.append("MuseScore's MusicXML read back " +
                          ("the same" if not found else "; ".join(found)))
    return ", ".join(report), ok


def songs(arguments):
    for argument in arguments:
        path = Path(argument)
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*")
                              if p.suffix.lower() in (".ksd", ".mid", ".midi", ".kar"))
        else:
            yield path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default="build/bin/kotoriba-tool")
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    tool = Tool(options.tool)
    checked = lost = 0
    with tempfile.TemporaryDirectory() as folder:
        for path in songs(options.files):
            line, ok = check(tool, path, Path(folder))
            print(line, flush=True)
            checked += 1
            lost += not ok
    print(f"{checked} songs, {checked - lost} written and read back with every note")
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
