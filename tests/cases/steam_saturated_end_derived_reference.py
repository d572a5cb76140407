#!/usr/bin/python3
"""Reference values of steam_saturated_end_derived.txt (the NBS steam
formulation) and steam_iapws_saturated_end_derived.txt (IAPWS-95): the
saturated liquid and vapour of IAPWS-95 (W. Wagner and A. Pruss, J. Phys.
Chem. Ref. Data 31 (2002) 387) as computed by the Debian package
python3-iapws (class IAPWS95, saturation by equal Gibbs energies). Prints
the value lines of both cases' .expected files."""
from iapws import IAPWS95

TC = 647.096
NBS = [("beta_liq_620", 620, 0, "alfav", "1/K"), ("cv_liq_582", 582.42, 0, "cv", "kJ/kg-K"),
       ("w_liq_373", 373, 0, "w", "m/s"), ("w_vap_373", 373.15, 1, "w", "m/s"),
       ("w_vap_640", 640, 1, "w", "m/s")]
IAPWS = [("beta_liq_099", 0.99 * TC, 0, "alfav", "1/K"), ("beta_vap_099", 0.99 * TC, 1, "alfav", "1/K"),
         ("cp_vap_099", 0.99 * TC, 1, "cp", "kJ/kg-K"), ("cv_liq_582", 582.42, 0, "cv", "kJ/kg-K"),
         ("w_vap_373", 373.15, 1, "w", "m/s"), ("w_vap_640", 640, 1, "w", "m/s")]
for title, rows in (("steam_saturated_end_derived.expected", NBS),
                    ("steam_iapws_saturated_end_derived.expected", IAPWS)):
    print("#", title)
    for name, T, x, prop, unit in rows:
        print("%s=%.7E [%s]" % (name, getattr(IAPWS95(T=T, x=x), prop), unit))
