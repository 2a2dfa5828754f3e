#!/usr/bin/env python3
"""Synthesizes the default sounds of the program folder.

Writes start.wav, reach.wav, bighit1.wav, hit1.wav and fail.wav as 16-bit PCM
mono at 22050 Hz into the folder given as the only argument (default: assets/
beside this script). Python standard library only; the output is the same on
every run.

start.wav and reach.wav play in a loop while the drum spins or a reach hangs,
so each comes round to its own start: start.wav is made of notes that fall
silent at the end of their step, reach.wav of partials that hand over to one
another, and their beats fit a whole number of times into the loop. The
player rewinds them without a click at the seam (check_seamless refuses to
write one that would click). The three result sounds play once.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buffer, start_seconds, samples, gain=1.0):
    offset = int(round(start_seconds * RATE))
    needed = offset + len(samples)
    if needed > len(buffer):
        buffer.extend([0.0] * (needed - len(buffer)))
    for i, value in enumerate(samples):
        buffer[offset + i] += gain * value


def envelope(n, attack, release, shape=None):
    """Linear attack and release in samples around an optional body shape."""
    out = []
    for i in range(n):
        level = 1.0
        if i < attack:
            level = i / attack
        if i >= n - release:
            level = min(level, (n - 1 - i) / release)
        if shape is not None:
            level *= shape(i / n)
        out.append(max(level, 0.0))
    return out


def tone(hz, seconds, partials=((1, 1.0),), attack=0.005, release=0.02, decay=0.0,
         vibrato=0.0, glide_to=None):
    """A note made of harmonic partials, ending exactly at zero."""
    n = int(round(seconds * RATE))
    env = envelope(n, max(1, int(attack * RATE)), max(1, int(release * RATE)),
                   (lambda x: math.exp(-decay * x * seconds)) if decay else None)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        f = hz if glide_to is None else hz * (glide_to / hz) ** (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        value = sum(a * math.sin(k * phase) for k, a in partials)
        out.append(value * env[i])
    return out


def bell(hz, seconds, decay=6.0):
    """A struck bell: slightly inharmonic partials that die away at their own rates."""
    n = int(round(seconds * RATE))
    parts = ((1.0, 1.0, 1.0), (2.0, 0.5, 1.6), (3.01, 0.25, 2.4), (4.17, 0.15, 3.2))
    release = int(0.02 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        value = sum(a * math.exp(-decay * r * t) * math.sin(TAU * hz * m * t)
                    for m, a, r in parts)
        attack = min(1.0, i / (0.002 * RATE))
        tail = min(1.0, (n - 1 - i) / release)
        out.append(value * attack * tail)
    return out


def tick(seconds, seed, brightness=0.6):
    """A short noise click, the hi-hat of the running loop."""
    rng = random.Random(seed)
    n = int(round(seconds * RATE))
    out = []
    previous = 0.0
    for i in range(n):
        white = rng.uniform(-1.0, 1.0)
        high = white - brightness * previous  # crude high-pass: keeps it crisp
        previous = white
        out.append(high * math.exp(-i / (0.012 * RATE)) * min(1.0, i / 8.0, (n - 1 - i) / 20.0))
    return out


def normalise(samples, peak=0.85):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def write_wav(path, samples):
    frames = bytearray()
    for v in samples:
        frames += struct.pack('<h', int(round(max(-1.0, min(1.0, v)) * 32767)))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def check_seamless(name, samples):
    """Rewound at its end, a loop goes from its last sample straight to its
    first. A click is a kink there: the second difference across the seam
    must stay within twice the largest one of the last 64 samples (or 256,
    about -42 dB, where the end is near silence)."""
    def bend(a, b, c):
        return abs(a - 2 * b + c)
    seam = max(bend(samples[-2], samples[-1], samples[0]), bend(samples[-1], samples[0], samples[1]))
    tail = max(bend(samples[i - 1], samples[i], samples[i + 1])
               for i in range(len(samples) - 64, len(samples) - 1))
    limit = max(2 * tail, 256 / 32767)
    if seam > limit:
        raise SystemExit(f'{name}: the loop bends by {seam:.4f} at the seam (limit {limit:.4f})')


def running_loop():
    """start.wav: a bouncy arpeggio over a bass with a tick on every step, 1.6 s."""
    step = 0.1
    steps = 16
    out = silence(step * steps)
    organ = ((1, 1.0), (2, 0.35), (3, 0.15))
    # C - G - A minor - F, two steps per chord tone: lively, never resolving.
    arpeggio = [72, 76, 79, 84, 71, 74, 79, 83, 72, 76, 81, 84, 72, 77, 81, 84]
    bass = [48, 48, 43, 43, 45, 45, 41, 41]
    for i, note in enumerate(arpeggio):
        mix_into(out, i * step, tone(midi_hz(note), step, organ, release=0.03, decay=4.0), 0.45)
        mix_into(out, i * step, tick(0.04, seed=i), 0.12 if i % 2 else 0.2)
    for i, note in enumerate(bass):
        mix_into(out, i * 2 * step, tone(midi_hz(note), 2 * step, ((1, 1.0), (2, 0.3)),
                                         release=0.04, decay=2.0), 0.5)
    return normalise(out[:int(round(step * steps * RATE))], 0.8)


def rising_loop():
    """reach.wav: an endlessly rising tone with a pulsing beat, 2 s.

    Octave-spaced partials each climb one octave per loop under a bell-shaped
    loudness curve, so the end of the loop is the start one octave lower: it
    seems to rise forever. Each partial's phase is written as a function of its
    position on the octave scale alone, so partial k at the end of the loop
    has exactly the phase and loudness of partial k + 1 at the start.
    """
    period = 2.0
    n = int(round(period * RATE))
    f0 = 55.0
    octaves = 7
    centre = octaves / 2.0
    pulse_hz = 8.0  # whole cycles in the loop: 16 pulses
    out = []
    for i in range(n):
        t = i / RATE
        climb = t / period
        value = 0.0
        for k in range(-1, octaves + 1):
            position = k + climb
            weight = math.exp(-((position - centre) ** 2) / 2.0)
            # The integral of f0 * 2 ** (k + t / period) over t, plus a constant
            # that makes it depend on the position only.
            phase = TAU * f0 * period * 2.0 ** position / math.log(2.0)
            value += weight * math.sin(phase)
        beat = 0.55 + 0.45 * (0.5 - 0.5 * math.cos(TAU * pulse_hz * t))
        out.append(value * beat)
    return normalise(out, 0.75)


def fanfare():
    """bighit1.wav: a brass call that lands on a bright major chord, about 2 s."""
    brass = ((1, 1.0), (2, 0.7), (3, 0.5), (4, 0.35), (5, 0.2), (6, 0.12))
    out = silence(2.1)
    call = [(0.00, 67, 0.12), (0.13, 67, 0.12), (0.26, 67, 0.12), (0.39, 72, 0.45),
            (0.86, 67, 0.14), (1.00, 72, 0.14)]
    for start, note, length in call:
        mix_into(out, start, tone(midi_hz(note), length, brass, attack=0.015, release=0.03), 0.5)
    for note in (72, 76, 79, 84):
        mix_into(out, 1.16, tone(midi_hz(note), 0.94, brass, attack=0.02, release=0.35,
                                 vibrato=0.004), 0.28)
    for i, note in enumerate((84, 88, 91, 96)):
        mix_into(out, 1.16 + 0.05 * i, bell(midi_hz(note), 0.9 - 0.05 * i, decay=3.0), 0.12)
    return normalise(out, 0.85)


def chime():
    """hit1.wav: three rising bell notes, about 1 s."""
    out = silence(1.0)
    for i, note in enumerate((76, 79, 84)):
        mix_into(out, 0.12 * i, bell(midi_hz(note), 1.0 - 0.12 * i, decay=4.5), 0.4)
    return normalise(out[:int(1.0 * RATE)], 0.8)


def miss():
    """fail.wav: two soft falling notes, the second sagging further, about 1 s."""
    soft = ((1, 1.0), (2, 0.2), (3, 0.05))
    out = silence(1.05)
    mix_into(out, 0.0, tone(midi_hz(64), 0.3, soft, attack=0.02, release=0.08,
                            glide_to=midi_hz(63)), 0.6)
    mix_into(out, 0.32, tone(midi_hz(60), 0.72, soft, attack=0.02, release=0.3, vibrato=0.012,
                             glide_to=midi_hz(55)), 0.6)
    return normalise(out, 0.6)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'assets')
    sounds = {
        'start.wav': (running_loop(), True),
        'reach.wav': (rising_loop(), True),
        'bighit1.wav': (fanfare(), False),
        'hit1.wav': (chime(), False),
        'fail.wav': (miss(), False),
    }
    for name, (samples, loops) in sounds.items():
        if loops:
            check_seamless(name, samples)
        path = os.path.join(folder, name)
        write_wav(path, samples)
        print(f'{name}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes')


if __name__ == '__main__':
    main()
