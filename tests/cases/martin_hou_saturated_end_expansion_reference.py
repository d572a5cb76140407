#!/usr/bin/python3
"""Reference values of martin_hou_saturated_end_expansion.txt: hand
calculation of beta = -(1/rho)(d rho/dT)_P at the saturated ends of R134a
by the Martin-Hou equation with its record (fluid 9, English units: R, psia,
ft3/lbm), the derivatives taken analytically:
  P = R T/w + sum(i=2..5) (Ai + Bi T + Ci E)/w^i,  w = v - b,  E = exp(-K T/Tc);
  vapour: beta = -(dP/dT)_v / (v (dP/dv)_T) at the root v of P(v, T) = Psat(T)
          on the gas branch (the largest), ln Psat = c1/T + c2 + c3 T + c4 (1 - T/Tc)^1.5;
  liquid (held incompressible at its saturated density rho_f(T)):
          beta = -(d rho_f/dT)/rho_f, rho_f = Af + Bf y + Cf y^2 + Df tau + Ef y^4,
          tau = 1 - T/Tc, y = tau^(1/3).
Prints the value lines of the case's .expected file."""
import math

AF, BF, CF, DF, EF = 31.976, 51.16709, 63.9001, -72.21399, 49.30054
VP = (-6036.23, 16.4299, -0.00161558, 2.78366)
R, B = 0.1051781, 0.005535127
A = {2: -4.447446, 3: 0.08630833, 4: -0.001001713, 5: -1.063691e-06}
BT = {2: 0.002352, 3: -2.961652e-05, 4: 0.0, 5: 1.079076e-08}
C = {2: -131.4301, 3: 3.856549, 4: 0.0, 5: -0.0003137839}
K, TC = 5.475, 673.65


def pressure(v, T):
    w, e = v - B, math.exp(-K * T / TC)
    return R * T / w + sum((A[i] + BT[i] * T + C[i] * e) / w**i for i in range(2, 6))


def dp_dv(v, T):
    w, e = v - B, math.exp(-K * T / TC)
    return -R * T / w**2 - sum(i * (A[i] + BT[i] * T + C[i] * e) / w**(i + 1) for i in range(2, 6))


def dp_dt(v, T):
    w, e = v - B, math.exp(-K * T / TC)
    return R / w + sum((BT[i] - C[i] * K / TC * e) / w**i for i in range(2, 6))


def vapour_beta(T):
    tau = 1 - T / TC
    psat = math.exp(VP[0] / T + VP[1] + VP[2] * T + VP[3] * tau**1.5)
    # The gas branch's root: down from the ideal gas's volume, where the
    # pressure lies below psat, in steps of 1 % to the first volume above
    # it, then bisection.
    hi = R * T / psat
    lo = hi / 1.01
    while pressure(lo, T) < psat:
        hi, lo = lo, lo / 1.01
    for _ in range(200):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if pressure(mid, T) > psat else (lo, mid)
    v = (lo + hi) / 2
    return -dp_dt(v, T) / (v * dp_dv(v, T))


def liquid_beta(T):
    tau = 1 - T / TC
    y = tau ** (1 / 3)
    rho = AF + BF * y + CF * y * y + DF * tau + EF * y**4
    drho_dtau = BF / (3 * y * y) + 2 * CF / (3 * y) + DF + 4 * EF * y / 3
    return drho_dtau / TC / rho


print("beta_liq_099=%.7E [1/R]" % liquid_beta(0.99 * TC))
print("beta_vap_090=%.7E [1/R]" % vapour_beta(0.9 * TC))
print("beta_vap_099=%.7E [1/R]" % vapour_beta(0.99 * TC))
