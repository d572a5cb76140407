# The capacitance that puts the -3 dB point of an RLC low-pass (series R
# and L, output across C) at 1 kHz: |H| = |1/(1 - w^2 L C + i w R C)| =
# 1/sqrt(2), found by bisection on C in [1E-7, 1E-5], where |H| - 1/sqrt(2)
# changes sign once (|H| rises to the resonance at C = 1/(w^2 L) = 2.53E-6
# and falls below 1/sqrt(2) after it). Prints the value lines of the case.
import math

R, L, f = 10.0, 0.01, 1000.0
w = 2 * math.pi * f


def excess(C):
    return abs(1 / complex(1 - w * w * L * C, w * R * C)) - 1 / math.sqrt(2)


lo, hi = 1e-7, 1e-5
assert excess(lo) > 0 and excess(hi) < 0
for _ in range(200):
    mid = (lo + hi) / 2
    if excess(mid) > 0:
        lo = mid
    else:
        hi = mid
C = (lo + hi) / 2
# Every variable is complex: the given ones are printed as their two parts.
values = dict(C_i=0.0, C_r=C, f_i=0.0, f_r=f, Hm_r=1 / math.sqrt(2), L_i=0.0, L_r=L, R_i=0.0, R_r=R, w_i=0.0,
              w_r=w)
for name in sorted(values, key=str.lower):
    print("%s=%.14E" % (name, values[name]))
