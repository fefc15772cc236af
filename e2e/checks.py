"""A check of the game's behaviour: it holds, and says so in the log, or it fails the group."""


class Failure(AssertionError):
    """A check of the game's behaviour that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("  ok: " + message, flush=True)


def brief(values, most=16):
    """Some of a long list of numbers, rounded, for a message."""
    values = [round(v) for v in values]
    step = max(1, -(-len(values) // most))
    picked = values[::step]
    if values and picked[-1] != values[-1]:
        picked.append(values[-1])
    return picked
