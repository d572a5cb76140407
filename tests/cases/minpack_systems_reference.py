#!/usr/bin/env python3
"""Reference roots of six nonlinear systems of the MINPACK-1 test set
(J. J. More, B. S. Garbow and K. E. Hillstrom, "Testing unconstrained
optimization software", ACM TOMS 7 (1981) 17-41, problems 3, 7, 28, 29, 30
and 31 in their system form), written in minpack_systems.txt as voq-solve
reads them, each with its own variables:

  p1, p2   Powell badly scaled      10^4 p1 p2 = 1, exp(-p1) + exp(-p2) = 1.0001
  q1..q3   helical valley           10 (q3 - 10 theta) = 0, 10 (r - 1) = 0, q3 = 0
  b[1..10] Broyden tridiagonal      (3 - 2 b_i) b_i - b_(i-1) - 2 b_(i+1) + 1 = 0
  c1..c10  Broyden banded           c_i (2 + 5 c_i^2) + 1 - sum c_j (1 + c_j) = 0
  d[1..10] discrete boundary value  2 d_i - d_(i-1) - d_(i+1) + h^2 (d_i + t_i + 1)^3 / 2 = 0
  e1..e10  discrete integral eq.    e_i + h [(1 - t_i) sum_(j<=i) t_j g_j
                                             + t_i sum_(j>i) (1 - t_j) g_j] / 2 = 0,
                                    g_j = (e_j + t_j + 1)^3 (g1..g10: a statement
                                    holds at most 252 characters)

with h = 1/11 and t_i = i h. Each system is solved here independently of
voq-solve, by mpmath's multidimensional Newton method (findroot, 40
digits) from the start voq-solve uses: the paper's start of -1 for the two
Broyden systems (given by --guess; from 1 neither method converges), the
guess 1 for every other unknown, except for Powell's badly scaled system,
which is symmetric in p1 and p2: its
Jacobian at (1, 1) is singular, and voq-solve's restart from random
guesses finds the root with p1 the larger (the mirror image of the one the
paper lists), which is found here from (10, 1e-5). Prints the value lines
of the case, in voq-solve's order (by name, ignoring case).

With --equations it prints the text of minpack_systems.txt instead.
"""
import sys

import mpmath as mp

mp.mp.dps = 40
N = 10
H = mp.mpf(1) / (N + 1)


def banded_neighbours(i):
    return [j for j in range(max(1, i - 5), min(N, i + 1) + 1) if j != i]


def equations_text():
    lines = [
        '"Six systems of the MINPACK-1 test set, each with its own unknowns,',
        ' all from the guess 1. Reference values: minpack_systems_reference.py"',
        "$UNITSYSTEM RADIAN",
        "10000*p1*p2 = 1",
        "exp(-p1) + exp(-p2) = 1.0001",
        "10*(q3 - 10*arctan(q2/q1)/(2*pi)) = 0",
        "10*(sqrt(q1^2 + q2^2) - 1) = 0",
        "q3 = 0",
        "b[0] = 0",
        "b[11] = 0",
        "DUPLICATE i=1,10",
        "  (3 - 2*b[i])*b[i] - b[i-1] - 2*b[i+1] + 1 = 0",
        "END",
    ]
    for i in range(1, N + 1):
        s = " + ".join(f"c{j}*(1 + c{j})" for j in banded_neighbours(i))
        lines.append(f"c{i}*(2 + 5*c{i}^2) + 1 = {s}")
    lines += [
        "d[0] = 0",
        "d[11] = 0",
        "DUPLICATE i=1,10",
        "  2*d[i] - d[i-1] - d[i+1] + (d[i] + i/11 + 1)^3/(2*11^2) = 0",
        "END",
    ]
    for j in range(1, N + 1):
        lines.append(f"g{j} = (e{j} + {j}/11 + 1)^3")
    for i in range(1, N + 1):
        low = " + ".join(f"{j}*g{j}" for j in range(1, i + 1))
        high = " + ".join(f"{11 - j}*g{j}" for j in range(i + 1, N + 1))
        rhs = f"{11 - i}*({low})"
        if high:
            rhs += f" + {i}*({high})"
        lines.append(f"e{i} + ({rhs})/(22*11^2) = 0")
    return "\n".join(lines) + "\n"


def solve(f, start):
    return mp.findroot(f, [mp.mpf(x) for x in start], tol=mp.mpf(10) ** -35, maxsteps=200)


def powell(p1, p2):
    return [10**4 * p1 * p2 - 1, mp.exp(-p1) + mp.exp(-p2) - mp.mpf("1.0001")]


def helical(q1, q2, q3):
    return [10 * (q3 - 10 * mp.atan(q2 / q1) / (2 * mp.pi)), 10 * (mp.sqrt(q1**2 + q2**2) - 1), q3]


def broyden_tridiagonal(*b):
    x = [0] + list(b) + [0]
    return [(3 - 2 * x[i]) * x[i] - x[i - 1] - 2 * x[i + 1] + 1 for i in range(1, N + 1)]


def broyden_banded(*c):
    x = [0] + list(c)
    return [x[i] * (2 + 5 * x[i] ** 2) + 1 - sum(x[j] * (1 + x[j]) for j in banded_neighbours(i))
            for i in range(1, N + 1)]


def boundary_value(*d):
    x = [0] + list(d) + [0]
    return [2 * x[i] - x[i - 1] - x[i + 1] + H**2 * (x[i] + i * H + 1) ** 3 / 2 for i in range(1, N + 1)]


def integral_equation(*e):
    x = [0] + list(e)
    t = [i * H for i in range(N + 1)]
    out = []
    for i in range(1, N + 1):
        low = sum(t[j] * (x[j] + t[j] + 1) ** 3 for j in range(1, i + 1))
        high = sum((1 - t[j]) * (x[j] + t[j] + 1) ** 3 for j in range(i + 1, N + 1))
        out.append(x[i] + H * ((1 - t[i]) * low + t[i] * high) / 2)
    return out


if len(sys.argv) > 1 and sys.argv[1] == "--equations":
    sys.stdout.write(equations_text())
    sys.exit(0)

values = {}
ones = ["1"] * N
for name, f, start in [
    ("p", powell, ["10", "1e-5"]),
    ("q", helical, ["1"] * 3),
    ("b", broyden_tridiagonal, ["-1"] * N),
    ("c", broyden_banded, ["-1"] * N),
    ("d", boundary_value, ones),
    ("e", integral_equation, ones),
]:
    root = solve(f, start)
    for k in range(len(start)):
        key = f"{name}[{k + 1}]" if name in "bd" else f"{name}{k + 1}"
        values[key] = root[k]
for j in range(1, N + 1):
    values[f"g{j}"] = (values[f"e{j}"] + j * H + 1) ** 3
for name in "bd":
    values[f"{name}[0]"] = mp.mpf(0)
    values[f"{name}[11]"] = mp.mpf(0)


def order(key):
    # voq-solve's order: by name ignoring case (c10 before c2); the elements
    # of an array by their index.
    if "[" in key:
        base, index = key[:-1].split("[")
        return (base.lower(), int(index))
    return (key.lower(), -1)


for key in sorted(values, key=order):
    value = values[key]
    # The helical valley's root (1, 0, 0) comes out with q2 near 1e-40.
    if abs(value) < mp.mpf(10) ** -30:
        value = 0
    print(f"{key}={float(value):.15E}")
