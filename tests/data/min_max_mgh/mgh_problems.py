# The problems 1-18 of More, Garbow and Hillstrom, ACM TOMS 7 (1981) 17-41, as sums of squares, and their
# standard starts; for reference_minima.py and scipy_runs.py.
import math
from mpmath import mp, mpf, exp, sqrt, atan, pi, sin, cos, log, fabs

def residuals(k, x, M=math):
    e = M.exp
    if k == 1:
        return [10*(x[1]-x[0]**2), 1-x[0]]
    if k == 2:
        return [-13+x[0]+((5-x[1])*x[1]-2)*x[1], -29+x[0]+((x[1]+1)*x[1]-14)*x[1]]
    if k == 3:
        return [10000*x[0]*x[1]-1, e(-x[0])+e(-x[1])-1.0001 if M is math else e(-x[0])+e(-x[1])-mpf('1.0001')]
    if k == 4:
        return [x[0]-10**6, x[1]-2*10**-6 if M is math else x[1]-mpf(2)/10**6, x[0]*x[1]-2]
    if k == 5:
        y = [1.5, 2.25, 2.625] if M is math else [mpf('1.5'), mpf('2.25'), mpf('2.625')]
        return [y[i]-x[0]*(1-x[1]**(i+1)) for i in range(3)]
    if k == 6:
        return [2+2*i-(e(i*x[0])+e(i*x[1])) for i in range(1, 11)]
    if k == 7:
        if x[0] == 0:
            th = 0.25 if x[1] > 0 else -0.25
        else:
            th = M.atan(x[1]/x[0])/(2*M.pi)
            if x[0] < 0: th += 0.5
        return [10*(x[2]-10*th), 10*(M.sqrt(x[0]**2+x[1]**2)-1), x[2]]
    if k == 8:
        y = [0.14,0.18,0.22,0.25,0.29,0.32,0.35,0.39,0.37,0.58,0.73,0.96,1.34,2.10,4.39]
        r = []
        for i in range(1, 16):
            u, v = i, 16-i
            w = min(u, v)
            yi = y[i-1] if M is math else mpf(str(y[i-1]))
            r.append(yi-(x[0]+u/(v*x[1]+w*x[2])))
        return r
    if k == 9:
        y = [0.0009,0.0044,0.0175,0.0540,0.1295,0.2420,0.3521,0.3989,0.3521,0.2420,0.1295,0.0540,0.0175,0.0044,0.0009]
        r = []
        for i in range(1, 16):
            t = (8-i)/2 if M is math else mpf(8-i)/2
            yi = y[i-1] if M is math else mpf(str(y[i-1]))
            r.append(x[0]*e(-x[1]*(t-x[2])**2/2)-yi)
        return r
    if k == 10:
        y = [34780,28610,23650,19630,16370,13720,11540,9744,8261,7030,6005,5147,4427,3820,3307,2872]
        return [x[0]*e(x[1]/(45+5*i+x[2]))-y[i-1] for i in range(1, 17)]
    if k == 11:
        r = []
        for i in range(1, 100):
            t = i/100 if M is math else mpf(i)/100
            y = 25+(-50*M.log(t))**(2/3 if M is math else mpf(2)/3)
            r.append(e(-(abs(y-x[1])**x[2])/x[0])-t)
        return r
    if k == 12:
        r = []
        for i in range(1, 11):
            t = 0.1*i if M is math else mpf(i)/10
            r.append(e(-t*x[0])-e(-t*x[1])-x[2]*(e(-t)-e(-10*t)))
        return r
    if k == 13:
        s5, s10 = M.sqrt(5), M.sqrt(10)
        return [x[0]+10*x[1], s5*(x[2]-x[3]), (x[1]-2*x[2])**2, s10*(x[0]-x[3])**2]
    if k == 14:
        return [10*(x[1]-x[0]**2), 1-x[0], M.sqrt(90)*(x[3]-x[2]**2), 1-x[2], M.sqrt(10)*(x[1]+x[3]-2),
                (x[1]-x[3])/M.sqrt(10)]
    if k == 15:
        y = [0.1957,0.1947,0.1735,0.1600,0.0844,0.0627,0.0456,0.0342,0.0323,0.0235,0.0246]
        u = [4,2,1,0.5,0.25,0.167,0.125,0.1,0.0833,0.0714,0.0625]
        r = []
        for i in range(11):
            yi, ui = (y[i], u[i]) if M is math else (mpf(str(y[i])), mpf(str(u[i])))
            r.append(yi-x[0]*(ui**2+ui*x[1])/(ui**2+ui*x[2]+x[3]))
        return r
    if k == 16:
        r = []
        for i in range(1, 21):
            t = i/5 if M is math else mpf(i)/5
            r.append((x[0]+t*x[1]-e(t))**2+(x[2]+x[3]*M.sin(t)-M.cos(t))**2)
        return r
    if k == 17:
        y = [0.844,0.908,0.932,0.936,0.925,0.908,0.881,0.850,0.818,0.784,0.751,0.718,0.685,0.658,0.628,0.603,
             0.580,0.558,0.538,0.522,0.506,0.490,0.478,0.467,0.457,0.448,0.438,0.431,0.424,0.420,0.414,0.411,0.406]
        r = []
        for i in range(1, 34):
            t = 10*(i-1)
            yi = y[i-1] if M is math else mpf(str(y[i-1]))
            r.append(yi-(x[0]+x[1]*e(-t*x[3])+x[2]*e(-t*x[4])))
        return r
    if k == 18:
        r = []
        for i in range(1, 14):
            t = 0.1*i if M is math else mpf(i)/10
            y = e(-t)-5*e(-10*t)+3*e(-4*t)
            r.append(x[2]*e(-t*x[0])-x[3]*e(-t*x[1])+x[5]*e(-t*x[4])-y)
        return r

def f(k, x, M=math):
    try:
        return sum(r*r for r in residuals(k, x, M))
    except (ZeroDivisionError, OverflowError, ValueError):
        return math.inf

STARTS = {1: [-1.2, 1], 2: [0.5, -2], 3: [0, 1], 4: [1, 1], 5: [1, 1], 6: [0.3, 0.4], 7: [-1, 0, 0],
          8: [1, 1, 1], 9: [0.4, 1, 0], 10: [0.02, 4000, 250], 11: [5, 2.5, 0.15], 12: [0, 10, 20],
          13: [3, -1, 0, 1], 14: [-3, -1, -3, -1], 15: [0.25, 0.39, 0.415, 0.39], 16: [25, 5, -5, -1],
          17: [0.5, 1.5, -1, 0.01, 0.02], 18: [1, 2, 1, 1, 1, 1]}
if __name__ == '__main__':
    for k in range(1, 19):
        print(k, f(k, STARTS[k]), f(k, [10*v for v in STARTS[k]]))
