# A transformer-coupled load behind a series capacitor (230 V, 50 Hz;
# primary 2 ohm + 0.1 H, secondary 0.4 H, mutual 0.18 H, secondary 5 ohm,
# load 20 ohm): the input impedance Z_in = R_1 + i*w*L_1 + (w*M)^2/Z_2 with
# Z_2 = R_2 + R_L + i*w*L_2 + 1/(i*w*C) is resistive (Im Z_in = 0) at two
# capacitances. Each is bisected between bounds where Im Z_in changes sign.
# Prints the two roots and each one's value lines, as voq-solve --digits 9
# prints them.
import math

f = 50.0
w = 2 * math.pi * f
R1, L1, L2, M, R2, RL = 2.0, 0.1, 0.4, 0.18, 5.0, 20.0


def reactance(C):
    Z2 = R2 + RL + 1j * w * L2 + 1 / (1j * w * C)
    return (R1 + 1j * w * L1 + (w * M) ** 2 / Z2).imag


def bisect(a, b):
    fa = reactance(a)
    for _ in range(200):
        m = (a + b) / 2
        if (reactance(m) > 0) == (fa > 0):
            a, fa = m, reactance(m)
        else:
            b = m
    return (a + b) / 2


def lines(C):
    ZC = 1 / (1j * w * C)
    Z2 = R2 + RL + 1j * w * L2 + ZC
    Zin = R1 + 1j * w * L1 + (w * M) ** 2 / Z2
    values = {"C": C, "f": f, "L_1": L1, "L_2": L2, "M": M, "omega": w, "R_1": R1, "R_2": R2, "R_L": RL,
              "V_s": 230.0, "Z_2": Z2, "Z_C": ZC, "Z_in": Zin}
    out = []
    for name, v in values.items():
        v = complex(v)
        out.append((name + "_i", v.imag))
        out.append((name + "_r", v.real))
    out.append(("X_r", 0.0))
    for name, v in sorted(out, key=lambda p: p[0].lower()):
        print("%s=%.8E" % (name, v))


for a, b in ((1e-5, 5e-5), (5e-5, 5e-4)):
    C = bisect(a, b)
    print("C = %.10E F" % C)
    lines(C)
