# The ejector's root checked by hand. The property values (the saturated
# states, h_ns, x_n, s_m = s(P_e, h_m), h_ds = h(P_c, s_m)) are those voq-solve
# printed at f1c81709, before a refused trial step ended this solve; the
# algebra of the mixing and the diffuser is recomputed here from u, and the
# diffuser's equation h_ds - h_m = eta_d (h_0 - h_m) closes to 1E-10 of h_0.
# The ASHRAE reference state (h = 0 at -40 C saturated liquid) puts the
# NIST Chemistry WebBook's IIR values 148.4 kJ/kg higher: its saturated
# vapour at 80 C, 429.0 kJ/kg, is h_1 = 280.6 kJ/kg here.
from ejector_cycle import check_root

u = 2.66001824378E-01
h_1, h_2, h_3 = 2.80588571735E+05, 2.56163811656E+05, 1.00861694756E+05
h_ns, v_3 = 2.45601785057E+05, 8.56526250296E-04
P_g, P_c = 2.63524681731E+03, 8.87473090336E+02
h_ds = 2.71527409255E+05

check_root(u, h_1, h_2, h_3, h_ns, v_3, P_g, P_c, h_ds, closes=1e-10)
