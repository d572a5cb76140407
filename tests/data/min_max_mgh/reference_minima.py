"""The least values of the 72 runs of tests/session/min_max_mgh_test.cpp: problems 1-18 of More, Garbow and
Hillstrom (ACM TOMS 7 (1981) 17-41) in a wide box and in a box that cuts the minimum off. For each box:
Nelder-Mead from 15 starts (x0, 10*x0 and the published minimiser, clamped, and 12 points about it), then Newton's
method on the variables off their bounds in 40 digits (mpmath), the conditions at the bounds checked (kkt=True).
Run: python3 reference_minima.py [problem ...]"""
import random, sys
from mpmath import mp, mpf, matrix, lu_solve, diff
import mgh_problems as mgh
mp.dps = 40
# Known unconstrained minimisers (approximate) from MGH / their remarks, polished below.
XSTAR = {1: [1, 1], 2: [5, 4], 3: [1.098159e-5, 9.106146], 4: [1e6, 2e-6], 5: [3, 0.5], 6: [0.2578, 0.2578],
         7: [1, 0, 0], 8: [0.08241, 1.133, 2.344], 9: [0.3989, 1.0, 0.0], 10: [0.0056096, 6181.35, 345.224],
         11: [50, 25, 1.5], 12: [1, 10, 1], 13: [0, 0, 0, 0], 14: [1, 1, 1, 1],
         15: [0.1928, 0.1913, 0.1231, 0.1361], 16: [-11.594, 13.204, -0.4034, 0.2368],
         17: [0.3754, 1.9358, -1.4647, 0.01287, 0.02212], 18: [1, 10, 1, 5, 4, 3]}
# The bounds that cut the minimum off: (variable from 0, lower or None, upper or None).
CUT = {1: [(0, None, 0.5)], 2: [(1, None, 3)], 3: [(1, None, 5)], 4: [(0, None, 1e5)], 5: [(1, 0.7, None)],
       6: [(0, 0.28, None)], 7: [(0, None, 0.5)], 8: [(0, 0.5, None)], 9: [(0, 0.4, None)], 10: [(0, 0.01, None)],
       11: [(0, None, 40)], 12: [(2, 2, None)], 13: [(0, 1, None)], 14: [(0, None, 0)], 15: [(0, 0.2, None)],
       16: [(0, 0, None)], 17: [(3, None, 0.02), (4, None, 0.02)], 18: [(3, 0, 4)]}

def wide(k):
    x0 = mgh.STARTS[k]; xs = XSTAR[k]
    lo, hi = [], []
    for a, s in zip(x0, xs):
        w = 10*max(1, abs(10*a), abs(s))
        lo.append(min(a, 10*a, s)-w); hi.append(max(a, 10*a, s)+w)
    return lo, hi

def cut(k):
    lo, hi = wide(k)
    for i, l, h in CUT[k]:
        if l is not None: lo[i] = l
        if h is not None: hi[i] = h
    return lo, hi

def nm(k, x, lo, hi, iters=4000):
    """Nelder-Mead on the clamped objective (floats), for a look for anything lower in the box."""
    n = len(x)
    cl = lambda p: [min(max(p[i], lo[i]), hi[i]) for i in range(n)]
    fx = lambda p: mgh.f(k, cl(p))
    pts = [cl(x)]
    for i in range(n):
        p = list(pts[0]); p[i] += 0.1*max(abs(p[i]), 1)*(1 if p[i]+0.1 <= hi[i] else -1); pts.append(cl(p))
    vals = [fx(p) for p in pts]
    for _ in range(iters):
        o = sorted(range(n+1), key=lambda i: vals[i]); pts = [pts[i] for i in o]; vals = [vals[i] for i in o]
        c = [sum(pts[i][j] for i in range(n))/n for j in range(n)]
        xr = [c[j]+(c[j]-pts[-1][j]) for j in range(n)]; fr = fx(xr)
        if fr < vals[0]:
            xe = [c[j]+2*(c[j]-pts[-1][j]) for j in range(n)]; fe = fx(xe)
            pts[-1], vals[-1] = (xe, fe) if fe < fr else (xr, fr)
        elif fr < vals[-2]:
            pts[-1], vals[-1] = xr, fr
        else:
            xc = [c[j]+0.5*(pts[-1][j]-c[j]) for j in range(n)]; fc = fx(xc)
            if fc < vals[-1]:
                pts[-1], vals[-1] = xc, fc
            else:
                for i in range(1, n+1):
                    pts[i] = [pts[0][j]+0.5*(pts[i][j]-pts[0][j]) for j in range(n)]; vals[i] = fx(pts[i])
    return cl(pts[0]), vals[0]

def grad(k, xm):
    n = len(xm)
    return [diff(lambda *vv: mgh.f(k, list(vv), mp), xm, tuple(1 if j == a else 0 for j in range(n))) for a in range(n)]

def polish_box(k, x, lo, hi):
    """Newton on the gradient over the variables off their bounds; a variable that leaves the box is held at the
    bound it crossed, one that is held with its gradient pointing into the box is let go."""
    n = len(x)
    lo = [mpf(v) for v in lo]; hi = [mpf(v) for v in hi]
    xm = [mpf(v) for v in x]
    held = set()
    for i in range(n):
        w = hi[i]-lo[i]
        if xm[i] <= lo[i]+mpf('1e-7')*w: xm[i] = lo[i]; held.add(i)
        elif xm[i] >= hi[i]-mpf('1e-7')*w: xm[i] = hi[i]; held.add(i)
    for outer in range(20):
        free = [i for i in range(n) if i not in held]
        def F(*v):
            y = list(xm)
            for j, i in enumerate(free): y[i] = v[j]
            return mgh.f(k, y, mp)
        for it in range(80):
            if not free: break
            v = [xm[i] for i in free]; m = len(v)
            g = [diff(F, v, tuple(1 if j == a else 0 for j in range(m))) for a in range(m)]
            H = matrix(m, m)
            for a in range(m):
                for b in range(a, m):
                    o = [0]*m; o[a] += 1; o[b] += 1
                    H[a, b] = H[b, a] = diff(F, v, tuple(o))
            try:
                d = lu_solve(H, matrix(g))
            except ZeroDivisionError:
                d = matrix(g)
            f0 = F(*v); step = mpf(1)
            if sum(g[a]*d[a] for a in range(m)) <= 0: d = matrix(g)  # not a descent direction: steepest
            while step > mpf(10)**-12:
                nv = [v[j]-step*d[j] for j in range(m)]
                nv = [min(max(nv[j], lo[free[j]]), hi[free[j]]) for j in range(m)]
                if F(*nv) <= f0: break
                step /= 2
            for j, i in enumerate(free): xm[i] = nv[j]
            if max(abs(nv[j]-v[j]) for j in range(m)) < mpf(10)**-28*(1+max(abs(t) for t in v)): break
        changed = False
        g = grad(k, xm)
        for i in range(n):
            if i not in held and (xm[i] == lo[i] or xm[i] == hi[i]): held.add(i); changed = True
            elif i in held and ((xm[i] == lo[i] and g[i] < 0) or (xm[i] == hi[i] and g[i] > 0)):
                held.discard(i); changed = True
        if not changed: break
    g = grad(k, xm)
    kkt = all((xm[i] == lo[i] and g[i] >= 0) or (xm[i] == hi[i] and g[i] <= 0) or
              (abs(g[i]) < mpf(10)**-12*(1+abs(mgh.f(k, xm, mp)))) for i in range(n))
    return xm, mgh.f(k, xm, mp), g, kkt

if __name__ == '__main__':
    ks = [int(a) for a in sys.argv[1:]] or range(1, 19)
    for k in ks:
        for name, (lo, hi) in (("wide", wide(k)), ("cut", cut(k))):
            random.seed(k)
            n = len(lo)
            starts = [[min(max(v, l), h) for v, l, h in zip(s, lo, hi)] for s in
                      (mgh.STARTS[k], [10*v for v in mgh.STARTS[k]], XSTAR[k])]
            for r in range(12):
                starts.append([min(max(s+random.uniform(-2, 2)*(abs(s)+1), l), h)
                               for s, l, h in zip(XSTAR[k], lo, hi)])
            best = None
            for s in starts:
                p, v = nm(k, s, lo, hi, 3000)
                if best is None or v < best[1]: best = (p, v)
            xm, fv, g, kkt = polish_box(k, best[0], lo, hi)
            print(f"{k} {name} f={mp.nstr(fv, 15)} nm={best[1]:.10g} kkt={kkt} x={[mp.nstr(t, 12) for t in xm]}")
            sys.stdout.flush()
