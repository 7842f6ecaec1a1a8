#!/usr/bin/env python3
"""Takes for measuring `kotoriba-tool listen`, each with the truth of what was played.

Two kinds:
  synth  -- a wind tone built here from a wavetable (flute-like with a strong
            second harmonic, a weak fundamental, a hollow odd-harmonic tone),
            breath noise, vibrato, drift, soft or hard attacks, legato or
            detached, a late start in room noise, a tempo off the score.
  fluid  -- the score as MIDI with a known pitch bend before every note,
            rendered by FluidSynth on the notation's program.

Every take detunes its notes by known amounts (5..45 cents either way), plays
one note wrong and leaves one out. The truth (per score note: the pitch
played, its onset in ms from the start of the file, or that it was left out)
goes beside the take as JSON. Standard library only; FLAC through `flac`.

usage: make_takes.py TOOL OUTDIR [--only NAME] [--seeds N]
"""

import argparse
import array
import json
import math
import os
import random
import struct
import subprocess
import sys
import wave
import zlib
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# ----------------------------------------------------------------- MIDI


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def write_midi(path, events, resolution=480):
    """events: (tick, bytes) in any order; a format 0 file."""
    events = sorted(events, key=lambda e: (e[0], e[2] if len(e) > 2 else 0))
    data = bytearray()
    last = 0
    for e in events:
        data += vlq(e[0] - last) + e[1]
        last = e[0]
    data += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, resolution))
        f.write(b"MTrk" + struct.pack(">I", len(data)) + data)


def melody_midi(path, notes, bpm, program=77):
    """notes: (start_beats, length_beats, pitch); a melody song the tool imports."""
    res = 480
    ev = [(0, b"\xff\x51\x03" + struct.pack(">I", 60000000 // bpm)[1:], 0),
          (0, b"\xff\x58\x04\x04\x02\x18\x08", 0),
          (0, bytes([0xC0, program]), 0)]
    for start, length, pitch in notes:
        on = round(start * res)
        off = round((start + length) * res) - 12
        ev.append((on, bytes([0x90, pitch, 90]), 2))
        ev.append((off, bytes([0x80, pitch, 0]), 1))
    write_midi(path, ev, res)


def generated_song(seed, bpm, unit, path):
    """A melody in the flutes' range of eighths or sixteenths (unit in beats), with
    steps, leaps, repeated notes, longer notes and rests."""
    rnd = random.Random(seed)
    scale = [62, 64, 65, 67, 69, 70, 72, 74, 76, 77, 79, 81, 82, 84]
    i = 6
    beat = 0.0
    notes = []
    while beat < 32:
        r = rnd.random()
        if r < 0.08 and notes:
            beat += unit  # a rest
            continue
        length = unit * (2 if r < 0.2 else 1)
        step = rnd.choice([-2, -1, -1, 0, 1, 1, 2, 3, -3])
        i = max(0, min(len(scale) - 1, i + step))
        notes.append((beat, length, scale[i]))
        beat += length
    melody_midi(path, notes, bpm)
    with open(path + ".lengths.json", "w") as f:
        json.dump([[round(st * (60000 // bpm)), ln * (60000 // bpm) - 12 * (60000 // bpm) / 480]
                   for st, ln, _ in notes], f)


# ------------------------------------------------------------- the score


def score_notes(tool, song, tempo, work, lengths=None):
    """The song's notes as listen reads them at tempo: (start_ms, place_ms,
    sounding_ms, pitch), each note's place lasting until the next begins. Read
    from listen's own JSON on a second of silence, where nothing aligns and the
    expected times are the score's. The sounding length is the rendered note's
    for a song file; lengths (start_ms -> ms) gives it for an imported MIDI."""
    silence = os.path.join(work, "silence.wav")
    if not os.path.exists(silence):
        write_wav(silence, [0.0] * 8000, 8000, 1)
    out = json.loads(subprocess.run([tool, "listen", song, silence, "--tempo", str(tempo)],
                                    check=True, capture_output=True).stdout)
    starts = [(n["expectedMs"], n["note"]) for n in out["notes"]]
    sounding = {}
    if song.endswith(".ksd"):
        mid = os.path.join(work, os.path.basename(song) + f".{tempo}.render.mid")
        subprocess.run([tool, "render", song, mid, "--tempo", str(tempo)], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        dump = json.loads(subprocess.run([tool, "midi-dump", mid], check=True,
                                         capture_output=True).stdout)
        tick_ms = (60000 // tempo) / dump["resolution"]
        for e in dump["events"]:
            if e["kind"] == 16 and e["velocity"] > 0:
                sounding[round(e["tick"] * tick_ms)] = e["duration"] * tick_ms
    elif lengths:
        sounding = lengths
    notes = []
    beat = 60000 // tempo
    for k, (start, pitch) in enumerate(starts):
        place = starts[k + 1][0] - start if k + 1 < len(starts) else beat
        near = [v for t, v in sounding.items() if abs(t - start) < 3]
        notes.append((start, place, min(place, near[0]) if near else place, pitch))
    return notes


# ----------------------------------------------------------- the synthesis

SPECTRA = {
    # a flute's: strong second harmonic
    "flute": [1.0, 0.9, 0.35, 0.22, 0.1, 0.06, 0.03],
    # the fundamental weak against the second and third
    "weakfund": [0.22, 1.0, 0.65, 0.3, 0.15, 0.08],
    # hollow: odd harmonics, the even ones nearly gone
    "hollow": [1.0, 0.04, 0.55, 0.03, 0.33, 0.02, 0.18, 0.01, 0.09],
    # breathy bamboo: few harmonics
    "bamboo": [1.0, 0.45, 0.18, 0.08],
}
TABLE = 4096


def wavetable(spectrum, top_harmonic):
    t = []
    for n in range(TABLE):
        x = 2 * math.pi * n / TABLE
        t.append(sum(a * math.sin((h + 1) * x + 0.7 * h)
                     for h, a in enumerate(spectrum[:top_harmonic])))
    peak = max(abs(v) for v in t)
    return [v / peak for v in t]


def synthesise(played, cond, rate, seed):
    """played: dicts with start, length (s), pitch (MIDI float), vibrato, rate,
    drift, attack, scoop, legato_next. One channel of floats."""
    rnd = random.Random(seed)
    end = max(p["start"] + p["length"] for p in played) + 0.6
    n = int(end * rate)
    freq = array.array("d", bytes(8 * n))
    amp = array.array("d", bytes(8 * n))
    chiff = array.array("d", bytes(8 * n))
    for p in played:
        s0 = int(p["start"] * rate)
        rel = 0.005 if p.get("legato_next") else 0.035
        s1 = min(n, int((p["start"] + p["length"] + rel) * rate))
        L = p["length"]
        a = p["attack"]
        for s in range(s0, s1):
            t = (s - s0) / rate
            cents = p["vibrato"] * math.sin(2 * math.pi * p["rate"] * t) * min(1.0, t / 0.25)
            cents += p["drift"] * (t / L - 0.5) * 2
            cents += p["scoop"] * math.exp(-t / 0.03)
            f = 440.0 * 2 ** ((p["pitch"] - 69 + cents / 100) / 12)
            if t < a:
                e = (t / a) ** (1.5 if a > 0.05 else 1.0)
            elif t < L:
                e = 1.0
            else:
                e = max(0.0, 1 - (t - L) / rel)
            e *= p["level"]
            if p.get("legato_prev") and t < 0.02:
                # the note takes over from the one before without a break
                e = p["level"] * (1 - p.get("tongue", 0) * math.sin(math.pi * t / 0.02))
                f = freq[s - 1] + (f - freq[s - 1]) * min(1.0, t / 0.015) if s > 0 else f
            if e > amp[s]:
                amp[s] = e
                freq[s] = f
            if t < 0.025 and a < 0.03:
                chiff[s] = p["level"] * 0.5 * (1 - t / 0.025)
    top = max(p["pitch"] for p in played)
    top_h = max(2, int((rate / 2 - 500) / (440 * 2 ** ((top + 1 - 69) / 12))))
    table = wavetable(SPECTRA[cond["spectrum"]], top_h)
    out = array.array("f", bytes(4 * n))
    phase = 0.0
    breath = cond["breath"]
    room = cond.get("room", 0.002)
    lp = hp = 0.0
    # breath: white noise band-passed round 0.3..5 kHz
    ka = math.exp(-2 * math.pi * 5000 / rate)
    kb = math.exp(-2 * math.pi * 300 / rate)
    g = rnd.gauss
    tone_rms = math.sqrt(sum(v * v for v in table) / TABLE)
    # the band-passed noise's RMS from white noise of RMS 1, measured
    probe_lp = probe_hp = acc = 0.0
    for _ in range(20000):
        w = g(0, 1)
        probe_lp = ka * probe_lp + (1 - ka) * w
        probe_hp = kb * probe_hp + (1 - kb) * probe_lp
        acc += (probe_lp - probe_hp) ** 2
    band_gain = 0.7071 / math.sqrt(acc / 20000)
    last_f = 440.0
    for s in range(n):
        f = freq[s] if amp[s] > 0 else last_f
        last_f = f
        phase += f / rate
        phase -= int(phase)
        x = phase * TABLE
        i = int(x)
        fr = x - i
        v = table[i] + fr * (table[(i + 1) % TABLE] - table[i])
        w = g(0, 1)
        lp = ka * lp + (1 - ka) * w
        hp = kb * hp + (1 - kb) * lp
        # half of the breath's power broadband, half in the band; its RMS is
        # breath times the tone's
        noise = (lp - hp) * band_gain + w * 0.7071
        out[s] = amp[s] * v + noise * (amp[s] * breath * tone_rms + chiff[s] + room)
    peak = max(abs(v) for v in out) or 1
    gain = cond.get("gain", 0.8) / peak
    for s in range(n):
        out[s] *= gain
    return out


def write_wav(path, samples, rate, channels):
    data = array.array("h", (max(-32767, min(32767, int(v * 32767))) for v in samples))
    if channels == 2:
        st = array.array("h", bytes(4 * len(data)))
        st[0::2] = data
        st[1::2] = data
        data = st
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def write_take(path, samples, rate, channels):
    if path.endswith(".flac"):
        tmp = path[:-5] + ".tmp.wav"
        write_wav(tmp, samples, rate, channels)
        subprocess.run(["flac", "-s", "-f", "-o", path, tmp], check=True)
        os.remove(tmp)
    else:
        write_wav(path, samples, rate, channels)


# ------------------------------------------------------------ conditions

BASE = dict(spectrum="flute", breath=0.1, vibrato=(0, 0), attack=(0.02, 0.05), share=0.88,
            legato=False, lead=(0.5, 3.0), tempo=(1.0, 1.0), jitter=10, drift=0, scoop=0,
            rate=44100, channels=1, ext="wav", key=0, room=0.002)

SYNTH = {
    "flute-clean": dict(),
    "flute-breath": dict(breath=0.3, vibrato=(0, 20), attack=(0.04, 0.09), rate=48000,
                         channels=2, ext="flac"),
    "weak-fundamental": dict(spectrum="weakfund", breath=0.15, rate=22050),
    # breath as loud as the tone
    "breath-heavy": dict(breath=1.0, vibrato=(0, 20), attack=(0.04, 0.09), rate=48000,
                         channels=2, ext="flac"),
    "weak-fundamental-breathy": dict(spectrum="weakfund", breath=0.7, rate=22050),
    "hollow": dict(spectrum="hollow", breath=0.12, channels=2),
    "bamboo-noisy": dict(spectrum="bamboo", breath=0.5, room=0.01, vibrato=(0, 15)),
    "deep-vibrato": dict(vibrato=(35, 50), breath=0.15, ext="flac"),
    "soft-attack": dict(attack=(0.09, 0.15), scoop=-60, breath=0.2, rate=22050, channels=2),
    "hard-attack": dict(attack=(0.005, 0.012), scoop=40, breath=0.1, rate=48000),
    "legato": dict(legato=True, share=1.0, vibrato=(0, 20), breath=0.15),
    "detached": dict(share=0.55, breath=0.15, ext="flac"),
    "late-start": dict(lead=(6.0, 8.0), room=0.008, breath=0.2),
    "tempo-off": dict(tempo=(0.97, 1.03), jitter=18, breath=0.15, rate=48000),
    "drift": dict(drift=12, vibrato=(0, 10), breath=0.15),
    "key-shift": dict(key=2, spectrum="weakfund", breath=0.2, rate=48000, channels=2,
                      ext="flac"),
}

FLUID = {
    # notation program, soundfont, a gain
    "fluid-77-default": dict(program=77, font="/usr/share/sounds/sf2/default-GM.sf2"),
    "fluid-77-fluidr3": dict(program=77, font="/usr/share/sounds/sf2/FluidR3_GM.sf2"),
    "fluid-15-default": dict(program=15, font="/usr/share/sounds/sf2/default-GM.sf2"),
    "fluid-15-fluidr3": dict(program=15, font="/usr/share/sounds/sf2/FluidR3_GM.sf2"),
}

SONGS = [
    # (name, song path or generator, tempo)
    ("sakura", os.path.join(ROOT, "samples/sakura.ksd"), 140),
    ("kojo", os.path.join(ROOT, "samples/kojo_no_tsuki.ksd"), 120),
    ("hotaru", os.path.join(ROOT, "samples/hotaru_no_hikari.ksd"), 100),
    # the sample songs at their own tempos
    ("sakura72", os.path.join(ROOT, "samples/sakura.ksd"), 72),
    ("kojo63", os.path.join(ROOT, "samples/kojo_no_tsuki.ksd"), 63),
    ("hotaru84", os.path.join(ROOT, "samples/hotaru_no_hikari.ksd"), 84),
    ("eighths150", ("gen", 1, 150, 0.5), 150),
    ("sixteenths80", ("gen", 2, 80, 0.25), 80),
    ("eighths60", ("gen", 3, 60, 0.5), 60),
    ("sixteenths100", ("gen", 4, 100, 0.25), 100),
]


def song_lengths(song, tempo):
    path = song + ".lengths.json"
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return {t: v for t, v in json.load(f)}


def pick_wrong_and_missing(rnd, count):
    a = rnd.randrange(2, count - 2)
    b = a
    while abs(b - a) < 2:
        b = rnd.randrange(2, count - 2)
    return a, b


def make_synth(job):
    tool, out, name, cond_name, song, tempo, seed = job
    cond = dict(BASE, **SYNTH[cond_name])
    work = os.path.join(out, "work")
    notes = score_notes(tool, song, tempo, work, song_lengths(song, tempo))
    rnd = random.Random(zlib.crc32(f"{cond_name}/{name}/{seed}".encode()))
    wrong, missing = pick_wrong_and_missing(rnd, len(notes))
    lead = rnd.uniform(*cond["lead"])
    scale = rnd.uniform(*cond["tempo"])
    played, truth = [], []
    for i, (start, place, sounding, pitch) in enumerate(notes):
        note = pitch + cond["key"]
        cents = rnd.choice([-1, 1]) * rnd.uniform(5, 45)
        shift = rnd.choice([-2, -1, 1, 2]) if i == wrong else 0
        onset = lead * 1000 + start * scale + rnd.uniform(-cond["jitter"], cond["jitter"])
        if i == 0:
            onset = lead * 1000 + start * scale
        length = place * scale * cond["share"]
        if not cond["legato"]:
            length = min(length, sounding * scale * 1.02 if cond["share"] > 0.8 else length)
        truth.append(dict(index=i, note=note, played=note + shift + cents / 100,
                          onsetMs=round(onset, 1), missing=i == missing, wrong=i == wrong))
        if i == missing:
            continue
        played.append(dict(start=onset / 1000, length=length / 1000,
                           pitch=note + shift + cents / 100,
                           vibrato=rnd.uniform(*cond["vibrato"]) if rnd.random() < 0.6 else 0,
                           rate=rnd.uniform(4.0, 7.0), drift=rnd.uniform(-1, 1) * cond["drift"],
                           attack=rnd.uniform(*cond["attack"]),
                           scoop=cond["scoop"] * rnd.uniform(0.5, 1.0),
                           level=rnd.uniform(0.6, 1.0)))
    if cond["legato"]:
        # each note runs into the next one's start when no rest lies between
        for a, b in zip(played, played[1:]):
            gap = b["start"] - (a["start"] + a["length"])
            if gap < 0.12:
                a["length"] = b["start"] - a["start"]
                a["legato_next"] = True
                b["legato_prev"] = True
                b["attack"] = 0.01
                same = abs(round(a["pitch"]) - round(b["pitch"])) == 0
                b["tongue"] = 0.7 if same else 0.0
    samples = synthesise(played, cond, cond["rate"], seed)
    base = f"{cond_name}.{name}.{seed}"
    take = os.path.join(out, base + "." + cond["ext"])
    write_take(take, samples, cond["rate"], cond["channels"])
    meta = dict(condition=cond_name, song=song, tempo=tempo, key=cond["key"], take=take,
                notes=truth)
    with open(os.path.join(out, base + ".truth.json"), "w") as f:
        json.dump(meta, f)
    return base


def make_fluid(job):
    tool, out, name, cond_name, song, tempo, seed = job
    cond = FLUID[cond_name]
    work = os.path.join(out, "work")
    notes = score_notes(tool, song, tempo, work, song_lengths(song, tempo))
    rnd = random.Random(zlib.crc32(f"{cond_name}/{name}/{seed}".encode()))
    wrong, missing = pick_wrong_and_missing(rnd, len(notes))
    lead_ms = rnd.uniform(300, 4000)
    res = 960
    quarter_us = 60000000 // tempo
    tick_ms = quarter_us / 1000 / res
    ev = [(0, b"\xff\x51\x03" + struct.pack(">I", quarter_us)[1:], 0),
          (0, bytes([0xC0, cond["program"]]), 0),
          (0, bytes([0xB0, 101, 0]), 0), (0, bytes([0xB0, 100, 0]), 0),
          (0, bytes([0xB0, 6, 2]), 0), (0, bytes([0xB0, 38, 0]), 0)]
    lead_ticks = round(lead_ms / tick_ms)
    truth = []
    for i, (start, place, sounding, pitch) in enumerate(notes):
        cents = rnd.choice([-1, 1]) * rnd.uniform(5, 45)
        shift = rnd.choice([-2, -1, 1, 2]) if i == wrong else 0
        on = lead_ticks + round(start / tick_ms)
        off = on + max(1, round(sounding / tick_ms))
        truth.append(dict(index=i, note=pitch, played=pitch + shift + cents / 100,
                          onsetMs=round(on * tick_ms, 1), missing=i == missing,
                          wrong=i == wrong))
        if i == missing:
            continue
        bend = 8192 + round(cents / 200 * 8192)
        ev.append((max(0, on - 2), bytes([0xE0, bend & 0x7F, bend >> 7]), 1))
        ev.append((on, bytes([0x90, pitch + shift, 90]), 2))
        ev.append((off, bytes([0x80, pitch + shift, 0]), 0))
    base = f"{cond_name}.{name}.{seed}"
    mid = os.path.join(work, base + ".mid")
    write_midi(mid, ev, res)
    take = os.path.join(out, base + ".wav")
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", take,
                    cond["font"], mid], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    meta = dict(condition=cond_name, song=song, tempo=tempo, key=0, take=take, notes=truth)
    with open(os.path.join(out, base + ".truth.json"), "w") as f:
        json.dump(meta, f)
    return base


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("out")
    ap.add_argument("--only", default="")
    ap.add_argument("--songs", default="")
    ap.add_argument("--seeds", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args()
    work = os.path.join(args.out, "work")
    os.makedirs(work, exist_ok=True)
    songs = []
    for name, song, tempo in SONGS:
        if args.songs and name not in args.songs.split(","):
            continue
        if isinstance(song, tuple):
            path = os.path.join(work, name + ".mid")
            generated_song(song[1], song[2], song[3], path)
            song = path
        songs.append((name, song, tempo))
    jobs = []
    for cond in list(SYNTH) + list(FLUID):
        if args.only and not any(cond.startswith(o) for o in args.only.split(",")):
            continue
        if cond in FLUID and not os.path.exists(FLUID[cond]["font"]):
            print(f"skipped {cond}: no {FLUID[cond]['font']}", file=sys.stderr)
            continue
        for name, song, tempo in songs:
            for seed in range(1, args.seeds + 1):
                jobs.append((cond in FLUID, (args.tool, args.out, name, cond, song, tempo, seed)))
    with ProcessPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(make_fluid if f else make_synth, j) for f, j in jobs]
        for fut in futures:
            print(fut.result(), flush=True)


if __name__ == "__main__":
    main()
