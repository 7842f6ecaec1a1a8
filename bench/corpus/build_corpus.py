#!/usr/bin/env python3
"""Builds the import corpus: real pieces in ABC (abc2midi) or LilyPond
(lilypond), each written out twice from its source notation:

  NAME.mid         the file a user would have (NAME.kar for a karaoke file): grace notes, trills, rolls
                   and turns played out (abc2midi; lilypond with articulate.ly)
  NAME.truth.json  the written melody: its notes (onset, pitch, length in
                   quarters from the start), metre, key, tempo, pickup and
                   MIDI channel, from the same source with the ornaments left
                   out, so every written note is at its written time

    bench/corpus/build_corpus.py SRC_DIR OUT_DIR

SRC_DIR holds the sources and manifest.json, a list of pieces:
  {"name": "...", "source": "file.abc", "tune": 3,     (ABC: the X: number)
   "melody": 0,          (which track with notes carries the melody; 0 first)
   "key": "A minor",     (tonic and mode as written; null for a modal tune)
   "pickup": "1/2",      (quarters before the first bar line; default 0)
   "kar": {"lyrics": "VerOne", "title": "...", "tracks": ["Melody", "Piano"]}}
                         (LilyPond: written as NAME.kar, a karaoke file whose
                         syllables are text events after the karaoke header,
                         as karaoke players write them; lyrics names the
                         \lyricmode block they come from, tracks names the
                         tracks with notes)
The metre and the tempo are read from the written MIDI file."""
import json
import os
import re
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smf  # noqa: E402

TONICS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6,
          "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11, "Cb": 11}

# Decorations that stand for played-out ornaments; they are left out of the truth.
ABC_ORNAMENTS = re.compile(r"!(trill|roll|turn|turnx|invertedturn|mordent|lowermordent|"
                           r"uppermordent|pralltriller|shortphrase)!|[~T]")

LY_TRUTH_PRELUDE = "\n".join(
    "%s = #(define-music-function (m) (ly:music?) (make-music 'SequentialMusic))" % name
    for name in ("grace", "acciaccatura", "appoggiatura", "slashedGrace")) + "\n"


def abc_tune(text, number):
    tunes = re.split(r"\n(?=X:)", "\n" + text)
    for tune in tunes:
        m = re.match(r"\s*X:\s*(\d+)", tune)
        if m and int(m.group(1)) == number:
            return tune.strip() + "\n"
    raise ValueError("no tune X:%d" % number)


def abc_without_ornaments(tune):
    out = []
    for line in tune.splitlines():
        header = re.match(r"^[A-Za-z]:", line) or line.startswith("%")
        out.append(line if header else ABC_ORNAMENTS.sub("", line))
    return "\n".join(out) + "\n"


def run(args, cwd=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def render_abc(tune, out_mid, grace):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "tune.abc")
        open(path, "w", encoding="utf-8").write(tune)
        args = ["abc2midi", path, "-o", out_mid, "-silent"]
        if not grace:
            args.append("-NGRA")
        run(args)


def render_ly(source, out_mid, truth):
    with tempfile.TemporaryDirectory() as tmp:
        text = open(source, encoding="utf-8").read()
        if truth:
            text = LY_TRUTH_PRELUDE + text + "\n\\score { \\unfoldRepeats \\music \\midi { \\tempoMark } }\n"
        else:
            text += ("\n\\include \"articulate.ly\"\n"
                     "\\score { \\articulate << \\unfoldRepeats \\music >> \\midi { \\tempoMark } }\n")
        path = os.path.join(tmp, "piece.ly")
        open(path, "w", encoding="utf-8").write(text)
        run(["lilypond", "-s", "-dmidi-extension=mid", "-o", os.path.join(tmp, "out"), path])
        os.replace(os.path.join(tmp, "out.mid"), out_mid)


def ly_syllables(source, name):
    """The syllables of a \\lyricmode block, line by line, each with whether a
    hyphen joins it to the syllable before."""
    start = source.index(name + " =")
    body = source[source.index("{", start) + 1:]
    depth, end = 1, 0
    for end, c in enumerate(body):
        depth += {"{": 1, "}": -1}.get(c, 0)
        if depth == 0:
            break
    lines = []
    for line in body[:end].splitlines():
        tokens, syllables, hyphen, skip = line.split(), [], False, False
        if line.strip().startswith("\\override"):
            continue
        for token in tokens:
            if skip:
                skip = False
                continue
            if token.startswith("\\skip"):
                skip = token == "\\skip"  # "\\skip 4"; "\\skip4" is one token
                continue
            if token == "--":
                hyphen = True
                continue
            text = re.sub(r"\d+\.*$", "", token)
            if text:
                syllables.append((text.replace("_", " "), hyphen))
            hyphen = False
        if syllables:
            lines.append(syllables)
    return lines


def write_kar(user_mid, out_kar, source, kar):
    """The file as karaoke players write it: a "Soft Karaoke" header track, the
    syllables as text events of a "Words" track ("\\" starts a page, "/" a
    line, a space a word), the tracks with notes named."""
    division, tracks = smf.read_events(user_mid)
    tracks = [[e for e in t if e[1][:2] != b"\xff\x05"] for t in tracks]
    tracks = [t for t in tracks if any(not raw.startswith(b"\xff\x2f") for _, raw in t)]
    voiced = [t for t in tracks if any(raw[0] & 0xF0 == 0x90 for _, raw in t)]
    # One syllable on each note of the melody, as the words are sung.
    onsets = sorted({tick for tick, raw in voiced[0] if raw[0] & 0xF0 == 0x90 and raw[2] > 0})
    lines = ly_syllables(source, kar["lyrics"])
    flat = [(i, k, s, h) for i, line in enumerate(lines) for k, (s, h) in enumerate(line)]
    if len(flat) != len(onsets):
        raise ValueError("%d syllables in the source, %d melody notes" % (len(flat), len(onsets)))
    words = [(0, smf.meta(3, b"Words")), (0, smf.meta(1, b"@LENGL")),
             (0, smf.meta(1, b"@T" + kar["title"].encode()))]
    for tick, (line, k, text, hyphen) in zip(onsets, flat):
        mark = ("\\" if line == 0 else "/") if k == 0 else ("" if hyphen else " ")
        words.append((tick, smf.meta(1, (mark + text).encode("latin-1"))))
    header = [(0, smf.meta(3, b"Soft Karaoke")), (0, smf.meta(1, b"@KMIDI KARAOKE FILE")),
              (0, smf.meta(1, b"@V0100"))]
    for track, name in zip(voiced, kar.get("tracks", [])):
        track.insert(0, (0, smf.meta(3, name.encode())))
    smf.write_smf(out_kar, division, [tracks[0], header, words] + tracks[1:])


def melody_notes(track):
    """One line: the top note of notes that start together."""
    line = []
    for start, pitch, length, channel in track.notes:
        if line and abs(line[-1][0] - start) < 1e-6:
            if pitch > line[-1][1]:
                line[-1] = [start, pitch, length]
            continue
        line.append([start, pitch, length])
    return line


def key_of(text):
    if not text:
        return None
    tonic, mode = text.split()
    return {"tonic": TONICS[tonic], "mode": mode}


def build(src, out, piece):
    name = piece["name"]
    source = os.path.join(src, piece["source"])
    user_mid = os.path.join(out, name + ".mid")
    with tempfile.TemporaryDirectory() as tmp:
        truth_mid = os.path.join(tmp, "truth.mid")
        if source.endswith(".abc"):
            tune = abc_tune(open(source, encoding="utf-8", errors="replace").read(), piece["tune"])
            render_abc(tune, user_mid, grace=True)
            render_abc(abc_without_ornaments(tune), truth_mid, grace=False)
        else:
            render_ly(source, user_mid, truth=False)
            render_ly(source, truth_mid, truth=True)
            if "kar" in piece:
                write_kar(user_mid, os.path.join(out, name + ".kar"),
                          open(source, encoding="utf-8").read(), piece["kar"])
                os.remove(user_mid)
        midi = smf.MidiFile(truth_mid)
    voiced = [t for t in midi.tracks if t.notes]
    track = voiced[piece.get("melody", 0)]
    numerator, denominator = (midi.time_signatures[0][1:] if midi.time_signatures else (4, 4))
    tempo = round(60e6 / midi.tempos[0][1], 2) if midi.tempos else 120
    truth = {
        "name": name,
        "notes": melody_notes(track),
        "metre": [numerator, denominator],
        "key": key_of(piece.get("key")),
        "tempo": tempo,
        "pickup": float(Fraction(piece.get("pickup", "0"))),
        "channel": min(track.channels),
        "voices": len(voiced),
    }
    json.dump(truth, open(os.path.join(out, name + ".truth.json"), "w"), indent=0)
    return truth


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    pieces = json.load(open(os.path.join(src, "manifest.json")))
    for piece in pieces:
        try:
            truth = build(src, out, piece)
            print("%-36s %3d notes, %d voice(s), %d/%d, channel %d" % (
                piece["name"], len(truth["notes"]), truth["voices"], truth["metre"][0],
                truth["metre"][1], truth["channel"] + 1))
        except (subprocess.CalledProcessError, ValueError, IndexError) as error:
            print("%-36s failed: %s" % (piece["name"], error))


if __name__ == "__main__":
    main()
