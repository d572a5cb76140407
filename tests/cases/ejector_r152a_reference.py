# The ejector's root for R152a checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from ejector_cycle import check_root

u = 2.78123308804E-01
h_1, h_2, h_3 = 5.43255749567E+05, 5.13250048580E+05, 2.62338577939E+05
h_ns, v_3 = 4.88519882709E+05, 1.14564227528E-03
P_g, P_c = 2.34522876036E+03, 7.94816749360E+02
h_ds = 5.30695288468E+05

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds)
