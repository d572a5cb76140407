# The capacitance of a parallel RLC tank (R = 1000 ohm, L = 10 mH) that sets
# its impedance |Zp| = |1/(1/R + 1/(iwL) + iwC)| to 66 ohm at 1 kHz. By hand
# |1/Zp|^2 = 1/R^2 + (wC - 1/(wL))^2, so wC = 1/(wL) -/+ sqrt(1/66^2 -
# 1/R^2): two roots, C = 1.2684890E-07 F and 4.9392103E-06 F, 39 times
# apart. Here each is bisected on a sign change of |Zp| - 66 found on a
# logarithmic grid from 1E-12 to 1 F (the closed form is printed beside
# them), with Python's complex arithmetic. Prints the roots and the value
# lines of the root whose index is the argument (default 1, the upper).
import math
import sys

R, L, f, m = 1000.0, 10e-3, 1000.0, 66.0
w = 2 * math.pi * f


def parts(C):
    ZC = 1 / (1j * w * C)
    ZL = 1j * w * L
    return ZC, ZL, 1 / (1 / R + 1 / ZL + 1 / ZC)


def excess(C):
    return abs(parts(C)[2]) - m


def roots(lo, hi, n=20000):
    xs = [lo * (hi / lo) ** (k / n) for k in range(n + 1)]
    found = []
    for a, b in zip(xs, xs[1:]):
        if excess(a) * excess(b) < 0:
            for _ in range(200):
                mid = (a + b) / 2
                if (excess(mid) < 0) == (excess(a) < 0):
                    a = mid
                else:
                    b = mid
            found.append((a + b) / 2)
    return found


found = roots(1e-12, 1.0)
d = math.sqrt(1 / m**2 - 1 / R**2)
closed = [(1 / (w * L) - d) / w, (1 / (w * L) + d) / w]
print("# roots: " + " ".join(f"{r:.10E}" for r in found) + "; closed form: " +
      " ".join(f"{r:.10E}" for r in closed))
C = found[int(sys.argv[1]) if len(sys.argv) > 1 else 1]
ZC, ZL, Zp = parts(C)
values = {"C": C, "f": f, "L": L, "R": R, "w": w, "Z_C": ZC, "Z_L": ZL, "Z_p": Zp}
lines = [("m_r", m)]
for name, v in values.items():
    v = complex(v)
    lines += [(name + "_i", v.imag), (name + "_r", v.real)]
for name, v in sorted(lines, key=lambda p: p[0].upper()):
    print(f"{name}={v:.8E}")
