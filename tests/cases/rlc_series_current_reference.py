# The capacitance of a series RLC (R = 10 ohm, L = 10 mH) on 10 V at 1 kHz
# that draws |I| = |V/(R + iwL + 1/(iwC))| = 0.3 A. By hand |Z|^2 = R^2 +
# (wL - 1/(wC))^2 = (V/0.3)^2, so 1/(wC) = wL -/+ sqrt((V/0.3)^2 - R^2):
# two roots, C = 1.6818687E-06 F and 5.1284256E-06 F. Here each is
# bisected on a sign change of |I| - 0.3 found on a logarithmic grid from
# 1E-12 to 1 F (the closed form is printed beside them), with Python's
# complex arithmetic. Prints the roots and the value lines of the root
# whose index is the argument (default 0, the lower).
import math
import sys

R, L, V, f, a = 10.0, 10e-3, 10.0, 1000.0, 0.3
w = 2 * math.pi * f


def parts(C):
    ZC = 1 / (1j * w * C)
    Z = R + 1j * w * L + ZC
    return ZC, Z, V / Z


def excess(C):
    return abs(parts(C)[2]) - a


def roots(lo, hi, n=20000):
    xs = [lo * (hi / lo) ** (k / n) for k in range(n + 1)]
    found = []
    for p, q in zip(xs, xs[1:]):
        if excess(p) * excess(q) < 0:
            for _ in range(200):
                mid = (p + q) / 2
                if (excess(mid) < 0) == (excess(p) < 0):
                    p = mid
                else:
                    q = mid
            found.append((p + q) / 2)
    return found


found = roots(1e-12, 1.0)
d = math.sqrt((V / a) ** 2 - R**2)
closed = sorted(1 / (w * (w * L + s * d)) for s in (1, -1))
print("# roots: " + " ".join(f"{r:.10E}" for r in found) + "; closed form: " +
      " ".join(f"{r:.10E}" for r in closed))
C = found[int(sys.argv[1]) if len(sys.argv) > 1 else 0]
ZC, Z, I = parts(C)
values = {"C": C, "f": f, "I_s": I, "L": L, "R": R, "V": V, "w": w, "Z": Z, "Z_C": ZC}
lines = [("a_r", a)]
for name, v in values.items():
    v = complex(v)
    lines += [(name + "_i", v.imag), (name + "_r", v.real)]
for name, v in sorted(lines, key=lambda p: p[0].upper()):
    print(f"{name}={v:.8E}")
