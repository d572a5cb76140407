# The 3 dB frequencies of a series RLC band-pass (R = 20 ohm, L = 10 mH,
# C = 1 uF) whose output is taken across R: |H| = |R/(R + iwL + 1/(iwC))|
# = 1/sqrt(2). By hand wL - 1/(wC) = -/+R, so w = (-/+R + sqrt(R^2 +
# 4L/C))/(2L): two roots, w = 9049.8756 and 11049.8756 rad/s, the
# bandwidth R/L = 2000 rad/s apart. Here each is bisected on a sign change
# of |H| - 1/sqrt(2) found on a logarithmic grid from 1 to 1E9 rad/s (the
# closed form is printed beside them), with Python's complex arithmetic.
# Prints the roots and the value lines of the root whose index is the
# argument (default 1, the upper).
import math
import sys

R, L, C = 20.0, 10e-3, 1e-6
g = 1 / math.sqrt(2)


def parts(w):
    s = 1j * w
    return s, R / (R + s * L + 1 / (s * C))


def excess(w):
    return abs(parts(w)[1]) - g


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


found = roots(1.0, 1e9)
closed = [(s * R + math.sqrt(R**2 + 4 * L / C)) / (2 * L) for s in (-1, 1)]
print("# roots: " + " ".join(f"{r:.10E}" for r in found) + "; closed form: " +
      " ".join(f"{r:.10E}" for r in closed))
w = found[int(sys.argv[1]) if len(sys.argv) > 1 else 1]
s, H = parts(w)
values = {"C": C, "H": H, "L": L, "R": R, "s": s, "w": w}
lines = [("g_r", g)]
for name, v in values.items():
    v = complex(v)
    lines += [(name + "_i", v.imag), (name + "_r", v.real)]
for name, v in sorted(lines, key=lambda p: p[0].upper()):
    print(f"{name}={v:.8E}")
