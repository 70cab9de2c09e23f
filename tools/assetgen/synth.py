# A small synthesiser for the generated sounds: tones, noise, filters, mixing and Ogg encoding.
import array
import math
import random
import subprocess

import assetcommon as ac

SR = 22050
audioop = ac.quiet_audioop()


def seconds(n):
    return int(round(n * SR))


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- float signals (sound effects)

def tone(freq, dur, partials=((1, 1.0),), attack=0.005, release=None, decay=None, slide=0.0, vibrato=(0, 0)):
    """A sum of partials with an attack, an exponential decay and a short release.
    slide: the frequency moves by this factor over the tone; vibrato: (rate Hz, depth as a factor)."""
    n = seconds(dur)
    out = [0.0] * n
    decay = decay if decay is not None else dur / 3.0
    release = release if release is not None else min(0.05, dur / 4)
    phase = [0.0] * len(partials)
    two_pi = 2 * math.pi
    vr, vd = vibrato
    for i in range(n):
        t = i / SR
        f = freq * (1 + slide * t / dur)
        if vd:
            f *= 1 + vd * math.sin(two_pi * vr * t)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay)
        if t > dur - release:
            env *= max(0.0, (dur - t) / release)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += two_pi * f * mult / SR
            s += amp * math.sin(phase[k])
        out[i] = s * env
    return out


def noise(dur, seed, attack=0.002, decay=None):
    rnd = random.Random(seed)
    n = seconds(dur)
    decay = decay if decay is not None else dur / 3.0
    return [(rnd.random() * 2 - 1) * min(1.0, (i / SR) / attack if attack else 1.0) * math.exp(-(i / SR) / decay)
            for i in range(n)]


def lowpass(x, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / SR)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandsweep(x, start, end):
    """A low-pass whose cutoff moves from start to end Hz: a swoosh from noise."""
    y, out, n = 0.0, [], len(x)
    for i, v in enumerate(x):
        c = start + (end - start) * i / max(1, n - 1)
        a = 1 - math.exp(-2 * math.pi * c / SR)
        y += a * (v - y)
        out.append(y)
    return out


def gain(x, g):
    return [v * g for v in x]


def mix(parts, length=None):
    """parts: (offset seconds, signal); returns one signal."""
    n = length if length is not None else max(seconds(o) + len(s) for o, s in parts)
    out = [0.0] * n
    for o, s in parts:
        start = seconds(o)
        for i, v in enumerate(s):
            if start + i < n:
                out[start + i] += v
    return out


def fade_out(x, dur):
    n = min(len(x), seconds(dur))
    for i in range(n):
        x[len(x) - n + i] *= 1 - i / n
    return x


def pcm16(x, peak=0.85):
    """Normalises a float signal to the given peak and returns 16-bit little-endian samples."""
    m = max((abs(v) for v in x), default=0.0) or 1.0
    k = 32767 * peak / m
    return array.array("h", (int(max(-32767, min(32767, v * k))) for v in x)).tobytes()


def encode_ogg(pcm, path, oggenc, quality, serial):
    """Encodes 16-bit mono PCM at SR; the fixed serial keeps the file identical from run to run."""
    cmd = [oggenc, "--quiet", "-r", "-B", "16", "-C", "1", "-R", str(SR), "-q", str(quality),
           "--serial", str(serial), "-o", "-", "-"]
    res = subprocess.run(cmd, input=pcm, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if res.returncode != 0 or not res.stdout:
        raise SystemExit("oggenc failed for %s: %s" % (path, res.stderr.decode(errors="replace")))
    ac.write_if_changed(path, res.stdout)


# ---------------------------------------------------------------- music: cached notes mixed at C speed

TABLE = 2048


def wavetable(partials):
    t = [0.0] * TABLE
    for mult, amp in partials:
        for i in range(TABLE):
            t[i] += amp * math.sin(2 * math.pi * mult * i / TABLE)
    m = max(abs(v) for v in t) or 1.0
    return [v / m for v in t]


class Voice:
    """An instrument: a wavetable, an envelope and a level."""

    def __init__(self, partials, attack, decay, release, level, sustain=0.0, vibrato=0.0):
        self.table = wavetable(partials)
        self.attack, self.decay, self.release = attack, decay, release
        self.level, self.sustain, self.vibrato = level, sustain, vibrato
        self.cache = {}

    def render(self, midi, dur):
        """One note as 32-bit samples (bytes), cached by pitch and length."""
        key = (midi, round(dur, 4))
        if key in self.cache:
            return self.cache[key]
        n = seconds(dur + self.release)
        inc = note_freq(midi) * TABLE / SR
        table, att, dec, rel, sus = self.table, self.attack, self.decay, self.release, self.sustain
        amp = self.level * 2 ** 24
        vib = self.vibrato
        out = array.array("i", bytes(4 * n))
        phase = 0.0
        end = dur
        for i in range(n):
            t = i / SR
            if t < att:
                env = t / att
            else:
                env = sus + (1 - sus) * math.exp(-(t - att) / dec)
            if t > end:
                env *= max(0.0, 1 - (t - end) / rel)
            out[i] = int(table[int(phase) % TABLE] * env * amp)
            phase += inc * (1 + vib * math.sin(t * 31.4)) if vib else inc
        data = out.tobytes()
        self.cache[key] = data
        return data


class Track:
    """A looping 32-bit mix buffer; what runs past the end wraps to the start."""

    def __init__(self, dur):
        self.n = seconds(dur)
        self.buf = bytearray(4 * self.n)

    def add(self, data, at):
        start = seconds(at) % self.n
        pos, i = start, 0
        while i < len(data):
            take = min(len(data) - i, 4 * (self.n - pos))
            seg = data[i:i + take]
            self.buf[4 * pos:4 * pos + take] = _add(bytes(self.buf[4 * pos:4 * pos + take]), seg)
            i += take
            pos = 0

    def echo(self, delay, level, taps=3):
        """A soft looping echo that stands in for room reverb."""
        src = bytes(self.buf)
        for k in range(1, taps + 1):
            shift = 4 * (seconds(delay * k) % self.n)
            moved = src[-shift:] + src[:-shift] if shift else src
            self.buf = bytearray(_add(bytes(self.buf), _mul(moved, level ** k)))

    def pcm16(self, peak=0.8):
        data = bytes(self.buf)
        m = _max(data) or 1
        return _to16(_mul(data, peak * 2 ** 31 / m / 1.0001))


if audioop:
    def _add(a, b):
        return audioop.add(a, b, 4)

    def _mul(a, k):
        return audioop.mul(a, 4, k)

    def _max(a):
        return audioop.max(a, 4)

    def _to16(a):
        return audioop.lin2lin(a, 4, 2)
else:  # plain Python: slower, same result
    def _add(a, b):
        x, y = array.array("i", a), array.array("i", b)
        return array.array("i", (max(-2 ** 31, min(2 ** 31 - 1, p + q)) for p, q in zip(x, y))).tobytes()

    def _mul(a, k):
        return array.array("i", (max(-2 ** 31, min(2 ** 31 - 1, int(v * k))) for v in array.array("i", a))).tobytes()

    def _max(a):
        return max((abs(v) for v in array.array("i", a)), default=0)

    def _to16(a):
        return array.array("h", (v >> 16 for v in array.array("i", a))).tobytes()
