import math, struct, wave, sys
rate = 22050
dur = 2.0
n = int(rate * dur)
buf = [0.0] * n
# Three soft bell notes, each with a few inharmonic partials and a slow decay.
notes = [(0.00, 659.25), (0.18, 783.99), (0.36, 1046.50)]
partials = [(1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05)]
for start, f in notes:
    s0 = int(start * rate)
    for i in range(s0, n):
        t = (i - s0) / rate
        attack = min(1.0, t / 0.006)
        v = 0.0
        for mult, amp in partials:
            v += amp * math.exp(-t * (2.2 + 1.6 * mult)) * math.sin(2 * math.pi * f * mult * t)
        buf[i] += 0.26 * attack * v
# Fade the tail to silence.
for i in range(n - 2205, n):
    buf[i] *= (n - i) / 2205
peak = max(abs(x) for x in buf)
scale = 0.7 / peak
out = wave.open(sys.argv[1], 'wb')
out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate)
out.writeframes(b''.join(struct.pack('<h', int(x * scale * 32767)) for x in buf))
out.close()
