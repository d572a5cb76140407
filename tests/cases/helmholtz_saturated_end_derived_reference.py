#!/usr/bin/python3
"""Reference values of helmholtz_saturated_end_derived.txt: CoolProp 8.0.0
(backend HEOS), whose equations for these fluids are the program's own:
carbon dioxide by Span and Wagner (J. Phys. Chem. Ref. Data 25 (1996) 1509),
argon by Tegeler, Span and Wagner (ibid. 28 (1999) 779), methane by
Setzmann and Wagner (ibid. 20 (1991) 1061), R32 by Tillner-Roth and Yokozeki
(ibid. 26 (1997) 1273); CoolProp's saturated states are the equations' own
phase equilibria. Run with the CoolProp 8.0.0 Python package; prints the
value lines of the case's .expected file."""
from CoolProp.CoolProp import PropsSI

ROWS = [("beta_co2_liq_099", "isobaric_expansion_coefficient", 301.08672, 0, "CO2", 1, "1/K"),
        ("beta_r32_vap_099", "isobaric_expansion_coefficient", 347.74245, 1, "R32", 1, "1/K"),
        ("cp_ar_vap_099", "C", 149.18013, 1, "Argon", 1e-3, "kJ/kg-K"),
        ("cp_ch4_liq_095", "C", 181.0358, 0, "Methane", 1e-3, "kJ/kg-K"),
        ("cp_co2_vap_090", "C", 273.7152, 1, "CO2", 1e-3, "kJ/kg-K"),
        ("cp_co2_vap_099", "C", 301.08672, 1, "CO2", 1e-3, "kJ/kg-K"),
        ("cv_co2_liq_099", "O", 301.08672, 0, "CO2", 1e-3, "kJ/kg-K"),
        ("w_co2_vap_099", "A", 301.08672, 1, "CO2", 1, "m/s"),
        ("w_r32_liq_099", "A", 347.74245, 0, "R32", 1, "m/s")]
for name, prop, T, x, fluid, scale, unit in ROWS:
    print("%s=%.7E [%s]" % (name, scale * PropsSI(prop, "T", T, "Q", x, fluid), unit))
