# The ejector cycle's algebra, recomputed by hand from the entrainment ratio
# u and the property values voq-solve printed: the nozzle, the mixing and
# the diffuser, and the cycle's heats and pump work. The diffuser's
# equation h_ds - h_m = eta_d (h_0 - h_m) must close to `closes` of h_0;
# the derived values are printed as name=value for the case's .expected.
from math import sqrt


def check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds, eta_n=0.90, eta_d=0.80, closes=1e-9):
    h_n = h_1 - eta_n * (h_1 - h_ns)
    V_n = sqrt(2 * (h_1 - h_n))
    V_m = V_n / (1 + u)
    h_0 = (h_1 + u * h_2) / (1 + u)
    h_m = h_0 - V_m ** 2 / 2
    closure = (h_ds - h_m) - eta_d * (h_0 - h_m)
    assert abs(closure) < closes * h_0, closure
    w_p = v_3 * (P_g - P_c) * 1000
    q_e = u * (h_2 - h_3)
    q_g = h_1 - (h_3 + w_p)
    for name, value in [("COP", q_e / q_g), ("h_0", h_0), ("h_m", h_m), ("h_n", h_n), ("q_e", q_e),
                        ("q_g", q_g), ("V_m", V_m), ("V_n", V_n), ("w_p", w_p)]:
        print(f"{name}={value:.11E}")
