# The ejector's root for R22 checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from ejector_cycle import check_root

u = 2.63798455645E-01
h_1, h_2, h_3 = 4.12113371573E+05, 4.08523082723E+05, 2.43216235780E+05
h_ns, v_3 = 3.78394112235E+05, 8.69126156014E-04
P_g, P_c = 3.66161414167E+03, 1.35527979604E+03
h_ds = 4.07563855268E+05

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds)
