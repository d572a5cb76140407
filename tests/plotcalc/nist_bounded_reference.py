#!/usr/bin/python3
"""Reference values of the bounded curve fits: the constrained minima of the
NIST StRD nonlinear regression problems (tests/data/nist/*.dat) with a bound
on one coefficient, found by SciPy's bounded least squares
(scipy.optimize.least_squares, method='trf'; Debian python3-scipy 1.10.1).
Three sets, chosen by the first argument:

  lower  a lower bound 3 certified standard deviations above the certified
         value, the start 10 deviations above it;
  upper  an upper bound 3 deviations below the certified value, the start 10
         deviations below it;
  box    both: the lower bound 20 deviations below and the upper bound 3
         deviations below the certified value, the start 10 below it.

For each problem and coefficient two runs: one from the certified values
with that coefficient on its binding bound (the constrained minimum), and one
from NIST's start 1 and start 2 with that coefficient at its start as above
(whether trf itself gets there from the starts the program is given).

Prints a header of "#" lines, then per line: problem, start, coefficient
(1-based), whether trf from that start reached the constrained minimum (its
residual sum of squares within 1e-9 relative of the minimum's), the
minimum's residual sum of squares and its coefficients.

Run with /usr/bin/python3 from the top of the tree:
  nist_bounded_reference.py lower > tests/data/nist/bounded_minima.txt
  nist_bounded_reference.py upper > tests/data/nist/bounded_minima_upper.txt
  nist_bounded_reference.py box > tests/data/nist/bounded_minima_box.txt
Further arguments name the problems to run (all when none)."""
import math
import sys

import numpy as np
from scipy.optimize import least_squares

MODELS = {
    "Misra1a": lambda b, x: b[0] * (1 - np.exp(-b[1] * x)),
    "Chwirut2": lambda b, x: np.exp(-b[0] * x) / (b[1] + b[2] * x),
    "Chwirut1": lambda b, x: np.exp(-b[0] * x) / (b[1] + b[2] * x),
    "Lanczos3": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-b[3] * x) + b[4] * np.exp(-b[5] * x),
    "Gauss1": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-(x - b[3]) ** 2 / b[4] ** 2)
    + b[5] * np.exp(-(x - b[6]) ** 2 / b[7] ** 2),
    "Gauss2": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-(x - b[3]) ** 2 / b[4] ** 2)
    + b[5] * np.exp(-(x - b[6]) ** 2 / b[7] ** 2),
    "DanWood": lambda b, x: b[0] * x ** b[1],
    "Misra1b": lambda b, x: b[0] * (1 - (1 + b[1] * x / 2) ** (-2)),
    "Kirby2": lambda b, x: (b[0] + b[1] * x + b[2] * x ** 2) / (1 + b[3] * x + b[4] * x ** 2),
    "Hahn1": lambda b, x: ((b[0] + b[1] * x + b[2] * x ** 2 + b[3] * x ** 3)
                           / (1 + b[4] * x + b[5] * x ** 2 + b[6] * x ** 3)),
    "Nelson": lambda b, x: b[0] - b[1] * np.trunc(x / 1000) * np.exp(-b[2] * (x - 1000 * np.trunc(x / 1000))),
    "MGH17": lambda b, x: b[0] + b[1] * np.exp(-x * b[3]) + b[2] * np.exp(-x * b[4]),
    "Lanczos1": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-b[3] * x) + b[4] * np.exp(-b[5] * x),
    "Lanczos2": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-b[3] * x) + b[4] * np.exp(-b[5] * x),
    "Gauss3": lambda b, x: b[0] * np.exp(-b[1] * x) + b[2] * np.exp(-(x - b[3]) ** 2 / b[4] ** 2)
    + b[5] * np.exp(-(x - b[6]) ** 2 / b[7] ** 2),
    "Misra1c": lambda b, x: b[0] * (1 - (1 + 2 * b[1] * x) ** (-0.5)),
    "Misra1d": lambda b, x: b[0] * b[1] * x * ((1 + b[1] * x) ** (-1)),
    "Roszman1": lambda b, x: b[0] - b[1] * x - np.arctan(b[2] / (x - b[3])) / math.pi,
    "ENSO": lambda b, x: b[0] + b[1] * np.cos(2 * math.pi * x / 12) + b[2] * np.sin(2 * math.pi * x / 12)
    + b[4] * np.cos(2 * math.pi * x / b[3]) + b[5] * np.sin(2 * math.pi * x / b[3])
    + b[7] * np.cos(2 * math.pi * x / b[6]) + b[8] * np.sin(2 * math.pi * x / b[6]),
    "MGH09": lambda b, x: b[0] * (x ** 2 + x * b[1]) / (x ** 2 + x * b[2] + b[3]),
    "Thurber": lambda b, x: ((b[0] + b[1] * x + b[2] * x ** 2 + b[3] * x ** 3)
                             / (1 + b[4] * x + b[5] * x ** 2 + b[6] * x ** 3)),
    "BoxBOD": lambda b, x: b[0] * (1 - np.exp(-b[1] * x)),
    "Rat42": lambda b, x: b[0] / (1 + np.exp(b[1] - b[2] * x)),
    "MGH10": lambda b, x: b[0] * np.exp(b[1] / (x + b[2])),
    "Eckerle4": lambda b, x: (b[0] / b[1]) * np.exp(-0.5 * ((x - b[2]) / b[1]) ** 2),
    "Rat43": lambda b, x: b[0] / ((1 + np.exp(b[1] - b[2] * x)) ** (1 / b[3])),
    "Bennett5": lambda b, x: b[0] * (b[1] + x) ** (-1 / b[2]),
}


def read(name):
    starts, certified, deviation, rows = [[], []], [], [], []
    in_data = False
    for line in open("tests/data/nist/%s.dat" % name):
        words = line.split()
        if not words:
            continue
        if words[0].startswith("Data:"):
            in_data = " y" in line and "Response" not in line
            continue
        if len(words) >= 6 and words[0][0] == "b" and words[0][1:].isdigit() and words[1] == "=":
            starts[0].append(float(words[2]))
            starts[1].append(float(words[3]))
            certified.append(float(words[4]))
            deviation.append(float(words[5]))
            continue
        if in_data:
            rows.append([float(w) for w in words])
    y = np.array([r[0] for r in rows])
    x = np.array([r[1] for r in rows])
    if name == "Nelson":  # as the program's curve carries it
        x = 1000 * x + np.array([r[2] for r in rows])
        y = np.log(y)
    return starts, np.array(certified), np.array(deviation), x, y


def fit(model, x, y, x0, lower, upper):
    def residual(b):
        with np.errstate(all="ignore"):
            r = y - model(b, x)
        return np.where(np.isfinite(r), r, 1e150)

    r = least_squares(residual, x0, bounds=(lower, upper), method="trf", ftol=1e-15, xtol=1e-15, gtol=1e-15,
                      max_nfev=20000)
    return r, float(np.sum(residual(r.x) ** 2))


# Per set: the bounds (in certified deviations from the certified value, None
# for none), the binding one, and the start.
SETS = {
    "lower": {"lower": 3, "upper": None, "binding": 3, "start": 10,
              "text": "a\n# lower bound on one coefficient 3 certified standard deviations above its"
                      "\n# certified value",
              "start_text": "the coefficient 10 deviations above its certified value"},
    "upper": {"lower": None, "upper": -3, "binding": -3, "start": -10,
              "text": "an\n# upper bound on one coefficient 3 certified standard deviations below its"
                      "\n# certified value",
              "start_text": "the coefficient 10 deviations below its certified value"},
    "box": {"lower": -20, "upper": -3, "binding": -3, "start": -10,
            "text": "both\n# bounds on one coefficient, 20 and 3 certified standard deviations below"
                    " its\n# certified value",
            "start_text": "the coefficient 10 deviations below its certified value"},
}

HEADER = ("# Constrained minima of the NIST StRD nonlinear regression problems with %s, by SciPy"
          " least_squares(method='trf') (Debian python3-scipy" """
# 1.10.1), written by tests/plotcalc/nist_bounded_reference.py%s.
# problem, start (1, 2), bounded coefficient (1-based), 1 when trf from that
# start (%s) reached the
# minimum, the minimum's residual sum of squares, its coefficients.""")


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else "lower"
    names = sys.argv[2:]
    setting = SETS[kind]
    print(HEADER % (setting["text"], "" if kind == "lower" else " " + kind, setting["start_text"]))
    for name, model in MODELS.items():
        if names and name not in names:
            continue
        starts, certified, deviation, x, y = read(name)
        for k in range(len(certified)):
            lower = np.full(len(certified), -np.inf)
            upper = np.full(len(certified), np.inf)
            if setting["lower"] is not None:
                lower[k] = certified[k] + setting["lower"] * deviation[k]
            if setting["upper"] is not None:
                upper[k] = certified[k] + setting["upper"] * deviation[k]
            x0 = certified.copy()
            x0[k] = certified[k] + setting["binding"] * deviation[k]
            best, best_rss = fit(model, x, y, x0, lower, upper)
            for start in (0, 1):
                s0 = np.array(starts[start])
                s0[k] = certified[k] + setting["start"] * deviation[k]
                r, rss = fit(model, x, y, s0, lower, upper)
                if rss < best_rss:
                    best, best_rss = r, rss
                reached = r.status > 0 and abs(rss - best_rss) <= 1e-9 * best_rss
                print(name, start + 1, k + 1, int(reached), "%.17g" % best_rss, " ".join("%.17g" % v for v in best.x))


if __name__ == "__main__":
    main()
