# The capacitance per phase of a star bank at an unbalanced star load, fed
# by a 4-wire network (400 V, 50 Hz; line 0.2 ohm + 0.5 mH, neutral 0.3 ohm
# + 0.3 mH), that brings the supply power factor S_r/|S| to 0.95: the load
# star point's voltage by nodal analysis from the three branch admittances
# and the neutral's, S = sum of V_k*conj(I_k), then bisection on C around
# each of its roots (lagging below, leading above the pf maximum, and two
# above 1E-2 F). Prints the four roots and the value lines of the lagging
# one's case (with the argument "leading", of the leading one's).
import cmath
import math
import sys

f = 50.0
w = 2 * math.pi * f
Vp = 400 / math.sqrt(3)
V = [Vp, Vp * cmath.exp(-2j * math.pi / 3), Vp * cmath.exp(2j * math.pi / 3)]
Zline = 0.2 + 1j * w * 0.5e-3
ZN = 0.3 + 1j * w * 0.3e-3
Zl = [12 + 1j * w * 0.030, 15 + 1j * w * 0.025, 10 + 1j * w * 0.035]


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


lagging = bisect(5e-5, 1.2e-4)
leading = bisect(1.2e-4, 3e-4)
# Two more where the bank all but shorts the load and the line's own
# inductance sets the power factor.
high = [bisect(1.2e-2, 1.8e-2), bisect(3e-2, 4e-2)]
print(f"# roots: {lagging:.10E} {leading:.10E} " + " ".join(f"{r:.10E}" for r in high))
root = leading if sys.argv[1:] == ["leading"] else lagging
Zcap, Z, VN, I, S = network(root)
print(f"C_r={root:.4G}")
for name, z in (("I_a", I[0]), ("I_b", I[1]), ("I_c", I[2]), ("S", S), ("V_N", VN), ("Z_a", Z[0]), ("Z_b", Z[1]),
                ("Z_cap", Zcap), ("Z_c", Z[2])):
    print(f"{name}_i={z.imag:.4G}")
    print(f"{name}_r={z.real:.4G}")
