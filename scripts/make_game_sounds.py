#!/usr/bin/env python3
"""Makes the game's sounds in app/assets/sounds: move.wav, capture.wav and low_time.wav.

Both are synthesised, so the files are ours and can be made again at will:
  python3 scripts/make_game_sounds.py

A move is one short wooden knock: a low body tone with a quick pitch drop, a filtered noise
click on top and a fast exponential decay. A capture is two knocks 35 ms apart, the second
brighter, so it reads as one piece striking another. The low-time warning is two soft beeps
(880 Hz, 70 ms each, 60 ms apart) with a touch of the octave, clearly not a piece. Each file is 16-bit mono at 44.1 kHz,
with 2 ms fades at both ends and the peak normalised to -1 dBFS. The noise is seeded, so the
output is the same on every run.
"""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 44100
PEAK = 10 ** (-1 / 20)  # -1 dBFS
OUT = Path(__file__).resolve().parent.parent / "app" / "assets" / "sounds"


def knock(length_s, base_hz, drop, decay_s, click, rng):
    n = int(RATE * length_s)
    samples = []
    phase = 0.0
    low = 0.0
    for i in range(n):
        t = i / RATE
        freq = base_hz * (1 + drop * math.exp(-t / 0.006))
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) + 0.35 * math.sin(2.7 * phase)
        # One-pole low-pass over white noise: a soft click, not a hiss.
        low += 0.25 * (rng.uniform(-1, 1) - low)
        noise = click * low * math.exp(-t / 0.004)
        samples.append((body * math.exp(-t / decay_s)) + noise)
    return samples


def beep(length_s, hz):
    n = int(RATE * length_s)
    attack = int(RATE * 0.005)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / attack) * math.exp(-t / (length_s * 0.6))
        out.append(env * (math.sin(2 * math.pi * hz * t) + 0.2 * math.sin(4 * math.pi * hz * t)))
    return out


def mix(*parts):
    total = max(offset + len(s) for offset, s in parts)
    out = [0.0] * total
    for offset, s in parts:
        for i, v in enumerate(s):
            out[offset + i] += v
    return out


def finish(samples):
    fade = int(RATE * 0.002)
    for i in range(fade):
        samples[i] *= i / fade
        samples[-1 - i] *= i / fade
    peak = max(abs(v) for v in samples) or 1.0
    return [v * PEAK / peak for v in samples]


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", round(v * 32767)) for v in samples))


def main():
    rng = random.Random(20261216)
    move = knock(0.11, 210, 0.8, 0.022, 1.6, rng)
    write("move.wav", finish(move))
    first = knock(0.09, 240, 0.9, 0.018, 1.8, rng)
    second = knock(0.14, 320, 1.0, 0.026, 2.4, rng)
    write("capture.wav", finish(mix((0, first), (int(RATE * 0.035), second))))
    tone = beep(0.07, 880)
    write("low_time.wav", finish(mix((0, tone), (int(RATE * 0.13), tone))))


if __name__ == "__main__":
    main()
