# The ejector's root for Ammonia checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from math import sqrt

u = 2.89703133778E-01
h_1, h_2, h_3 = 1.47442378458E+06, 1.47210077872E+06, 3.66075057478E+05
h_ns, v_3 = 1.25702386217E+06, 1.70241885140E-03
P_g, P_c = 4.14055963118E+03, 1.35082403473E+03
h_ds = 1.45037574073E+06
eta_n, eta_d = 0.90, 0.80

h_n = h_1 - eta_n * (h_1 - h_ns)
V_n = sqrt(2 * (h_1 - h_n))
V_m = V_n / (1 + u)
h_0 = (h_1 + u * h_2) / (1 + u)
h_m = h_0 - V_m ** 2 / 2
closure = (h_ds - h_m) - eta_d * (h_0 - h_m)
assert abs(closure) < 1e-9 * h_0, closure
w_p = v_3 * (P_g - P_c) * 1000
q_e = u * (h_2 - h_3)
q_g = h_1 - (h_3 + w_p)
for name, value in [("COP", q_e / q_g), ("h_0", h_0), ("h_m", h_m), ("h_n", h_n), ("q_e", q_e),
                    ("q_g", q_g), ("V_m", V_m), ("V_n", V_n), ("w_p", w_p)]:
    print(f"{name}={value:.11E}")
