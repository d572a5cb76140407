#!/usr/bin/env python3
"""References of the initial-value problems of integral_ivp_test.cpp.

For each problem and state: the value at the end of the range and the size
its error is measured against there (|value| where the state keeps its
sign; its amplitude, the largest |value| over its last period, twice the
distance between its last two sign changes, where it oscillates). Values
come from the closed forms where there are some and otherwise from mpmath's
Taylor-series integrator (mpmath.odefun, 25 digits); the amplitudes from
the same solutions sampled at 20,000 points. With --solve-ivp it also prints
what SciPy's solve_ivp (RK45, rtol 1E-3, atol 1E-6: its defaults) makes of
each: the relative error beside the same size, and its number of
evaluations.

Needs mpmath; --solve-ivp needs SciPy too.
"""
import sys

import mpmath as mp

mp.mp.dps = 25
M = mp.mpf

# name: (T, y0, right-hand side on mpmath numbers, closed form or None)
PROBLEMS = {
    "decay_40": (40, [1], lambda t, y: [-M("0.1") * y[0]], lambda T: [mp.exp(-T / 10)]),
    "decay_160": (160, [1], lambda t, y: [-M("0.1") * y[0]], lambda T: [mp.exp(-T / 10)]),
    "decay_300": (300, [1], lambda t, y: [-M("0.1") * y[0]], lambda T: [mp.exp(-T / 10)]),
    "decay_300_from_1e-12": (300, [M("1e-12")], lambda t, y: [-M("0.1") * y[0]],
                             lambda T: [M("1e-12") * mp.exp(-T / 10)]),
    "decay_named_1e30": (M("276.31021115928548"), [M("1e30")], lambda t, y: [-M("0.1") * y[0]],
                         lambda T: [M("1e30") * mp.exp(-T / 10)]),
    "decay_1e-30": (M("27.631021115928548"), [M("1e-30")], lambda t, y: [-y[0]],
                    lambda T: [M("1e-30") * mp.exp(-T)]),
    "decay_intermediate": (300, [1], lambda t, y: [-M("0.1") * y[0]], lambda T: [mp.exp(-T / 10)]),
    "growth": (20, [1], lambda t, y: [y[0] / 2], lambda T: [mp.exp(T / 2)]),
    "growth_from_1e-20": (10, [M("1e-20")], lambda t, y: [y[0]], lambda T: [M("1e-20") * mp.exp(T)]),
    "logistic": (15, [M("0.01")], lambda t, y: [y[0] * (1 - y[0])], lambda T: [1 / (1 + 99 * mp.exp(-T))]),
    "algebraic_decay": (1000, [1], lambda t, y: [-y[0] ** 2], lambda T: [1 / (1 + M(T))]),
    "gaussian_decay": (5, [1], lambda t, y: [-2 * t * y[0]], lambda T: [mp.exp(-M(T) ** 2)]),
    "gaussian_growth": (6, [1], lambda t, y: [t * y[0]], lambda T: [mp.exp(M(T) ** 2 / 2)]),
    "harmonic": (10, [1, 0], lambda t, y: [y[1], -y[0]], lambda T: [mp.cos(T), -mp.sin(T)]),
    "spring_damper": (M("0.5"), [M("0.1"), 0], lambda t, y: [y[1], -(2 * y[1] + 400 * y[0])], None),
    "pendulum": (10, [1, 0], lambda t, y: [y[1], -M("9.81") * mp.sin(y[0])], None),
    "lotka_volterra": (20, [10, 10], lambda t, y: [M("1.1") * y[0] - M("0.4") * y[0] * y[1],
                                                   M("0.1") * y[0] * y[1] - M("0.4") * y[1]], None),
    "stiff_pair": (10, [1, 1], lambda t, y: [-1000 * y[0] + y[1], -y[1]],
                   lambda T: [(1 - M(1) / 999) * mp.exp(-1000 * M(T)) + mp.exp(-M(T)) / 999, mp.exp(-M(T))]),
    "van_der_pol": (20, [2, 0], lambda t, y: [y[1], (1 - y[0] ** 2) * y[1] - y[0]], None),
    "cooling": (3000, [100], lambda t, y: [-(y[0] - 20) / 200], lambda T: [20 + 80 * mp.exp(-M(T) / 200)]),
    "decay_chain": (40, [1, 0], lambda t, y: [-y[0] / 2, y[0] / 2 - y[1] / 20],
                    lambda T: [mp.exp(-M(T) / 2), M("0.5") / M("0.45") * (mp.exp(-M(T) / 20) - mp.exp(-M(T) / 2))]),
    "forced": (20, [0], lambda t, y: [-y[0] + mp.sin(t)],
               lambda T: [(mp.sin(T) - mp.cos(T) + mp.exp(-M(T))) / 2]),
    "modulated": (30, [1], lambda t, y: [mp.cos(t) * y[0]], lambda T: [mp.exp(mp.sin(T))]),
    "stiff_tracking": (M("1.5"), [0], lambda t, y: [-50 * (y[0] - mp.cos(t))],
                       lambda T: [(2500 * mp.cos(T) + 50 * mp.sin(T) - 2500 * mp.exp(-50 * M(T))) / 2501]),
    "airy": (10, [1, 0], lambda t, y: [y[1], -t * y[0]], None),
    "rotation_decay": (30, [1, 0], lambda t, y: [-y[0] / 10 - 2 * y[1], 2 * y[0] - y[1] / 10],
                       lambda T: [mp.exp(-M(T) / 10) * mp.cos(2 * T), mp.exp(-M(T) / 10) * mp.sin(2 * T)]),
}


def solution(name):
    T, y0, f, closed = PROBLEMS[name]
    if closed is not None and name != "spring_damper":
        return lambda t: closed(t)
    return mp.odefun(f, 0, [M(v) for v in y0], tol=M(10) ** -20, degree=30)


def size(sol, T, i):
    ts = [M(T) * k / 20000 for k in range(20001)]
    ys = [sol(t)[i] for t in ts]
    changes = [ts[k] for k in range(1, len(ts)) if ys[k - 1] != 0 and ys[k] != 0 and (ys[k - 1] > 0) != (ys[k] > 0)]
    if len(changes) < 2:
        return abs(ys[-1])
    window = 2 * (changes[-1] - changes[-2])
    return max(abs(ys[k]) for k in range(len(ts)) if ts[k] >= M(T) - window)


def main():
    ivp = "--solve-ivp" in sys.argv
    if ivp:
        from scipy.integrate import solve_ivp
    for name, (T, y0, f, _) in PROBLEMS.items():
        sol = solution(name)
        end = sol(M(T))
        line = name
        for i in range(len(y0)):
            s = size(sol, T, i)
            line += "  %s %s" % (mp.nstr(end[i], 17), mp.nstr(s, 6))
            if ivp:
                r = solve_ivp(lambda t, y: [float(v) for v in f(M(t), [M(u) for u in y])], (0, float(T)),
                              [float(v) for v in y0])
                line += " (solve_ivp %.2e, %d evaluations)" % (abs(r.y[i, -1] - float(end[i])) / float(s), r.nfev)
        print(line)


if __name__ == "__main__":
    main()
