# The ejector's root for Ammonia checked by hand. The property values (the
# saturated states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are
# those voq-solve printed; the algebra of the nozzle, the mixing and the
# diffuser is recomputed here from u, and the diffuser's equation
# h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-9 of h_0. The (P, s) and
# (P, h) states of this cycle are checked against the fluid's own (T, v)
# answers by tests/properties/helmholtz_pressure_entropy_test.cpp.
from ejector_cycle import check_root

u = 2.89703133778E-01
h_1, h_2, h_3 = 1.47442378458E+06, 1.47210077872E+06, 3.66075057478E+05
h_ns, v_3 = 1.25702386217E+06, 1.70241885140E-03
P_g, P_c = 4.14055963118E+03, 1.35082403473E+03
h_ds = 1.45037574073E+06

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds)
