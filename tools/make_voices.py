#!/usr/bin/env python3
"""Speaks the game's voice clips: content/voices.json names, for each clip, the file it is kept in
(under content/voices/) and the words; each becomes a small mono 16-bit file at 11025 Hz that the
game plays as it is.

Needs espeak-ng only here, when the words change; the game itself never speaks. Each clip is
spoken fast enough to end within the clip's length in content/game.json.

    python3 tools/make_voices.py            # every clip
    python3 tools/make_voices.py Pay100     # only these
"""
import io
import json
import os
import subprocess
import sys
import wave
from array import array

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CONTENT = os.path.join(ROOT, "content")
RATE = 11025
# Who says what: the attendant at the fuel stop answers the driver.
VOICES = {"HowManyLitters": "en-gb+f3"}
DEFAULT_VOICE = "en-gb"
SPEEDS = (165, 185, 205, 230, 260, 290)


def speak(words, voice, speed):
    out = subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", "45", "--stdout", words],
                         check=True, capture_output=True).stdout
    with wave.open(io.BytesIO(out)) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    samples = array("h", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, samples


def to_rate(rate, samples):
    """Down to RATE by averaging the source samples that fall on each output sample."""
    step = rate / RATE
    out = array("h")
    n = int(len(samples) / step)
    for i in range(n):
        a, b = int(i * step), max(int(i * step) + 1, int((i + 1) * step))
        chunk = samples[a:b]
        out.append(int(sum(chunk) / len(chunk)))
    return out


def trim(samples, floor=300):
    loud = [i for i, s in enumerate(samples) if abs(s) > floor]
    if not loud:
        return samples
    pad = RATE // 50
    return samples[max(0, loud[0] - pad):min(len(samples), loud[-1] + pad)]


def write(path, samples):
    data = array("h", samples)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def main(names):
    with open(os.path.join(CONTENT, "voices.json")) as f:
        voices = {k: v for k, v in json.load(f).items() if not k.startswith("_")}
    with open(os.path.join(CONTENT, "game.json")) as f:
        lengths = json.load(f)["clips"]
    os.makedirs(os.path.join(CONTENT, "voices"), exist_ok=True)
    total = 0
    for name in names or sorted(voices):
        words = voices[name]["words"]
        limit = lengths[name]
        for speed in SPEEDS:
            rate, samples = speak(words, VOICES.get(name, DEFAULT_VOICE), speed)
            samples = trim(to_rate(rate, samples))
            if len(samples) <= limit * RATE:
                break
        else:
            samples = samples[:int(limit * RATE)]
        path = os.path.join(CONTENT, voices[name]["file"])
        write(path, samples)
        size = os.path.getsize(path)
        total += size
        print(f"{name}: {len(samples) / RATE:.2f} s of {limit} s at speed {speed}, {size} bytes")
    print(f"{total} bytes in all")


if __name__ == "__main__":
    main(sys.argv[1:])
