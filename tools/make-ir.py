#!/usr/bin/env python3
# Writes a short cabinet-like IR (48 kHz, 16-bit mono, a decaying tone) for the install checks to
# load into the simulated pedal and to render through.
import math
import struct
import sys
import wave

with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(20000 * math.exp(-i / 200) * math.cos(i / 7))) for i in range(2000)))
