#!/usr/bin/python3
"""Reference densities of the Bender, BWRS and MBWR fluids
(helmholtz_second_group_b_test.cpp): each fluid's published equation of
state evaluated by a second, independent implementation with an
independent transcription of the coefficients. Plain Python 3, no
packages; prints the C++ rows pasted into the test.

The coefficients are those of pychemqt's lib/mEoS/*.py
(github.com/jjgomera/pychemqt, commit a26588c5), each block citing the same
publication as our own data file:
  Isopentane: block "polt" of iC5.py, A. Polt, B. Platzer and G. Maurer,
    Chem. Tech. (Leipzig) 44 (1992) 216 (Bender, gamma 1.002528).
  RC318: block "platzer" of RC318.py, B. Platzer, A. Polt and G. Maurer,
    Thermophysical Properties of Refrigerants, Springer (1990).
  n-Hexane: block "starling" of nC6.py, K. E. Starling, Fluid
    Thermodynamic Properties for Light Petroleum Systems, Gulf (1973)
    (BWRS, gamma 0.42752599).
  Propylene: block "angus" of Propylene.py, S. Angus, B. Armstrong and K.
    M. de Reuck, IUPAC tables 7 (1980) (its reducing constants 365.57 K,
    5.3086 mol/L).
These four are reduced Helmholtz forms, evaluated here term by term:
  n delta^d tau^t exp(-gamma delta^c), P = rho R T (1 + delta dphi/ddelta).
They are reduced by the equations' own constants as our constant sets hold
them (pychemqt reduces the Bender and BWRS blocks by the fluid's modern
critical constants instead, 460.35 K and 3.271 mol/L for isopentane,
507.82 K and 233.18 kg/m3 for n-hexane, a few parts in 1e4 apart).
  R123: block "younglove" of R123.py, B. A. Younglove and M. O. McLinden,
    J. Phys. Chem. Ref. Data 23 (1994) 731.
  Carbon monoxide: block "mccarty" of CO.py, R. D. McCarty, "Correlations
    for the Thermophysical Properties of Carbon Monoxide", NIST (1989).
  Hydrogen: block "younglove" of pH2.py, B. A. Younglove, J. Phys. Chem.
    Ref. Data 11, Suppl. 1 (1982) (parahydrogen; gamma -0.0041 L2/mol2).
These three are the 32 coefficients b1..b32 of the pressure-explicit MBWR
equation (mol/L, bar, K), evaluated here as published:
  P = sum_{n=1..9} a_n rho^n + exp(gamma rho^2) sum_{n=10..15} a_n rho^(2n-17),
where our data file carries their reduced Helmholtz recasts (40 and 37
terms): the two evaluations share no code and no transcription.

Run: python3 tests/properties/bwr_fluids_reference.py
"""
import math

# (name, M, R, Tc, rhoc mol/L, n1, d1, t1, n2, d2, t2, c2, gamma)
HELMHOLTZ = {
    "Isopentane": dict(
        M=72.151, R=8.3143, Tc=460.39, rhoc=3.2709179,
        n1=[-0.143819012123e1, 0.138298276836e1, -0.203328695121, 0.619304204378, -0.311353942178e1,
            0.316914412369e1, -0.218812895934e1, 0.211230723299, 0.765790344231, -0.851773312153,
            0.706192861166, -0.165802139239, 0.781356542750e-1, 0.106516957202, -0.205642736936,
            0.360787537633e-1],
        d1=[0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5],
        t1=[3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 0, 1, 1],
        n2=[0.143819012123e1, -0.138298276836e1, 0.203328695121, -0.213463476736e1, 0.547491842897e1,
            -0.335666356499e1],
        d2=[0, 0, 0, 2, 2, 2], t2=[3, 4, 5, 3, 4, 5], c2=[2] * 6, gamma=1.002528),
    "RC318": dict(
        M=200.04, R=8.31451, Tc=388.38, rhoc=3.09938,
        n1=[-0.104729119796e1, 0.138034128822e1, -0.333625769594, 0.109415569278e1, -0.268265237178e1,
            0.173403063905e1, -0.163611246876e1, 0.304834499143, 0.102771551787, -0.232367895587e-1,
            0.166151957803, -0.250103914479e-1, 0.935680977639e-1, 0.431929127445e-1, -0.133439845861,
            0.255416632165e-1],
        d1=[0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5],
        t1=[3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 0, 1, 1],
        n2=[0.104729119796e1, -0.138034128822e1, 0.333625769594, -0.510485781618, 0.181840728111e1,
            -0.138530893970e1],
        d2=[0, 0, 0, 2, 2, 2], t2=[3, 4, 5, 3, 4, 5], c2=[2] * 6, gamma=0.99943992),
    "n-Hexane": dict(
        M=86.172, R=8.315952424, Tc=507.85, rhoc=2.715922819,
        n1=[0.261128818398e1, 0.451396780770, -0.783362300734, -0.108785843809e1, 0.124906986929,
            -0.155020819852e-1, 0.42399441457, -0.636532521368, -0.524764104726e-1, 0.120405133154e-1,
            0.992632580157e-3],
        d1=[0, 1, 1, 1, 1, 1, 2, 2, 2, 5, 5],
        t1=[3, 0, 1, 3, 4, 5, 0, 1, 2, 1, 2],
        n2=[-0.261128818398e1, -0.558196781075], d2=[0, 2], t2=[3, 3], c2=[2, 2], gamma=0.42752599),
    "Propylene": dict(
        M=42.0804, R=8.31434, Tc=365.57, rhoc=5.3086,
        n1=[0.631922681460, 0.102655250604, -0.70798923e-2, 0.18624829, -0.1292611017e1, -0.5410160974e-1,
            0.5069017035, -0.10606146125e1, 0.763136083, -0.850733053e-1, 0.438262575, 0.2316495716e-1,
            0.25503741325e-1, -0.57327581, -0.1141334722e-1, 0.2502895522, -0.468392547833e-1,
            0.325228355714e-2],
        d1=[0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 6, 7],
        t1=[3, 4, 5, 1, 2, 3, 0, 1, 2, 2, 3, 0, 1, 3, -1, 3, 3, 3],
        n2=[-0.63192268146, -0.102655250604, 0.70798923e-2, -0.63192268146, -0.102655250604, -0.11049992895,
            -0.31596134073, -0.51327625302e-1, -0.4918627871e-1, -0.17109208434e-1, -0.1492467645e-1,
            -0.42773021085e-2, -0.8554604217e-3, -0.14257673695e-3],
        d2=[0, 0, 0, 2, 2, 2, 4, 4, 6, 6, 8, 8, 10, 12],
        t2=[3, 4, 5, 3, 4, 5, 3, 4, 3, 4, 3, 4, 4, 4], c2=[2] * 14, gamma=1),
}

# gamma in (L/mol)^2: exp(gamma rho^2); R in J/mol-K.
MBWR = {
    "R123": dict(
        M=152.93, R=8.31451, gamma=-1 / 3.596417 ** 2,
        b=[-0.657453133659e-2, 0.293479845842e1, -0.989140469845e2, 0.201029776013e5, -0.383566527886e7,
           0.227587641969e-2, -0.908726819450e1, 0.434181417995e4, 0.354116464954e7, -0.635394849670e-3,
           0.320786715274e1, -0.131276484299e4, -0.116360713718, -0.113354409016e2, -0.537543457327e4,
           0.258112416120e1, -0.106148632128, 0.500026133667e2, -0.204326706346e1, -0.249438345685e7,
           -0.463962781113e9, -0.284903429588e6, 0.974392239902e10, -0.637314379308e4, 0.314121189813e6,
           -0.145747968225e3, -0.843830261449e7, -0.241138441593e1, 0.108508031257e4, -0.106653193965e-1,
           -0.121343571084e2, -0.257510383240e3]),
    "CarbonMonoxide": dict(
        M=28.001, R=8.31434, gamma=-1 / 10.85 ** 2,
        b=[0.8845582109949e-2, -0.2236741566840, 0.1742275796442e1, -0.2169146998363e3, 0.1721504267082e4,
           -0.3990514770703e-4, 0.1036880040451, -0.3376308165071e2, 0.2061895161095e5, 0.2993711656350e-5,
           0.1856003597097e-2, -0.2114419664527, -0.2436986935194e-5, -0.1858029609177e-2,
           -0.1734563867767e1, 0.1509970839260e-3, -0.2282721433205e-5, 0.2202780295674e-2,
           -0.3313357789163e-4, -0.1473412120276e5, -0.3141136651147e6, -0.1451168999234e3,
           0.6323441221817e5, -0.2203560539926, -0.2087738308480e2, -0.1508165207553e-2, 0.2740740634030e1,
           0.8687687989627e-6, -0.1451419251928e-3, -0.3040346241285e-8, 0.4712050805815e-8,
           -0.2639772456566e-5]),
    "Hydrogen": dict(
        M=2.01594, R=8.31434, gamma=-0.0041,
        b=[0.4675528393416e-3, 0.4289274251454e-1, -0.5164085596504, 0.2961790279801e1, -0.3027194968412e2,
           0.1908100320379e-4, -0.1339776859288e-2, 0.3056473115421, 0.5161197159532e2, 0.1999981550224e-6,
           0.2896367059356e-3, -0.2257803939041e-1, -0.2287392761826e-5, 0.2446261478645e-4,
           -0.1718181601119e-2, -0.5465142603459e-6, 0.4051941401315e-8, 0.1157595123961e-5,
           -0.1269162728389e-7, -0.4983023605519e2, -0.1606676092098e3, -0.1926799185310,
           0.9319894638928e1, -0.3222596554434e-3, 0.1206839307669e-2, -0.3841588197470e-6,
           -0.4036157453608e-4, -0.1250868123513e-9, 0.1976107321888e-8, -0.2411883474011e-12,
           -0.4127551498251e-12, 0.8917972883610e-11]),
}


def helmholtz_pressure(f, T, rho_molar):
    """kPa at T (K) and rho (mol/L)."""
    tau = f["Tc"] / T
    delta = rho_molar / f["rhoc"]
    phid = 0.0
    for n, d, t in zip(f["n1"], f["d1"], f["t1"]):
        if d:
            phid += n * d * delta ** (d - 1) * tau ** t
    g = f["gamma"]
    for n, d, t, c in zip(f["n2"], f["d2"], f["t2"], f["c2"]):
        e = math.exp(-g * delta ** c)
        phid += n * tau ** t * e * ((d * delta ** (d - 1) if d else 0.0) - g * c * delta ** (d + c - 1))
    return rho_molar * f["R"] * T * (1 + delta * phid)


def mbwr_pressure(f, T, rho):
    """kPa at T (K) and rho (mol/L): the pressure-explicit form in bar."""
    b = [None] + f["b"]
    a = [None, f["R"] / 100 * T,
         b[1] * T + b[2] * math.sqrt(T) + b[3] + b[4] / T + b[5] / T ** 2,
         b[6] * T + b[7] + b[8] / T + b[9] / T ** 2,
         b[10] * T + b[11] + b[12] / T,
         b[13],
         b[14] / T + b[15] / T ** 2,
         b[16] / T,
         b[17] / T + b[18] / T ** 2,
         b[19] / T ** 2,
         b[20] / T ** 2 + b[21] / T ** 3,
         b[22] / T ** 2 + b[23] / T ** 4,
         b[24] / T ** 2 + b[25] / T ** 3,
         b[26] / T ** 2 + b[27] / T ** 4,
         b[28] / T ** 2 + b[29] / T ** 3,
         b[30] / T ** 2 + b[31] / T ** 3 + b[32] / T ** 4]
    p = sum(a[n] * rho ** n for n in range(1, 10))
    p += math.exp(f["gamma"] * rho * rho) * sum(a[n] * rho ** (2 * n - 17) for n in range(10, 16))
    return 100 * p


def density(pressure, T, P, phase, rho_max):
    """kg/m3 per mol/L: the lowest root (gas) or the highest (liquid) of
    pressure(T, rho) = P on a fine grid, refined by bisection."""
    steps = 20000
    grid = [rho_max * (i + 1) / steps for i in range(steps)]
    roots = []
    prev = (1e-12, pressure(T, 1e-12) - P)
    for r in grid:
        cur = (r, pressure(T, r) - P)
        if prev[1] * cur[1] <= 0:
            roots.append((prev[0], cur[0]))
        prev = cur
    lo, hi = roots[0] if phase == "gas" else roots[-1]
    flo = pressure(T, lo) - P
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        fm = pressure(T, mid) - P
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return 0.5 * (lo + hi)


# (fluid, T K, P kPa, phase, highest density searched mol/L)
CASES = [
    ("Isopentane", 300, 1000, "liquid", 12), ("Isopentane", 400, 5000, "liquid", 12),
    ("Isopentane", 400, 500, "gas", 12),
    ("RC318", 260, 1000, "liquid", 10), ("RC318", 350, 5000, "liquid", 10), ("RC318", 350, 500, "gas", 10),
    ("n-Hexane", 300, 1000, "liquid", 10), ("n-Hexane", 450, 5000, "liquid", 10),
    ("n-Hexane", 450, 300, "gas", 10),
    ("Propylene", 250, 2000, "liquid", 18), ("Propylene", 320, 5000, "liquid", 18),
    ("Propylene", 320, 500, "gas", 18),
    ("R123", 300, 1000, "liquid", 12), ("R123", 400, 5000, "liquid", 12), ("R123", 400, 300, "gas", 12),
    ("Hydrogen", 20, 500, "liquid", 45), ("Hydrogen", 100, 1000, "gas", 45),
    ("Hydrogen", 300, 10000, "gas", 45), ("Hydrogen", 34, 40000, "gas", 45),
    ("CarbonMonoxide", 80, 1000, "liquid", 35), ("CarbonMonoxide", 110, 5000, "liquid", 35),
    ("CarbonMonoxide", 200, 5000, "gas", 35),
]

for fluid, T, P, phase, rho_max in CASES:
    if fluid in HELMHOLTZ:
        f = HELMHOLTZ[fluid]
        rho = density(lambda t, r: helmholtz_pressure(f, t, r), T, P, phase, rho_max)
    else:
        f = MBWR[fluid]
        rho = density(lambda t, r: mbwr_pressure(f, t, r), T, P, phase, rho_max)
    print('    {"%s", %gL, %gL, %.6gL},  // %s' % (fluid, T, P, rho * f["M"], phase))


# Hydrogen along the 40 MPa isobar from 14 to 34 K (its highest pressure,
# all compressed liquid or dense fluid): the density on the branch where
# the pressure rises with the density (the lower of the equation's two
# roots there; the upper one, near 107..125 kg/m3, lies past the isotherm's
# pressure maximum), and the enthalpy's departure from the ideal gas at the
# same temperature,
#   h - h0(T) = u_r + P/rho - R T,  u_r = integral_0^rho (P - T dP/dT)/r^2 dr,
# by Simpson's rule on 4000 intervals (dP/dT by a central difference of
# 1e-4 K); kPa L/mol = J/mol, over M in g/mol = kJ/kg.
def h2_isobar(T, P=40000.0):
    f = MBWR["Hydrogen"]
    p = lambda r: mbwr_pressure(f, T, r)
    roots = []
    prev = (1e-9, p(1e-9) - P)
    for i in range(1, 60001):
        r = 75.0 * i / 60000
        cur = (r, p(r) - P)
        if prev[1] < 0 <= cur[1]:
            roots.append((prev[0], cur[0]))
        prev = cur
    lo, hi = roots[0]
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if p(mid) < P:
            lo = mid
        else:
            hi = mid
    rho = 0.5 * (lo + hi)
    dT = 1e-4

    def g(r):
        dpdt = (mbwr_pressure(f, T + dT, r) - mbwr_pressure(f, T - dT, r)) / (2 * dT)
        return (mbwr_pressure(f, T, r) - T * dpdt) / (r * r)

    n = 4000
    step = rho / n
    lim = g(1e-7)  # the integrand's value at zero density, to 1e-12
    total = lim + g(rho)
    for i in range(1, n):
        total += (4 if i % 2 else 2) * g(i * step)
    ur = total * step / 3
    dh = ur + P / rho - f["R"] * T
    return rho * f["M"], dh / f["M"]


print("  // Hydrogen at 40 MPa: T K, rho kg/m3, h - h0(T) kJ/kg")
for T in (14, 16, 18, 20, 22, 24, 25, 26, 28, 30, 32, 33, 33.5, 34):
    rho, dh = h2_isobar(T)
    print("    {%gL, %.6fL, %.5fL}," % (T, rho, dh))
