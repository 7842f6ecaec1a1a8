#!/usr/bin/env python3
"""Writes COUNT generated Standard MIDI Files into OUTDIR, for comparing the
outputs of two builds of kotoriba-tool (midi-dump, midi-write, import):

    scripts/midi-corpus.py /tmp/corpus 300 [BIG]
    for f in /tmp/corpus/*.mid; do kotoriba-tool import "$f"; done

The files are random but repeatable (seeded by their number): format 0 and 1,
running status, SysEx, text and lyric metas, tempo and time signatures, XF
karaoke chunks, overlapping notes and double strikes of one pitch, slightly
early notes, and now and then a damaged byte or a cut-off end. Besides them,
BIG large format 1 files (big*.mid, 10 unless a third argument says otherwise)
come close to the reader's capacity of 0x60000 bytes, or just pass it: their
merged track holds more than a track can, or needs more bytes than one written
track has room for."""
import random
import struct
import sys


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body


def meta(kind, data):
    return bytes([0xFF, kind]) + vlq(len(data)) + data


def syllable(rng):
    kana = ["\x82\xa0", "\x82\xa2", "\x82\xa4", "\x82\xa6", "\x82\xa8", "\x82\xa9"]
    text = "".join(rng.choice(kana) for _ in range(rng.randint(1, 3)))
    return (text + rng.choice(["", "", "/", "<", "^"])).encode("latin-1")


def track(rng, channel, res, lyrics, use_running):
    """(delta, bytes) events of one track, sorted and delta-coded."""
    events = []  # (tick, order, bytes)
    t = 0
    if rng.random() < 0.5:
        events.append((0, 0, meta(0x51, struct.pack(">I", rng.choice([400000, 500000, 600000]))[1:])))
    if rng.random() < 0.5:
        events.append((0, 0, meta(0x58, bytes([rng.choice([2, 3, 4, 6]), 2, 24, 8]))))
    if rng.random() < 0.3:
        events.append((0, 1, bytes([0xF0, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04,
                                    rng.randint(0, 127), 0x3B, 0xF7])))
    events.append((0, 1, bytes([0xC0 | channel, rng.randint(0, 127)])))
    grid = res // 4
    pitch = rng.randint(55, 75)
    for _ in range(rng.randint(5, 80)):
        step = rng.choice([grid, grid * 2, res, res // 3 or 1])
        t += step
        pitch = max(0, min(127, pitch + rng.randint(-4, 4)))
        start = t + (rng.randint(-grid // 3, grid // 3) if rng.random() < 0.3 else 0)
        start = max(start, 0)
        length = max(1, step - rng.randint(0, grid // 2)) if rng.random() < 0.8 else step * 2
        vel = rng.randint(1, 127)
        events.append((start, 2, bytes([0x90 | channel, pitch, vel])))
        off = bytes([0x80 | channel, pitch, 64]) if rng.random() < 0.5 else bytes(
            [0x90 | channel, pitch, 0])
        events.append((start + length, 1, off))
        if rng.random() < 0.05:  # a double strike of the same pitch
            events.append((start, 2, bytes([0x90 | channel, pitch, vel])))
            events.append((start + length // 2 + 1, 1, bytes([0x80 | channel, pitch, 64])))
        if lyrics and rng.random() < 0.7:
            events.append((start, 0, meta(0x05, syllable(rng))))
        if rng.random() < 0.05:
            events.append((start, 1, bytes([0xB0 | channel, rng.randint(0, 127), rng.randint(0, 127)])))
        if rng.random() < 0.02:
            events.append((start, 1, bytes([0xE0 | channel, rng.randint(0, 127), rng.randint(0, 127)])))
        if rng.random() < 0.02:
            events.append((start, 0, meta(rng.choice([1, 3, 6, 9, 0x7F]), b"text")))
    events.sort(key=lambda e: (e[0], e[1]))
    out = bytearray()
    last = 0
    status = 0
    for tick, _, data in events:
        out += vlq(tick - last)
        last = tick
        if use_running and data[0] < 0xF0 and data[0] == status:
            out += data[1:]
        else:
            out += data
        if data[0] < 0xF0:
            status = data[0]
        elif data[0] == 0xF0:
            status = 0
    out += vlq(rng.choice([0, 0, res])) + b"\xff\x2f\x00"
    return bytes(out)


def xf_chunks(rng, res):
    info = chunk(b"XFIH", b"\x00\xff\x01\x0a" + b"Title:Song" + b"\x00\xff\x2f\x00")
    body = bytearray()
    for _ in range(rng.randint(1, 20)):
        body += vlq(rng.choice([res // 2, res])) + meta(0x05, syllable(rng))
    body += b"\x00\xff\x2f\x00"
    return info + chunk(b"XFKM", bytes(body))


def midi_file(n):
    rng = random.Random(n)
    res = rng.choice([48, 96, 120, 192, 480, 960])
    use_running = rng.random() < 0.5
    fmt = 0 if rng.random() < 0.5 else 1
    if fmt == 0:
        channels = [0] if rng.random() < 0.5 else rng.sample(range(16), rng.randint(1, 4))
        merged = bytearray()
        body = track(rng, channels[0], res, rng.random() < 0.6, use_running)
        merged += body
        data = chunk(b"MThd", struct.pack(">HHH", 0, 1, res)) + chunk(b"MTrk", bytes(merged))
        if rng.random() < 0.3:
            data += xf_chunks(rng, res)
    else:
        count = rng.randint(1, 5)
        tracks = [track(rng, rng.randint(0, 15), res, i == 0 and rng.random() < 0.6, use_running)
                  for i in range(count)]
        data = chunk(b"MThd", struct.pack(">HHH", 1, count, res))
        for body in tracks:
            data += chunk(b"MTrk", body)
    data = bytearray(data)
    roll = rng.random()
    if roll < 0.05:
        data[rng.randrange(14, len(data))] = rng.randint(0, 255)
    elif roll < 0.08:
        del data[rng.randrange(14, len(data)):]
    elif roll < 0.10:
        data = bytearray(128) + data  # a MacBinary header
    return bytes(data)


CAPACITY = 0x60000


def big_file(n):
    """A format 1 file of dense notes filling about its share of the capacity."""
    rng = random.Random(1000 + n)
    count = rng.choice([2, 4, 8, 16])
    res = rng.choice([96, 480])
    use_running = n % 2 == 0
    target = CAPACITY + (2000 if n % 5 == 4 else -rng.randint(0, 4000))
    pressure = n % 3 == 1  # runs of channel pressure: two bytes an event under running status
    per_track = (target - 14) // count - 8
    data = chunk(b"MThd", struct.pack(">HHH", 1, count, res))
    for k in range(count):
        channel = k % 16
        body = bytearray()
        if k == 0:
            body += b"\x00" + meta(0x51, struct.pack(">I", 500000)[1:])
            body += b"\x00" + meta(0x58, bytes([4, 2, 24, 8]))
        status = 0
        pitch = 60
        while len(body) < per_track - 16:
            pitch = max(30, min(90, pitch + rng.randint(-3, 3)))
            on = bytes([0x90 | channel, pitch, rng.randint(1, 127)])
            off = bytes([0x90 | channel, pitch, 0]) if use_running else bytes(
                [0x80 | channel, pitch, 64])
            for delta, message in ((rng.choice([0, 0, 1, 3]), on), (rng.choice([1, 2, 12]), off)):
                body += vlq(delta)
                if use_running and message[0] == status:
                    body += message[1:]
                else:
                    body += message
                status = message[0]
            if rng.random() < 0.01:
                body += b"\x00" + meta(0x05, syllable(rng))
            if pressure and rng.random() < 0.5:
                body += bytes([0, 0xD0 | channel, rng.randint(0, 127)])
                status = 0xD0 | channel
                for _ in range(rng.randint(1, 12)):
                    body += bytes([rng.choice([0, 1]), rng.randint(0, 127)])
        body += b"\x00\xff\x2f\x00"
        data += chunk(b"MTrk", bytes(body))
    return data


def main():
    out, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 300
    big = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    import os
    os.makedirs(out, exist_ok=True)
    for n in range(count):
        with open(os.path.join(out, f"gen{n:04d}.mid"), "wb") as f:
            f.write(midi_file(n))
    for n in range(big):
        with open(os.path.join(out, f"big{n:02d}.mid"), "wb") as f:
            f.write(big_file(n))


if __name__ == "__main__":
    main()
