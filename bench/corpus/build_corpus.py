#!/usr/bin/env python3
"""Builds the import corpus: real pieces in ABC (abc2midi), LilyPond
(lilypond), Humdrum **kern (kern.py to MusicXML, then MuseScore 3) or a
notation program's score (MusicXML, .mscx or .mscz, through MuseScore 3),
each written out twice from its source notation:

  NAME.mid         the file a user would have (NAME.kar for a karaoke file): grace notes, trills, rolls
                   and turns played out (abc2midi; lilypond with articulate.ly)
  NAME.musicxml    for a score, the score itself (the written parts)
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
The metre and the tempo are read from the written MIDI file. For a score
(kern, MusicXML, MuseScore), NAME.mid is MuseScore's export of every part
with its ornaments and graces played out, as a user's file is made, and the
truth is the written part (voice 1, the top note of a chord, tied notes
joined, graces left out); "melody" then counts the parts from the top,
"measures" keeps only the first N measures of a kern file."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kern  # noqa: E402
import smf  # noqa: E402
from import_accuracy import musescore_parts  # noqa: E402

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


ROLLED = 1 / 32  # quarters: the notes of a chord LilyPond plays spread (an arpeggio)


def melody_notes(track):
    """One line: the top note of notes that start together, a spread chord
    being one chord that starts with its first note."""
    line = []
    for start, pitch, length, channel in track.notes:
        if line and start - line[-1][0] < ROLLED:
            if pitch > line[-1][1]:
                line[-1] = [line[-1][0], pitch, start + length - line[-1][0]]
            continue
        line.append([start, pitch, length])
    return line


def key_of(text):
    if not text:
        return None
    tonic, mode = text.split()
    return {"tonic": TONICS[tonic], "mode": mode}


SCORES = (".krn", ".musicxml", ".xml", ".mxl", ".mscx", ".mscz")


def musescore(source, target):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["mscore3", "-o", target, source], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def first_bar_line(path):
    """Quarters before the first full measure of a MusicXML file (0 without a pickup)."""
    import xml.etree.ElementTree as ET
    root = ET.parse(path).getroot()
    part = root.find("part")
    measures = part.findall("measure")
    divisions, metre, length = 1, (4, 4), 0
    for el in measures[0]:
        if el.tag == "attributes":
            if el.find("divisions") is not None:
                divisions = float(el.findtext("divisions"))
            if el.find("time") is not None:
                metre = (int(el.findtext("time/beats")), int(el.findtext("time/beat-type")))
    pos = 0.0
    for el in measures[0]:
        if el.tag == "note" and el.find("chord") is None and el.find("grace") is None:
            pos += float(el.findtext("duration") or 0) / divisions
        elif el.tag in ("backup", "forward"):
            pos += (-1 if el.tag == "backup" else 1) * float(el.findtext("duration")) / divisions
        length = max(length, pos)
    full = 4.0 * metre[0] / metre[1]
    return length if 0 < length < full - 1e-6 else 0.0


def build_score(src, out, piece):
    """A score through MuseScore: the user's file and the written part."""
    name = piece["name"]
    source = os.path.join(src, piece["source"])
    with tempfile.TemporaryDirectory() as tmp:
        written = os.path.join(tmp, "score.musicxml")
        if source.endswith(".krn"):
            kern.write_musicxml(open(source, encoding="utf-8", errors="replace").read(), written,
                                measures=piece.get("measures"), title=piece.get("title"))
        else:
            musescore(source, written)
        user_mid = os.path.join(out, name + ".mid")
        musescore(written, user_mid)
        parts, metre, key, tempo = musescore_parts(written)
        pickup = first_bar_line(written)
        shutil.copyfile(written, os.path.join(out, name + ".musicxml"))
    midi = smf.MidiFile(user_mid)
    voiced = [t for t in midi.tracks if t.notes]
    melody = piece.get("melody", 0)
    truth = {
        "name": name,
        "notes": [list(n) for n in parts[melody]],
        "metre": list(metre or (4, 4)),
        "key": key_of(piece.get("key")),
        "tempo": tempo or 120,
        "pickup": float(Fraction(piece["pickup"])) if "pickup" in piece else pickup,
        "channel": min(voiced[melody].channels),
        "voices": len(voiced),
        "part": melody,
    }
    json.dump(truth, open(os.path.join(out, name + ".truth.json"), "w"), indent=0)
    return truth


def build(src, out, piece):
    name = piece["name"]
    source = os.path.join(src, piece["source"])
    if source.endswith(SCORES):
        return build_score(src, out, piece)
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
    # The tempo the melody starts in (abc2midi writes its default before a Q: in the body).
    first = track.notes[0][0] if track.notes else 0
    current = [t for t in midi.tempos if t[0] <= first + 1e-6] or midi.tempos[:1]
    tempo = round(60e6 / current[-1][1], 2) if current else 120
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
