"""What the game's sound is made of, read from the samples SDL's disk driver writes: the
stretches of sound between silences, and the steady tones within one."""

RATE = 48000  # sound frames a second


def tones(samples, rate=RATE, min_ms=25):
    """Splits a stretch of sound into steady tones: [(start, end, hertz)], start and end in
    frames. The wave's rises through zero (zeros skipped) mark its periods; a tone is a run
    of at least three periods of about the same length. Runs shorter than min_ms are the
    seams where one tone gives way to the next, and are dropped; silence ends a run."""
    rises = []
    sign = 0
    for i, s in enumerate(samples):
        if s > 0:
            if sign < 0:
                rises.append(i)
            sign = 1
        elif s < 0:
            sign = -1
    periods = [b - a for a, b in zip(rises, rises[1:])]
    out = []
    i = 0
    while i < len(periods):
        base = periods[i]
        j = i
        while j + 1 < len(periods) and abs(periods[j + 1] - base) <= 0.12 * base:
            j += 1
        if j - i + 1 >= 3:
            run = sorted(periods[i:j + 1])
            period = run[len(run) // 2]
            # A tone begins about a period before its first rise and ends near its last.
            start, end = rises[i] - period, rises[j + 1]
            if (end - start) * 1000 / rate >= min_ms:
                out.append((start, end, rate / period))
        i = j + 1
    return out


def bursts(samples, rate=RATE, quiet_ms=60):
    """The stretches of sound [(start, end)] (frames) separated by at least quiet_ms of silence."""
    out = []
    quiet = int(quiet_ms * rate / 1000)
    start = last = None
    for i, s in enumerate(samples):
        if s:
            if start is None:
                start = i
            elif i - last > quiet:
                out.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        out.append((start, last + 1))
    return out
