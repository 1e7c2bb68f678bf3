#!/usr/bin/env python3
"""Writes tests/data/gravity-fixture.csv: relative density 60/60 degF, API
gravity and density at 20 degC for densities at 15 degC, computed here from
the published formulas and coefficients (1980 tables 54A, 54B, 54D), apart
from the program, for its tests to hold it to.
Usage: gravity-fixture.py > tests/data/gravity-fixture.csv"""
import math

# K0, K1 (or B, A in the transition band) at 15 degC, ASTM D1250-80 /
# API MPMS 11.1 (1980): crude oils, fuel-oil bands, lubricating oils.
CRUDE = (613.9723, 0.0)
FUEL = {"fuel oils": (186.9696, 0.4862), "jet fuels": (594.5418, 0.0),
        "transition": (2680.3206, -0.00336312), "gasolines": (346.4228, 0.4388)}
LUBE = (0.0, 0.6278)


def alpha(table, rho):
    """Thermal expansion coefficient per degC of a density at 15 degC, kg/m3."""
    if table == "1A":
        k0, k1 = CRUDE
    elif table == "1D":
        k0, k1 = LUBE
    elif rho >= 839.0:
        k0, k1 = FUEL["fuel oils"]
    elif rho >= 788.0:
        k0, k1 = FUEL["jet fuels"]
    elif rho > 770.0:
        b, a = FUEL["transition"]
        return b / (rho * rho) + a
    else:
        k0, k1 = FUEL["gasolines"]
    return k0 / (rho * rho) + k1 / rho


def ctl(table, rho, dt):
    a = alpha(table, rho)
    return math.exp(-a * dt * (1.0 + 0.8 * a * dt))


def rounded(value, places):
    """Half away from zero, as the program rounds."""
    scale = 10 ** places
    return math.floor(abs(value) * scale + 0.5) / scale * (1 if value >= 0 else -1)


print("table,density15,rd60,api,density20")
for table in ("1A", "1B", "1D"):
    for units in range(6500, 10501, 50):
        rho15 = units / 10.0  # kg/m3
        rd = rho15 * ctl("1B", rho15, 15.5556 - 15.0) / 999.012
        api = 141.5 / rd - 131.5
        rho20 = rho15 * ctl(table, rho15, 5.0) / 1000.0
        print("%s,%.4f,%.4f,%.2f,%.4f" % (table, units / 10000.0, rounded(rd, 4),
                                          rounded(api, 2), rounded(rho20, 4)))
