#!/usr/bin/python3
"""The 2-D Bratu problem on an n x n grid, for the whole-process comparison
of voq-solve with SciPy's Newton iteration on SuperLU.

    (u[i-1,j] + u[i+1,j] + u[i,j-1] + u[i,j+1] - 4 u[i,j]) / h^2 + 6 exp(u[i,j]) = 0

on the interior points, u = 0 on the boundary, h = 1/(n+1), start u = 1.
Two variants add a term to each equation (as bench/newton_bench.cpp does):
"convection" adds 20 (u[i+1,j] - u[i-1,j]) / (2h), unsymmetric values on the
symmetric pattern; "onesided" adds 0.3 (u[i+2,j] - u[i,j]) / h^2 where
i+2 <= n, an unsymmetric pattern.

Not a build or test dependency. Run with the system interpreter after
`apt-get install python3-scipy`:

    /usr/bin/python3 tools/bratu_grid_peer.py --write N FILE [TERM]   # the equations as a user writes them
    build/voq-solve --digits 9 FILE
    /usr/bin/python3 tools/bratu_grid_peer.py N [TERM [ORDER]]        # the peer: Newton with SuperLU

TERM is none (the default), convection or onesided; ORDER is SuperLU's
column order, COLAMD (the default, as spsolve uses it) or MMD_AT_PLUS_A.

The peer stops as voq-solve does by default: largest |residual| below 1e-6
(the right sides are 0, so the relative residual is the residual itself), or
largest change below 1e-9 after the third iteration, at most 250
iterations; a step that raises the largest residual is pulled back by 0.8 of
the last change, up to 15 times. It prints the iterations and u at the
points next to the centre (at n = 100, as voq-solve gives: u_50_50 and
u_51_51 0.79692981; with convection 0.16211413 and 0.15884190; one-sided
0.052987937 and 0.051953347), with the processor time of the iteration and
its matrix set-up (not the interpreter's start or SciPy's import)."""
import sys


TERMS = ("none", "convection", "onesided")


def write_equations(n, path, term="none"):
    h2 = 1.0 / ((n + 1) ** 2)
    two_h = 2.0 / (n + 1)

    def value(a, b):
        return "u_%d_%d" % (a, b) if 1 <= a <= n and 1 <= b <= n else "0"

    lines = []
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            terms = ["u_%d_%d" % (a, b) for (a, b) in ((i - 1, j), (i + 1, j), (i, j - 1), (i, j + 1))
                     if 1 <= a <= n and 1 <= b <= n]
            text = "(%s - 4*u_%d_%d)/%.17g + 6*exp(u_%d_%d)" % (" + ".join(terms), i, j, h2, i, j)
            if term == "convection":
                text += " + 20*(%s - %s)/%.17g" % (value(i + 1, j), value(i - 1, j), two_h)
            elif term == "onesided" and i + 2 <= n:
                text += " + 0.3*(u_%d_%d - u_%d_%d)/%.17g" % (i + 2, j, i, j, h2)
            lines.append(text + " = 0")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def solve(n, term="none", order="COLAMD"):
    import time
    import numpy as np
    import scipy.sparse as sp
    from scipy.sparse.linalg import splu

    start = time.process_time()
    h2 = 1.0 / ((n + 1.0) * (n + 1.0))
    t = sp.diags([np.ones(n - 1), -2 * np.ones(n), np.ones(n - 1)], [-1, 0, 1])
    eye = sp.identity(n)
    # Unknown (i, j) sits at (i-1)*n + (j-1): i is the slow index.
    a = (sp.kron(t, eye) + sp.kron(eye, t)) / h2
    if term == "convection":
        # 20 (u[i+1,j] - u[i-1,j]) / (2h): the neighbours one block row away.
        d = sp.diags([-np.ones(n - 1), np.ones(n - 1)], [-1, 1])
        a = a + sp.kron(d, eye) * (20.0 / (2.0 / (n + 1.0)))
    elif term == "onesided":
        # 0.3 (u[i+2,j] - u[i,j]) / h^2 on the rows with i+2 <= n.
        rows = np.zeros(n)
        rows[: n - 2] = 1
        d = sp.diags([-rows, np.ones(n - 2)], [0, 2])
        a = a + sp.kron(d, eye) * (0.3 / h2)
    a = a.tocsc()
    u = np.ones(n * n)
    r = a @ u + 6 * np.exp(u)
    iterations = 0
    while True:
        iterations += 1
        jacobian = (a + sp.diags(6 * np.exp(u))).tocsc()
        # SuperLU with its default COLAMD column order, as spsolve uses it.
        change = splu(jacobian, permc_spec=order).solve(-r)
        previous = np.max(np.abs(r))
        u = u + change
        r = a @ u + 6 * np.exp(u)
        passes = 1
        if previous > 1e-6:
            while np.max(np.abs(r)) > previous and passes < 16:
                change = -0.8 * change
                u = u + change
                r = a @ u + 6 * np.exp(u)
                passes += 1
        largest = np.max(np.abs(r))
        if largest < 1e-6 or (np.max(np.abs(change)) < 1e-9 and iterations > 3) or iterations > 250:
            break
    elapsed = time.process_time() - start
    print("iterations %d, largest residual %.3e, %.3f s (%s)" % (iterations, largest, elapsed, order))
    k = n // 2
    print("u_%d_%d=%.8E" % (k, k, u[(k - 1) * n + (k - 1)]))
    print("u_%d_%d=%.8E" % (k + 1, k + 1, u[k * n + k]))


if __name__ == "__main__":
    if len(sys.argv) in (4, 5) and sys.argv[1] == "--write" and (len(sys.argv) == 4 or sys.argv[4] in TERMS):
        write_equations(int(sys.argv[2]), sys.argv[3], *sys.argv[4:])
    elif 2 <= len(sys.argv) <= 4 and (len(sys.argv) < 3 or sys.argv[2] in TERMS):
        solve(int(sys.argv[1]), *sys.argv[2:])
    else:
        sys.exit(__doc__)
