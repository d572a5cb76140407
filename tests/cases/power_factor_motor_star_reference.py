# The capacitance per phase of a star bank at a star motor load, slightly
# unbalanced (14 ohm + 30 mH, 13 ohm + 32 mH, 15 ohm + 28 mH per phase),
# fed by a 4-wire network (400 V, 50 Hz; line 0.2 ohm + 0.5 mH, neutral
# 0.3 ohm + 0.3 mH), that brings the supply power factor S_r/|S| to 0.95.
# The load star point's voltage by nodal analysis from the three branch
# admittances and the neutral's, S = sum of V_k*conj(I_k), then bisection
# on C between bounds where S_r/|S| - 0.95 changes sign. Besides the lagging
# root (about 5.5E-5 F) the network has a leading one and two more above
# 1E-2 F, where the bank all but shorts the load and the line's own
# inductance sets the power factor. Prints the roots and the value lines
# of the root whose index is the argument (default 0, the lagging root), as
# voq-solve --digits 9 prints them.
import cmath
import math
import sys

f = 50.0
w = 2 * math.pi * f
Vp = 400 / math.sqrt(3)
V = [Vp, Vp * (-0.5 - 1j * math.sqrt(3) / 2), Vp * (-0.5 + 1j * math.sqrt(3) / 2)]
Zline = 0.2 + 1j * w * 0.5e-3
ZN = 0.3 + 1j * w * 0.3e-3
Zl = [14 + 1j * w * 0.030, 13 + 1j * w * 0.032, 15 + 1j * w * 0.028]


def network(C):
    Zcap = 1 / (1j * w * C)
    Z = [Zline + z * Zcap / (z + Zcap) for z in Zl]
    # (V_k - V_N)/Z_k summed is V_N/Z_N.
    VN = sum(v / z for v, z in zip(V, Z)) / (sum(1 / z for z in Z) + 1 / ZN)
    I = [(v - VN) / z for v, z in zip(V, Z)]
    S = sum(v * i.conjugate() for v, i in zip(V, I))
    return Zcap, Z, VN, I, S


def excess(C):
    S = network(C)[4]
    return S.real / abs(S) - 0.95


def bisect(lo, hi):
    assert excess(lo) * excess(hi) < 0
    for _ in range(200):
        mid = (lo + hi) / 2
        if (excess(mid) < 0) == (excess(lo) < 0):
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


roots = [bisect(5e-5, 1e-4), bisect(1e-4, 3e-4), bisect(1.2e-2, 1.8e-2), bisect(3e-2, 4e-2)]
print("# roots: " + " ".join(f"{r:.9E}" for r in roots))
C = roots[int(sys.argv[1]) if len(sys.argv) > 1 else 0]
Zcap, Z, VN, I, S = network(C)
values = {"C": C, "f": f, "I_a": I[0], "I_b": I[1], "I_c": I[2], "pf": S.real / abs(S), "S": S, "V_a": V[0],
          "V_b": V[1], "V_c": V[2], "V_N": VN, "V_p": Vp, "w": w, "Z_a": Z[0], "Z_b": Z[1], "Z_cap": Zcap,
          "Z_c": Z[2], "Z_la": Zl[0], "Z_lb": Zl[1], "Z_lc": Zl[2], "Z_line": Zline, "Z_N": ZN}
lines = []
for name, v in values.items():
    v = complex(v)
    if name != "pf":
        lines.append((name + "_i", v.imag))
    lines.append((name + "_r", v.real))
for name, v in sorted(lines, key=lambda p: p[0].upper()):
    print(f"{name}={v:.8E}")
