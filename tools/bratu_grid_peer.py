#!/usr/bin/python3
"""The 2-D Bratu problem on an n x n grid, for the whole-process comparison
of voq-solve with SciPy's Newton iteration on SuperLU.

    (u[i-1,j] + u[i+1,j] + u[i,j-1] + u[i,j+1] - 4 u[i,j]) / h^2 + 6 exp(u[i,j]) = 0

on the interior points, u = 0 on the boundary, h = 1/(n+1), start u = 1.

Not a build or test dependency. Run with the system interpreter after
`apt-get install python3-scipy`:

    /usr/bin/python3 tools/bratu_grid_peer.py --write N FILE   # the equations as a user writes them
    build/voq-solve --digits 9 FILE
    /usr/bin/python3 tools/bratu_grid_peer.py N                # the peer: Newton with SuperLU

The peer stops as voq-solve does by default: largest |residual| below 1e-6
(the right sides are 0, so the relative residual is the residual itself), or
largest change below 1e-9 after the third iteration, at most 250
iterations; a step that raises the largest residual is pulled back by 0.8 of
the last change, up to 15 times. It prints the iterations and u at the
points next to the centre (u_50_50 and u_51_51 at n = 100: 0.79692981,
as voq-solve gives)."""
import sys


def write_equations(n, path):
    h2 = 1.0 / ((n + 1) ** 2)
    lines = []
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            terms = ["u_%d_%d" % (a, b) for (a, b) in ((i - 1, j), (i + 1, j), (i, j - 1), (i, j + 1))
                     if 1 <= a <= n and 1 <= b <= n]
            lines.append("(%s - 4*u_%d_%d)/%.17g + 6*exp(u_%d_%d) = 0" % (" + ".join(terms), i, j, h2, i, j))
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def solve(n):
    import numpy as np
    import scipy.sparse as sp
    from scipy.sparse.linalg import splu

    h2 = 1.0 / ((n + 1.0) * (n + 1.0))
    t = sp.diags([np.ones(n - 1), -2 * np.ones(n), np.ones(n - 1)], [-1, 0, 1])
    eye = sp.identity(n)
    a = ((sp.kron(eye, t) + sp.kron(t, eye)) / h2).tocsc()
    u = np.ones(n * n)
    r = a @ u + 6 * np.exp(u)
    iterations = 0
    while True:
        iterations += 1
        jacobian = (a + sp.diags(6 * np.exp(u))).tocsc()
        # SuperLU with its default COLAMD column order, as spsolve uses it.
        change = splu(jacobian).solve(-r)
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
    print("iterations %d, largest residual %.3e" % (iterations, largest))
    k = n // 2
    print("u_%d_%d=%.8E" % (k, k, u[(k - 1) * n + (k - 1)]))
    print("u_%d_%d=%.8E" % (k + 1, k + 1, u[k * n + k]))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--write":
        write_equations(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 2:
        solve(int(sys.argv[1]))
    else:
        sys.exit(__doc__)
