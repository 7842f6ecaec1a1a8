"""A small Standard MIDI File reader for the corpus scripts: the notes of
every track with their times in quarter notes, the tempo, time and key
signatures, and the track names."""
import struct


def _vlq(data, i):
    value = 0
    while True:
        b = data[i]
        i += 1
        value = (value << 7) | (b & 0x7F)
        if b < 0x80:
            return value, i


class Track:
    def __init__(self):
        self.name = ""
        self.notes = []  # (start, pitch, length, channel), quarters
        self.channels = set()
        self.programs = {}


class MidiFile:
    def __init__(self, path):
        data = open(path, "rb").read()
        if data[:4] != b"MThd":
            raise ValueError("not a MIDI file: %s" % path)
        length, self.format, count, self.division = struct.unpack(">IHHH", data[4:14])
        pos = 8 + length
        self.tracks = []
        self.tempos = []  # (quarters, microseconds per quarter)
        self.time_signatures = []  # (quarters, numerator, denominator)
        self.key_signatures = []  # (quarters, sharps, minor)
        while pos + 8 <= len(data) and len(self.tracks) < count:
            tag, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
            body = data[pos + 8:pos + 8 + size]
            pos += 8 + size
            if tag == b"MTrk":
                self.tracks.append(self._track(body))

    def _track(self, body):
        track = Track()
        i, tick, status = 0, 0, 0
        sounding = {}
        q = float(self.division)
        while i < len(body):
            delta, i = _vlq(body, i)
            tick += delta
            b = body[i]
            if b == 0xFF:
                kind = body[i + 1]
                size, j = _vlq(body, i + 2)
                payload = body[j:j + size]
                i = j + size
                if kind == 0x03 and not track.name:
                    track.name = payload.decode("latin-1")
                elif kind == 0x51 and size == 3:
                    self.tempos.append((tick / q, int.from_bytes(payload, "big")))
                elif kind == 0x58 and size >= 2:
                    self.time_signatures.append((tick / q, payload[0], 2 ** payload[1]))
                elif kind == 0x59 and size >= 2:
                    self.key_signatures.append((tick / q, struct.unpack("b", payload[:1])[0], payload[1]))
                elif kind == 0x2F:
                    break
                continue
            if b in (0xF0, 0xF7):
                size, j = _vlq(body, i + 1)
                i = j + size
                continue
            if b & 0x80:
                status = b
                i += 1
            kind, channel = status & 0xF0, status & 0x0F
            width = 1 if kind in (0xC0, 0xD0) else 2
            args = body[i:i + width]
            i += width
            if kind == 0xC0:
                track.programs.setdefault(channel, args[0])
            if kind == 0x90 and args[1] > 0:
                sounding.setdefault((channel, args[0]), []).append(tick)
            elif kind == 0x80 or (kind == 0x90 and args[1] == 0):
                starts = sounding.get((channel, args[0]))
                if starts:
                    start = starts.pop(0)
                    track.notes.append((start / q, args[0], (tick - start) / q, channel))
                    track.channels.add(channel)
        track.notes.sort()
        return track


def _vlq_bytes(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def read_events(path):
    """Every event of every track as (absolute tick, raw bytes with status)."""
    data = open(path, "rb").read()
    length, _, count, division = struct.unpack(">IHHH", data[4:14])
    pos, tracks = 8 + length, []
    while pos + 8 <= len(data) and len(tracks) < count:
        tag, size = data[pos:pos + 4], struct.unpack(">I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        pos += 8 + size
        if tag != b"MTrk":
            continue
        events, i, tick, status = [], 0, 0, 0
        while i < len(body):
            delta, i = _vlq(body, i)
            tick += delta
            b = body[i]
            if b == 0xFF:
                size, j = _vlq(body, i + 2)
                events.append((tick, body[i:j + size]))
                i = j + size
                continue
            if b in (0xF0, 0xF7):
                size, j = _vlq(body, i + 1)
                events.append((tick, body[i:j + size]))
                i = j + size
                continue
            if b & 0x80:
                status = b
                i += 1
            width = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            events.append((tick, bytes([status]) + body[i:i + width]))
            i += width
        tracks.append(events)
    return division, tracks


def meta(kind, payload):
    return bytes([0xFF, kind]) + _vlq_bytes(len(payload)) + payload


def write_smf(path, division, tracks):
    """A format 1 file of tracks of (absolute tick, raw bytes); each track ends with its
    End of Track."""
    out = bytearray(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division))
    for events in tracks:
        body, last = bytearray(), 0
        for tick, raw in sorted((e for e in events if e[1][:2] != b"\xff\x2f"),
                                key=lambda e: e[0]):
            body += _vlq_bytes(tick - last) + raw
            last = tick
        body += b"\x00\xff\x2f\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    open(path, "wb").write(bytes(out))
