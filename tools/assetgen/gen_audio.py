#!/usr/bin/env python3
# Generates the sound effects and the looping music tracks as Ogg Vorbis files.
import argparse
import multiprocessing
import os
import random
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetcommon as ac  # noqa: E402
import synth as sy  # noqa: E402
from synth import gain, highpass, lowpass, mix, noise, tone  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
N = sy.note_freq

WOOD = ((1, 1.0), (2.76, 0.4), (5.4, 0.2))       # a knock: inharmonic partials decay fast
BELL = ((1, 1.0), (2, 0.5), (3, 0.35), (4.2, 0.25), (5.4, 0.15))
CHIME = ((1, 1.0), (2, 0.3), (3, 0.12), (4, 0.08))
REED = ((1, 1.0), (2, 0.7), (3, 0.55), (4, 0.4), (5, 0.3), (6, 0.2), (7, 0.12))
BRASS = ((1, 1.0), (2, 0.75), (3, 0.5), (4, 0.3), (5, 0.18))


def click(freq, dur=0.05, seed=1, level=1.0):
    body = tone(freq, dur, WOOD, attack=0.001, decay=dur / 5)
    hiss = highpass(noise(dur * 0.5, seed, decay=0.006), 2000)
    return gain(mix([(0, body), (0, gain(hiss, 0.5))]), level)


def arpeggio(notes, step, dur, partials=CHIME, decay=0.35):
    return mix([(i * step, tone(N(m), dur, partials, attack=0.004, decay=decay)) for i, m in enumerate(notes)])


def swoosh(dur, seed, start, end):
    x = noise(dur, seed, attack=dur * 0.35, decay=dur * 0.5)
    return bandsweep_pair(x, start, end)


def bandsweep_pair(x, start, end):
    y = sy.bandsweep(x, start, end)
    return highpass(y, 250)


def typewriter(seed):
    strike = highpass(noise(0.035, seed, attack=0.0005, decay=0.005), 1500)
    clack = tone(1800, 0.04, WOOD, attack=0.0005, decay=0.006)
    ping = tone(3200, 0.08, ((1, 1.0),), attack=0.001, decay=0.02)
    return mix([(0, strike), (0, gain(clack, 0.6)), (0.004, gain(ping, 0.12))])


def gavel(times):
    parts = []
    for i in range(times):
        knock = mix([(0, tone(180, 0.18, WOOD, attack=0.001, decay=0.03)),
                     (0, gain(lowpass(noise(0.06, 40 + i, decay=0.01), 1500), 0.6))])
        parts.append((i * 0.22, knock))
    return parts


def location_jingle(notes, partials, step=0.09, dur=0.5):
    return arpeggio(notes, step, dur, partials, decay=0.2)


SFX = {
    "tile_select_1": lambda: click(1200, 0.06, 1),
    "tile_select_2": lambda: click(1500, 0.06, 2),
    "tile_deselect": lambda: click(800, 0.06, 3, 0.8),
    "tile_rollover": lambda: click(2200, 0.03, 4, 0.35),
    "negative": lambda: lowpass(tone(98, 0.35, REED, attack=0.01, decay=0.4, vibrato=(18, 0.03)), 1800),
    "click_hint": lambda: arpeggio([76, 83], 0.08, 0.4),
    "click_shuffle": lambda: mix([(0.035 * i, click(900 + 70 * (i % 5), 0.04, 10 + i, 0.7)) for i in range(14)]),
    "click_submit": lambda: mix([(0, click(1300, 0.05, 5)), (0.03, arpeggio([79, 84], 0.06, 0.35))]),
    "sets_activated": lambda: arpeggio([84, 88, 91, 96], 0.06, 0.45, BELL),
    "sets_tileplaced": lambda: mix([(0, tone(260, 0.14, WOOD, attack=0.001, decay=0.03)),
                                    (0, gain(click(1000, 0.04, 6), 0.5))]),
    "sets_flyto": lambda: swoosh(0.45, 7, 600, 5000),
    "match_antique": lambda: mix([(0, arpeggio([72, 76, 79, 84, 88], 0.08, 0.9, BELL, 0.5)),
                                  (0.32, gain(tone(N(96), 0.8, CHIME, decay=0.4, vibrato=(6, 0.004)), 0.3))]),
    "bramo_start": lambda: mix([(0, tone(N(67), 0.22, BRASS, attack=0.02, decay=0.5)),
                                (0.2, tone(N(72), 0.5, BRASS, attack=0.02, decay=0.6, vibrato=(5, 0.006)))]),
    "bramo_good": lambda: arpeggio([72, 76, 79, 84], 0.1, 0.5, BRASS, 0.5),
    "bramo_bad": lambda: mix([(0, tone(N(62), 0.3, BRASS, attack=0.02, decay=0.8, slide=-0.03)),
                              (0.3, tone(N(61), 0.3, BRASS, attack=0.02, decay=0.8, slide=-0.03)),
                              (0.6, tone(N(60), 0.7, BRASS, attack=0.02, decay=0.8, slide=-0.06, vibrato=(6, 0.01)))]),
    "collection_select": lambda: mix([(0, click(1600, 0.04, 8, 0.7)), (0.01, tone(N(88), 0.15, CHIME, decay=0.05))]),
    "collection_place": lambda: mix([(0, tone(220, 0.16, WOOD, attack=0.001, decay=0.035)),
                                     (0.05, gain(arpeggio([84, 91], 0.05, 0.3, BELL), 0.5))]),
    "editor_place": lambda: mix([(0, click(1400, 0.05, 9)), (0, tone(N(81), 0.1, CHIME, decay=0.03))]),
    "editor_delete": lambda: tone(N(69), 0.14, CHIME, attack=0.002, decay=0.05, slide=-0.4),
    "keystroke": lambda: typewriter(11),
    "map_grammasattic_over": lambda: location_jingle([72, 79], BELL),
    "map_yardsale_over": lambda: location_jingle([67, 71, 74], ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.3))),
    "map_fleamarket_over": lambda: location_jingle([62, 65, 69], REED),
    "map_antiqueshop_over": lambda: location_jingle([77, 81, 84], CHIME),
    "map_estatesale_over": lambda: location_jingle([69, 72, 76], CHIME, 0.12),
    "map_texasauction_over": lambda: location_jingle([64, 68, 71], ((1, 1.0), (2, 0.8), (3, 0.6), (5, 0.4))),
    "map_auctionhouse_over": lambda: location_jingle([70, 74, 77], BRASS),
    "speed_end": lambda: mix(gavel(2) + [(0.5, tone(N(88), 1.0, BELL, attack=0.002, decay=0.5))]),
}


# Loudness of the effects relative to one another (peak level).
PEAK = {"tile_rollover": 0.3, "keystroke": 0.5, "tile_select_1": 0.6, "tile_select_2": 0.6, "tile_deselect": 0.55,
        "editor_place": 0.55, "editor_delete": 0.55, "collection_select": 0.6, "negative": 0.65}


def make_sfx(item):
    name, out, oggenc = item
    x = sy.fade_out(SFX[name](), 0.01)
    sy.encode_ogg(sy.pcm16(x, PEAK.get(name, 0.75)), os.path.join(out, "audio", "sfx", name + ".ogg"), oggenc, 4,
                  zlib.crc32(name.encode()) & 0x7FFFFFFF)
    return name


# ---------------------------------------------------------------- music

VOICES = {
    "musicbox": dict(partials=((1, 1.0), (2, 0.3), (4, 0.2), (6, 0.08)), attack=0.003, decay=0.45, release=0.25, level=0.30),
    "piano": dict(partials=((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (5, 0.06)), attack=0.005, decay=0.6,
                  release=0.3, level=0.22, sustain=0.08),
    "pluck": dict(partials=((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.3), (5, 0.18), (6, 0.1)), attack=0.002,
                  decay=0.22, release=0.12, level=0.16),
    "banjo": dict(partials=((1, 1.0), (2, 0.8), (3, 0.6), (4, 0.45), (5, 0.3), (7, 0.2)), attack=0.001,
                  decay=0.14, release=0.08, level=0.22),
    "pad": dict(partials=((1, 1.0), (2, 0.2), (3, 0.08)), attack=0.5, decay=2.0, release=0.8, level=0.07,
                sustain=0.75, vibrato=0.003),
    "strings": dict(partials=((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.22), (5, 0.15)), attack=0.25, decay=1.5,
                    release=0.5, level=0.11, sustain=0.75, vibrato=0.004),
    "organ": dict(partials=((1, 1.0), (2, 0.55), (3, 0.45), (4, 0.25), (6, 0.15)), attack=0.03, decay=1.0,
                  release=0.12, level=0.15, sustain=0.8, vibrato=0.004),
    "flute": dict(partials=((1, 1.0), (2, 0.12), (3, 0.05)), attack=0.05, decay=1.0, release=0.15, level=0.24,
                  sustain=0.8, vibrato=0.006),
    "bass": dict(partials=((1, 1.0), (2, 0.45), (3, 0.15)), attack=0.01, decay=0.45, release=0.12, level=0.30,
                 sustain=0.3),
    "brass": dict(partials=((1, 1.0), (2, 0.75), (3, 0.5), (4, 0.3), (5, 0.18), (6, 0.1)), attack=0.06,
                  decay=1.2, release=0.15, level=0.16, sustain=0.75, vibrato=0.005),
    "bell": dict(partials=((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.2), (6, 0.1)), attack=0.002, decay=0.6,
                 release=0.4, level=0.22),
}

MODES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10]}

RHYTHMS = {  # melody rhythms for one bar, in beats
    3: [[1, 1, 1], [2, 1], [1.5, 0.5, 1], [1, 0.5, 0.5, 1], [3]],
    4: [[1, 1, 1, 1], [2, 1, 1], [1, 1, 2], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [2, 2], [1, 0.5, 0.5, 1, 1]],
}


def load_music():
    rows = []
    with open(os.path.join(HERE, "music.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            p = [v.strip() for v in line.split("|")]
            rows.append(dict(name=p[0], seconds=float(p[1]), bpm=float(p[2]), meter=int(p[3]), key=int(p[4]),
                             mode=p[5], prog=[int(v) for v in p[6].split()], lead=p[7], accomp=p[8],
                             bass=p[9], pad=p[10], echo=float(p[11]), seed=int(p[12])))
    return rows


def track_length(r):
    bar = r["meter"] * 60.0 / r["bpm"]
    phrase = len(r["prog"])
    bars = max(phrase, int(round(r["seconds"] / bar / phrase)) * phrase)
    return bars, bar


def chord(scale, key, degree):
    """The triad on a scale degree, as MIDI notes around the key's octave."""
    idx = degree - 1
    return [key + scale[(idx + k) % 7] + 12 * ((idx + k) // 7) for k in (0, 2, 4)]


def compose(r):
    rnd = random.Random(r["seed"])
    scale = MODES[r["mode"]]
    bars, bar = track_length(r)
    beat = bar / r["meter"]
    t = sy.Track(bars * bar)
    voices = {k: sy.Voice(**VOICES[k]) for k in {r["lead"], r["accomp"].split(":")[1], r["bass"], r["pad"]}
              if k != "none"}
    style, acc = r["accomp"].split(":")
    melody_notes = [r["key"] + 12 + s for s in scale] + [r["key"] + 24 + s for s in scale[:5]]
    # two phrases of motifs (A and B), played A A B A with small changes
    phrase = len(r["prog"])

    def motif():
        out = []
        pos = rnd.randrange(3, 7)
        for b in range(phrase):
            rhythm = rnd.choice(RHYTHMS[r["meter"]])
            ch = chord(scale, r["key"] + 12, r["prog"][b])
            notes = []
            for k, d in enumerate(rhythm):
                if k == 0:  # strong beat: nearest chord tone
                    cands = [i for i, m in enumerate(melody_notes) if (m - ch[0]) % 12 in [(c - ch[0]) % 12 for c in ch]]
                    pos = min(cands, key=lambda i: abs(i - pos))
                else:
                    pos = max(0, min(len(melody_notes) - 1, pos + rnd.choice([-2, -1, -1, 1, 1, 2, 0])))
                notes.append((d, melody_notes[pos]))
            if b == phrase - 1:  # phrases end on the tonic
                notes[-1] = (notes[-1][0], r["key"] + 12)
            out.append(notes)
        return out

    a, b = motif(), motif()
    form = [a, a, b, a]
    nphrases = bars // phrase
    for p in range(nphrases):
        m = form[p % len(form)]
        for bi in range(phrase):
            bar_no = p * phrase + bi
            t0 = bar_no * bar
            degree = r["prog"][bi]
            ch = chord(scale, r["key"], degree)
            # lead (rests now and then so the tune breathes)
            if r["lead"] != "none" and not (p % 4 == 3 and bi >= phrase - 2 and rnd.random() < 0.5):
                x = t0
                for d, note in m[bi]:
                    if rnd.random() > 0.08:
                        t.add(voices[r["lead"]].render(note, d * beat * 0.92), x)
                    x += d * beat
            # bass
            if r["bass"] != "none":
                root = ch[0] - 24 if ch[0] - 24 >= 36 else ch[0] - 12
                if style in ("boomchick", "waltz"):
                    t.add(voices[r["bass"]].render(root, beat * 0.9), t0)
                    if r["meter"] == 4:
                        t.add(voices[r["bass"]].render(root + 7, beat * 0.9), t0 + 2 * beat)
                else:
                    t.add(voices[r["bass"]].render(root, bar * 0.5), t0)
                    t.add(voices[r["bass"]].render(root, bar * 0.45), t0 + bar * 0.5)
            # accompaniment
            v = voices[acc]
            if style == "arp":
                pattern = [0, 1, 2, 1, 0, 1, 2, 1] if r["meter"] == 4 else [0, 1, 2, 1, 2, 1]
                for k, idx in enumerate(pattern):
                    note = ch[idx] + (12 if k % 4 == 2 else 0)
                    t.add(v.render(note, beat * 0.5), t0 + k * beat * 0.5)
            elif style == "chords":
                for k in range(r["meter"]):
                    for note in ch:
                        t.add(v.render(note, beat * 0.85), t0 + k * beat)
            elif style == "waltz":
                for k in range(1, r["meter"]):
                    for note in ch:
                        t.add(v.render(note + 12, beat * 0.6), t0 + k * beat)
            elif style == "boomchick":
                for k in (1, 3):
                    for note in ch:
                        t.add(v.render(note + 12, beat * 0.5), t0 + k * beat)
            elif style == "pulse":
                for k in range(r["meter"] * 2):
                    for note in ch:
                        t.add(v.render(note + 12, beat * 0.35), t0 + k * beat * 0.5)
            # pad holds the chord for the bar
            if r["pad"] != "none":
                for note in ch:
                    t.add(voices[r["pad"]].render(note, bar), t0)
    if r["echo"] > 0:
        t.echo(beat * 0.75, r["echo"])
    return t


def make_music(item):
    r, out, oggenc = item
    t = compose(r)
    sy.encode_ogg(t.pcm16(0.8), os.path.join(out, "audio", "music", r["name"] + ".ogg"), oggenc, 2,
                  zlib.crc32(r["name"].encode()) & 0x7FFFFFFF)
    return r["name"], t.n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--oggenc", default="oggenc")
    ap.add_argument("--sfx", action="store_true")
    ap.add_argument("--music", action="store_true")
    args = ap.parse_args()
    jobs = min(16, os.cpu_count() or 1)
    with multiprocessing.Pool(jobs) as pool:
        if args.sfx:
            pool.map(make_sfx, [(n, args.out, args.oggenc) for n in sorted(SFX)])
        if args.music:
            rows = load_music()
            for r in rows:
                bars, bar = track_length(r)
                if not 60 <= bars * bar <= 120:
                    raise SystemExit("%s would last %.1f s, not 60 to 120" % (r["name"], bars * bar))
            # longest first, so the pool finishes together
            rows.sort(key=lambda r: -track_length(r)[0] * track_length(r)[1])
            pool.map(make_music, [(r, args.out, args.oggenc) for r in rows], chunksize=1)


if __name__ == "__main__":
    main()
