"""SciPy's L-BFGS-B and Nelder-Mead over the 72 runs of tests/session/min_max_mgh_test.cpp and
tests/macros/min_max_mgh_macro_test.cpp (needs numpy and scipy): each problem 1-18 of More, Garbow and Hillstrom
from x0 and 10*x0 (clamped into the box), in the wide box and in the box that cuts the minimum off; a run reaches
the least value of its box when it ends successfully within 1E-5 of it (1E-8 where it is below 1E-3), as the tests
count their own; under each method's default limit and within 400 and 2000 values. Run: python3 scipy_runs.py
SciPy 1.10.1 gives L-BFGS-B 43 (default limit), 41 (400), 43 (2000); Nelder-Mead 47, 39, 52."""
import math
import numpy as np
from scipy.optimize import minimize
import mgh_problems as mgh
from reference_minima import XSTAR, wide, cut

# The least values of the boxes, as the test has them (wide, cut).
LEAST = {1: (0, 0.25), 2: (0, 48.98425367924), 3: (0, 4.37972251123473e-5), 4: (0, 8.1e11),
         5: (0, 0.0854036909545135), 6: (124.362182355615, 127.005547927043), 7: (0, 2.72663534191578),
         8: (8.21487730657897e-3, 1.19985429187686), 9: (1.12793276961865e-8, 2.5842768324654e-6),
         10: (87.9458551708511, 3215.73695679876), 11: (0, 9.58851298556049e-4), 12: (0, 0.541615151940014),
         13: (0, 0.937674194869922), 14: (0, 1.55670080043857), 15: (3.07505603849237e-4, 3.30247506971093e-4),
         16: (85822.2016263563, 210961.493645698), 17: (5.46489469748291e-5, 6.29741233358906e-5),
         18: (0, 3.67870145875219e-4)}


def value(k):
    def f(x):
        v = mgh.f(k, list(x))
        return v if math.isfinite(v) else 1e300
    return f


def main():
    # Each method under its own default limit (L-BFGS-B: 15,000 values), then within the limits the test puts on
    # the searches, 400 and 2000 values (each value of a finite-difference gradient counted).
    for limit in (None, 400, 2000):
        reached = {"L-BFGS-B": 0, "Nelder-Mead": 0}
        for k in range(1, 19):
            for box, (lo, hi) in enumerate((wide(k), cut(k))):
                for scale in (1, 10):
                    x0 = np.clip([scale * v for v in mgh.STARTS[k]], lo, hi)
                    least = LEAST[k][box]
                    for method in reached:
                        options = {} if limit is None else (
                            {"maxfun": limit} if method == "L-BFGS-B" else {"maxfev": limit})
                        r = minimize(value(k), x0, method=method, bounds=list(zip(lo, hi)), options=options)
                        ok = r.success and r.fun - least <= 1e-5 * max(abs(least), 1e-3)
                        reached[method] += ok
                        print(k, "cut" if box else "wide", scale, method, "R" if ok else "-", r.fun, r.nfev)
        print("limit", limit or "default", reached)


if __name__ == "__main__":
    main()
