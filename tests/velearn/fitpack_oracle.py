#!/usr/bin/python3
"""Reference results of the VE table smoothing, computed with the FITPACK build in SciPy.

Input on stdin, any number of blocks: the row count R (32 or 35), a line of smoothing factors,
then R lines of the 14 learned VE cells. For every block and factor it prints the line
    s <factor> regrid <ier> bispev <ier> nx <nx> ny <ny> fp <fp as float.hex>
followed by R lines of the 14 cells rounded and limited as the program stores them.
"""
import math
import sys

import numpy as np
from scipy.interpolate import dfitpack

X32 = list(range(17)) + list(range(18, 33, 2)) + list(range(36, 57, 4)) + [60]
X35 = X32[:31] + [61, 66, 71, 76]
Y = list(range(11)) + [12, 14, 16]


def smooth(rows, cells, s, out):
    x = np.array(X35 if rows == 35 else X32, dtype=float)
    y = np.array(Y, dtype=float)
    z = np.array([c / 10 for row in cells for c in row], dtype=float)
    nx, tx, ny, ty, c, fp, ier = dfitpack.regrid_smth(
        x, y, z, x[0], x[-1], y[0], y[-1], 3, 3, float(s))
    ncoef = (nx - 4) * (ny - 4)
    values, ier2 = dfitpack.bispev(tx[:nx], ty[:ny], c[:ncoef], 3, 3, x, y)
    out.append("s %d regrid %d bispev %d nx %d ny %d fp %s"
               % (s, ier, ier2, nx, ny, float(fp).hex()))
    for i in range(rows):
        line = []
        for j in range(14):
            v = float(values[i, j])
            r = math.trunc(v * 10 + 0.5) if math.isfinite(v) else -1
            line.append(str(min(max(r, 0), 255)))
        out.append(" ".join(line))


def main():
    lines = [line for line in sys.stdin.read().split("\n") if line.strip()]
    out = []
    at = 0
    while at < len(lines):
        rows = int(lines[at])
        factors = [int(v) for v in lines[at + 1].split()]
        cells = [[int(v) for v in line.split()] for line in lines[at + 2:at + 2 + rows]]
        at += 2 + rows
        for s in factors:
            smooth(rows, cells, s, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
