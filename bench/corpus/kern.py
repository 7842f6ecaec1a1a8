"""Humdrum **kern to MusicXML for the corpus scripts: enough of the format
for folk songs, chorales, piano music and string quartets (spine splits and
merges, chords, ties, triplets, grace notes, trills, mordents and turns,
section expansion lists), written out with xml.etree so that MuseScore can
play it as a user's file.

    write_musicxml(kern_text, path, measures=None, title=None)

Kern spines run from the lowest staff on the left; parts are written from
the top. Spines of one keyboard instrument (*Ipiano, *Icemba, *Iorgan) make
one part with two staves."""
import math
import re
import xml.etree.ElementTree as ET
from fractions import Fraction

STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
KEYBOARDS = ("piano", "cemba", "organ", "clavi", "forte")
PROGRAMS = {"piano": 1, "cemba": 7, "organ": 20, "vox": 54, "soprn": 53, "alto": 53, "tenor": 53,
            "bass": 53, "cant": 53, "vioin": 41, "violn": 41, "viola": 42, "cello": 43, "flt": 74,
            "oboe": 69, "clars": 72, "fagot": 71, "tromp": 57, "trmbn": 58, "guitr": 25}
NAMES = {"piano": "Piano", "cemba": "Harpsichord", "organ": "Organ", "vox": "Voice", "soprn": "Soprano",
         "alto": "Alto", "tenor": "Tenor", "bass": "Bass", "violn": "Violin", "viola": "Viola",
         "cello": "Violoncello", "flt": "Flute", "oboe": "Oboe", "tromp": "Trumpet"}
ORNAMENTS = {"t": "trill-mark", "T": "trill-mark", "M": "mordent", "m": "mordent",
             "W": "inverted-mordent", "w": "inverted-mordent", "S": "turn", "$": "inverted-turn"}
TYPES = [(Fraction(4), "whole"), (Fraction(2), "half"), (Fraction(1), "quarter"), (Fraction(1, 2), "eighth"),
         (Fraction(1, 4), "16th"), (Fraction(1, 8), "32nd"), (Fraction(1, 16), "64th"), (Fraction(1, 32), "128th")]


class Note:
    def __init__(self, start, duration, pitches, staff, voice):
        self.start, self.duration, self.pitches = start, duration, pitches  # pitches: [(midi, step, alter, octave)]
        self.staff, self.voice = staff, voice
        self.grace, self.slash, self.ornament = False, False, None
        self.tie_start, self.tie_stop = set(), set()  # indexes into pitches


class Part:
    def __init__(self, code):
        self.code = code
        self.spines = []  # staff order, top first
        self.notes = []


def expand_sections(lines):
    """Lines in the order a *>[A,A,B] list plays the sections."""
    order = None
    for line in lines:
        m = re.match(r"\*>\[([^\]]*)\]", line.split("\t")[0])
        if m:
            order = m.group(1).split(",")
            break
    if not order:
        return lines
    head, sections, current = [], {}, None
    for line in lines:
        first = line.split("\t")[0]
        m = re.match(r"\*>([^\[\]]+)$", first)
        if m:
            current = m.group(1)
            sections[current] = []
            continue
        if first.startswith("*>["):
            continue
        if current is None:
            head.append(line)
        elif first.startswith("*-"):
            tail = [line]
            break
        else:
            sections[current].append(line)
    else:
        tail = []
    out = list(head)
    for name in order:
        out += sections.get(name, [])
    return out + tail


def parse_duration(token):
    m = re.search(r"(\d+)(%(\d+))?(\.*)", token)  # after any tie, slur or phrase mark
    if not m:
        return None
    base = Fraction(4, int(m.group(1))) if int(m.group(1)) else Fraction(8)
    if m.group(3):
        base = Fraction(4 * int(m.group(3)), int(m.group(1)))
    dots = len(m.group(4))
    return base * (2 - Fraction(1, 2 ** dots))


def parse_pitch(token):
    m = re.search(r"([a-gA-G])\1*", token)
    if not m:
        return None
    letters = m.group(0)
    step = letters[0].lower()
    octave = 4 + len(letters) - 1 if letters[0].islower() else 3 - (len(letters) - 1)
    rest = token[m.end():]
    alter = len(re.match(r"#*", rest).group(0)) - len(re.match(r"-*", rest).group(0))
    midi = (octave + 1) * 12 + STEPS[step] + alter
    return midi, step.upper(), alter, octave


class Score:
    def __init__(self):
        self.parts, self.metre, self.fifths, self.mode, self.tempo = [], (4, 4), 0, None, None
        self.bar_lines = []  # quarters from the start
        self.end = Fraction(0)


def parse(text, measures=None):
    lines = expand_sections([l.rstrip("\n") for l in text.splitlines() if l and not l.startswith("!!")])
    score = Score()
    spines = []  # per column: dict(kind, part, staff, voice, pos)
    parts_by_spine = []
    measure_count = 0
    for line in lines:
        tokens = line.split("\t")
        if tokens[0].startswith("**"):
            spines = [{"kind": t, "col": i, "pos": Fraction(0), "voice": 1} for i, t in enumerate(tokens)]
            continue
        if tokens[0].startswith("!"):
            continue
        if tokens[0].startswith("*"):
            if any(t == "*-" for t in tokens):
                break
            spines = interpret(score, spines, tokens, parts_by_spine)
            continue
        if tokens[0].startswith("="):
            kern = [s for s in spines if s["kind"] == "**kern"]
            position = max(s["pos"] for s in kern) if kern else Fraction(0)
            if position > 0 and (not score.bar_lines or score.bar_lines[-1] != position):
                score.bar_lines.append(position)
                measure_count += 1
                if measures and measure_count >= measures + (1 if score.bar_lines[0] < measure_length(score) else 0):
                    break
            continue
        for spine, token in zip(spines, tokens):
            if spine["kind"] != "**kern" or token == ".":
                continue
            read_token(score, spine, token)
    kern = [s for s in spines if s["kind"] == "**kern"]
    score.end = max([s["pos"] for s in kern] + score.bar_lines[-1:]) if kern else Fraction(0)
    for part in score.parts:
        part.notes.sort(key=lambda n: (n.start, n.staff, n.voice))
    return score


def measure_length(score):
    return Fraction(4 * score.metre[0], score.metre[1])


def interpret(score, spines, tokens, parts_by_spine):
    out, i = [], 0
    while i < len(tokens) and i < len(spines):
        spine, token = spines[i], tokens[i]
        if token == "*^":
            other = dict(spine)
            other["voice"] = spine["voice"] + 1
            out += [spine, other]
        elif token == "*v":
            while i + 1 < len(tokens) and tokens[i + 1] == "*v" and spines[i + 1].get("staff") == spine.get("staff"):
                spine["pos"] = max(spine["pos"], spines[i + 1]["pos"])
                spine["voice"] = min(spine["voice"], spines[i + 1]["voice"])
                i += 1
            out.append(spine)
        else:
            if spine["kind"] == "**kern":
                apply_interpretation(score, spine, token)
            out.append(spine)
        i += 1
    assign_parts(score, out)
    return out


def apply_interpretation(score, spine, token):
    m = re.match(r"\*M(\d+)/(\d+)$", token)
    if m:
        score.metre = (int(m.group(1)), int(m.group(2)))
    m = re.match(r"\*k\[([^\]]*)\]", token)
    if m:
        body = m.group(1)
        score.fifths = body.count("#") - body.count("-")
    m = re.match(r"\*([a-gA-G][#-]?):$", token)
    if m:
        score.mode = (m.group(1)[0].upper() + m.group(1)[1:].replace("-", "b"),
                      "minor" if m.group(1)[0].islower() else "major")
    m = re.match(r"\*MM(\d+(\.\d+)?)", token)
    if m and score.tempo is None:
        score.tempo = float(m.group(1))
    m = re.match(r"\*I([a-z]+)", token)
    if m and "code" not in spine:
        spine["code"] = m.group(1)
    m = re.match(r"\*staff(\d+)$", token)
    if m:
        spine["staffno"] = int(m.group(1))


def assign_parts(score, spines):
    """Kern columns to parts, once the instruments are known: one part per
    spine, or per keyboard's pair of spines."""
    kern = [s for s in spines if s["kind"] == "**kern"]
    if not kern or all("part" in s for s in kern) or not any("code" in s for s in kern):
        return
    groups, current = [], None
    for spine in kern:
        key = spine.get("staffno", spine["col"])
        if current and spine.get("code") in KEYBOARDS and current[0].get("code") == spine.get("code") \
                and len({s.get("staffno", s["col"]) for s in current}) < 2:
            current.append(spine)
        elif current and spine.get("code") in KEYBOARDS and current[0].get("code") == spine.get("code") \
                and key in {s.get("staffno", s["col"]) for s in current}:
            current.append(spine)
        else:
            current = [spine]
            groups.append(current)
    score.parts = []
    for group in reversed(groups):
        part = Part(group[0].get("code", "piano"))
        staves = []
        for spine in reversed(group):
            key = spine.get("staffno", spine["col"])
            if key not in staves:
                staves.append(key)
        for spine in group:
            spine["part"] = part
            spine["staff"] = staves.index(spine.get("staffno", spine["col"])) + 1
        part.staves = len(staves)
        score.parts.append(part)


def read_token(score, spine, token):
    if "part" not in spine:
        assign_parts_default(score, spine)
    duration = parse_duration(token)
    grace = "q" in token or "Q" in token
    subtokens = token.split(" ")
    if duration is None and not grace:
        duration = parse_duration(subtokens[0]) or Fraction(1)
    if grace:
        duration = duration or Fraction(1, 2)
    if "r" in subtokens[0] and parse_pitch(subtokens[0].replace("r", "")) is None:
        spine["pos"] += duration
        return
    pitches, starts, stops, ornament = [], set(), set(), None
    for k, sub in enumerate(subtokens):
        pitch = parse_pitch(sub)
        if pitch is None:
            continue
        if "[" in sub or "_" in sub:
            starts.add(len(pitches))
        if "]" in sub or "_" in sub:
            stops.add(len(pitches))
        for c, name in ORNAMENTS.items():
            if c in re.sub(r"[a-gA-G]", "", sub):
                ornament = name
        pitches.append(pitch)
    if not pitches:
        spine["pos"] += 0 if grace else duration
        return
    note = Note(spine["pos"], duration, pitches, spine["staff"], spine["voice"])
    note.grace, note.slash, note.ornament = grace, "q" in token, ornament
    note.tie_start, note.tie_stop = starts, stops
    spine["part"].notes.append(note)
    if not grace:
        spine["pos"] += duration


def assign_parts_default(score, spine):
    part = Part(spine.get("code", "piano"))
    part.staves = 1
    spine["part"], spine["staff"] = part, 1
    score.parts.insert(0, part)


def note_type(duration):
    """(type name, dots, tuplet) of a written duration."""
    for tuplet in (None, (3, 2), (5, 4), (6, 4), (7, 4)):
        d = duration if tuplet is None else duration * tuplet[0] / tuplet[1]
        for value, name in TYPES:
            for dots in range(3):
                if value * (2 - Fraction(1, 2 ** dots)) == d:
                    return name, dots, tuplet
    return "quarter", 0, None


def write_musicxml(text, path, measures=None, title=None):
    score = parse(text, measures)
    write_score(score, path, title)
    return score


def write_score(score, path, title=None):
    divisions = 1
    for part in score.parts:
        for n in part.notes:
            for value in (n.start, n.duration):
                divisions = divisions * value.denominator // math.gcd(divisions, value.denominator)
    root = ET.Element("score-partwise", version="3.1")
    if title:
        ET.SubElement(ET.SubElement(root, "work"), "work-title").text = title
    plist = ET.SubElement(root, "part-list")
    for k, part in enumerate(score.parts):
        sp = ET.SubElement(plist, "score-part", id="P%d" % (k + 1))
        ET.SubElement(sp, "part-name").text = NAMES.get(part.code, part.code.title())
        ET.SubElement(ET.SubElement(sp, "score-instrument", id="P%d-I1" % (k + 1)), "instrument-name").text = \
            NAMES.get(part.code, part.code.title())
        mi = ET.SubElement(sp, "midi-instrument", id="P%d-I1" % (k + 1))
        ET.SubElement(mi, "midi-channel").text = str(k + 1 if k < 9 else k + 2)
        ET.SubElement(mi, "midi-program").text = str(PROGRAMS.get(part.code, 1))
    bounds = [Fraction(0)] + [b for b in score.bar_lines if b < score.end] + [score.end]
    bounds = sorted(set(bounds))
    for k, part in enumerate(score.parts):
        xpart = ET.SubElement(root, "part", id="P%d" % (k + 1))
        for m, (lo, hi) in enumerate(zip(bounds, bounds[1:])):
            attrs = {"number": str(m + (0 if bounds[1] < measure_length(score) else 1))}
            if m == 0 and bounds[1] < measure_length(score):
                attrs["implicit"] = "yes"
            xm = ET.SubElement(xpart, "measure", attrs)
            if m == 0:
                write_attributes(xm, score, part, divisions)
            write_measure(xm, part, lo, hi, divisions)
    ET.ElementTree(root).write(path, encoding="UTF-8", xml_declaration=True)


def write_attributes(xm, score, part, divisions):
    at = ET.SubElement(xm, "attributes")
    ET.SubElement(at, "divisions").text = str(divisions)
    key = ET.SubElement(at, "key")
    ET.SubElement(key, "fifths").text = str(score.fifths)
    if score.mode:
        ET.SubElement(key, "mode").text = score.mode[1]
    time = ET.SubElement(at, "time")
    ET.SubElement(time, "beats").text = str(score.metre[0])
    ET.SubElement(time, "beat-type").text = str(score.metre[1])
    if part.staves > 1:
        ET.SubElement(at, "staves").text = str(part.staves)
    for s in range(part.staves):
        low = [n.pitches[0][0] for n in part.notes if n.staff == s + 1]
        bass = low and sorted(low)[len(low) // 2] < 57
        clef = ET.SubElement(at, "clef", number=str(s + 1))
        ET.SubElement(clef, "sign").text = "F" if bass else "G"
        ET.SubElement(clef, "line").text = "4" if bass else "2"
    if score.tempo:
        d = ET.SubElement(xm, "direction", placement="above")
        met = ET.SubElement(ET.SubElement(d, "direction-type"), "metronome")
        ET.SubElement(met, "beat-unit").text = "quarter"
        ET.SubElement(met, "per-minute").text = "%g" % score.tempo
        ET.SubElement(d, "sound", tempo="%g" % score.tempo)


def write_measure(xm, part, lo, hi, divisions):
    voices = sorted({(n.staff, n.voice) for n in part.notes if lo <= n.start < hi})
    if not voices:
        voices = [(1, 1)]
    for v, (staff, voice) in enumerate(voices):
        if v:
            b = ET.SubElement(xm, "backup")
            ET.SubElement(b, "duration").text = str(int((hi - lo) * divisions))
        pos = lo
        tuplet_sum, tuplet_unit = Fraction(0), None
        notes = [n for n in part.notes if lo <= n.start < hi and (n.staff, n.voice) == (staff, voice)]
        for n in notes:
            if n.start > pos:
                write_rest(xm, n.start - pos, staff, voice, divisions, part.staves)
                pos = n.start
            tuplet_sum, tuplet_unit = write_note(xm, n, divisions, part.staves, tuplet_sum, tuplet_unit)
            if not n.grace:
                pos = n.start + n.duration
        if pos < hi:
            write_rest(xm, hi - pos, staff, voice, divisions, part.staves)


def write_rest(xm, duration, staff, voice, divisions, staves):
    f = ET.SubElement(xm, "forward")
    ET.SubElement(f, "duration").text = str(int(duration * divisions))
    ET.SubElement(f, "voice").text = str((staff - 1) * 4 + voice)
    if staves > 1:
        ET.SubElement(f, "staff").text = str(staff)


def write_note(xm, n, divisions, staves, tuplet_sum, tuplet_unit):
    name, dots, tuplet = note_type(n.duration)
    tuplet_mark = None
    if tuplet and not n.grace:
        if tuplet_sum == 0:
            tuplet_mark, tuplet_unit = "start", dict(TYPES_BY_NAME)[name] * 2
        tuplet_sum += n.duration * tuplet[0] / tuplet[1] * tuplet[1] / tuplet[0]
        if tuplet_unit and (tuplet_sum * Fraction(3, 2)) % tuplet_unit == 0 and tuplet_sum > 0:
            tuplet_mark = "stop" if tuplet_mark is None else tuplet_mark
            if tuplet_mark == "stop" or tuplet_sum * Fraction(3, 2) >= tuplet_unit:
                tuplet_mark, tuplet_sum = ("stop" if tuplet_mark != "start" else "start"), Fraction(0)
    for k, (midi, step, alter, octave) in enumerate(sorted(n.pitches, reverse=True)):
        xn = ET.SubElement(xm, "note")
        if n.grace:
            ET.SubElement(xn, "grace", **({"slash": "yes"} if n.slash else {}))
        if k:
            ET.SubElement(xn, "chord")
        p = ET.SubElement(xn, "pitch")
        ET.SubElement(p, "step").text = step
        if alter:
            ET.SubElement(p, "alter").text = str(alter)
        ET.SubElement(p, "octave").text = str(octave)
        index = n.pitches.index((midi, step, alter, octave))
        if not n.grace:
            ET.SubElement(xn, "duration").text = str(int(n.duration * divisions))
        for kind, marks in (("stop", n.tie_stop), ("start", n.tie_start)):
            if index in marks:
                ET.SubElement(xn, "tie", type=kind)
        ET.SubElement(xn, "voice").text = str((n.staff - 1) * 4 + n.voice)
        ET.SubElement(xn, "type").text = name
        for _ in range(dots):
            ET.SubElement(xn, "dot")
        if tuplet and not n.grace:
            tm = ET.SubElement(xn, "time-modification")
            ET.SubElement(tm, "actual-notes").text = str(tuplet[0])
            ET.SubElement(tm, "normal-notes").text = str(tuplet[1])
        if staves > 1:
            ET.SubElement(xn, "staff").text = str(n.staff)
        notations = None
        for kind, marks in (("stop", n.tie_stop), ("start", n.tie_start)):
            if index in marks:
                notations = notations if notations is not None else ET.SubElement(xn, "notations")
                ET.SubElement(notations, "tied", type=kind)
        if k == 0 and tuplet_mark:
            notations = notations if notations is not None else ET.SubElement(xn, "notations")
            ET.SubElement(notations, "tuplet", type=tuplet_mark)
        if k == 0 and n.ornament:
            notations = notations if notations is not None else ET.SubElement(xn, "notations")
            ET.SubElement(ET.SubElement(notations, "ornaments"), n.ornament)
    return tuplet_sum, tuplet_unit


TYPES_BY_NAME = [(name, value) for value, name in TYPES]
