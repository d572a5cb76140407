# The capacitance across the load of an LC low-pass (source 50 ohm, 10 mH
# in series, C parallel to a 1000 ohm load) that puts |H| = |Zp/(Rs + iwL
# + Zp)|, Zp = ZC*RL/(ZC + RL), ZC = 1/(iwC), at 1/sqrt(2) of its DC value
# RL/(RL + Rs) at 1 kHz: bisection on C in [1E-6, 1E-5], where the excess
# changes sign once. Prints the value lines of the case.
import cmath
import math

Rs, L, RL, f = 50.0, 10e-3, 1000.0, 1000.0
w = 2 * math.pi * f
target = RL / (RL + Rs) / math.sqrt(2)


def parts(C):
    ZC = 1 / (1j * w * C)
    Zp = ZC * RL / (ZC + RL)
    return ZC, Zp, Zp / (Rs + 1j * w * L + Zp)


lo, hi = 1e-6, 1e-5
assert abs(parts(lo)[2]) > target > abs(parts(hi)[2])
for _ in range(200):
    mid = (lo + hi) / 2
    if abs(parts(mid)[2]) > target:
        lo = mid
    else:
        hi = mid
C = (lo + hi) / 2
ZC, Zp, H = parts(C)
values = dict(C_i=0.0, C_r=C, f_i=0.0, f_r=f, G_r=target, H_i=H.imag, H_r=H.real, L_i=0.0, L_r=L, R_L_i=0.0,
              R_L_r=RL, R_s_i=0.0, R_s_r=Rs, w_i=0.0, w_r=w, Z_C_i=ZC.imag, Z_C_r=ZC.real, Z_p_i=Zp.imag,
              Z_p_r=Zp.real)
for name in sorted(values, key=str.lower):
    print("%s=%.14E" % (name, values[name]))
