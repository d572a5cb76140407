# The ejector's root for n-Butane checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from ejector_cycle import check_root

u = 3.01358477729E-01
h_1, h_2, h_3 = 6.96858192536E+05, 5.99526921839E+05, 2.84411969224E+05
h_ns, v_3 = 6.18022320289E+05, 1.78310251681E-03
P_g, P_c = 1.01325883634E+03, 3.29197738677E+02
h_ds = 6.65939774921E+05

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds)
