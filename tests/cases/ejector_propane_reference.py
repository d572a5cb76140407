# The ejector's root for Propane checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from ejector_cycle import check_root

u = 2.68259928948E-01
h_1, h_2, h_3 = 6.30069522965E+05, 5.85478111269E+05, 2.93548373422E+05
h_ns, v_3 = 5.63213035253E+05, 2.10064618042E-03
P_g, P_c = 3.13145293625E+03, 1.21454884953E+03
h_ds = 6.13155945596E+05

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds)
