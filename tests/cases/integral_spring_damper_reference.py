#!/usr/bin/env python3
"""Reference for integral_spring_damper: the damped oscillator
m x'' + c x' + k x = 0, x(0) = x0, x'(0) = v0 (underdamped):
zeta = c/(2 sqrt(k m)), w0 = sqrt(k/m), wd = w0 sqrt(1 - zeta^2),
x = exp(-zeta w0 t) (x0 cos wd t + (v0 + zeta w0 x0)/wd sin wd t),
v = x', a = -(c v + k x)/m, at t = 0.5.
Prints the value lines of integral_spring_damper.expected."""
import math

m, c, k, v0, x0, t = 1.0, 2.0, 400.0, 0.0, 0.1, 0.5
zeta = c / (2 * math.sqrt(k * m))
w0 = math.sqrt(k / m)
wd = w0 * math.sqrt(1 - zeta * zeta)
B = (v0 + zeta * w0 * x0) / wd
e = math.exp(-zeta * w0 * t)
x = e * (x0 * math.cos(wd * t) + B * math.sin(wd * t))
v = e * (-zeta * w0 * (x0 * math.cos(wd * t) + B * math.sin(wd * t))
         + (-x0 * wd * math.sin(wd * t) + B * wd * math.cos(wd * t)))
a = -(c * v + k * x) / m

for name, value in [("a", a), ("c", c), ("k", k), ("m", m), ("t", t), ("v", v), ("v0", v0), ("x", x), ("x0", x0)]:
    print(f"{name}={value:.14E}")
