"""Extended corresponding-states viscosity and thermal conductivity of
refrigerant liquids, used by tools/fit_martin_hou_transport.py to make the
liquid points of R141b, R116 and R23 (the components of R508B), and the
gas and liquid points of R22 and R115 (the components of R502; R115 by
prediction, see below).

Plain python3, no packages. The model is that of M. L. Huber, A. Laesecke
and R. A. Perkins, "Model for the Viscosity and Thermal Conductivity of
Refrigerants, Including a New Correlation for the Viscosity of R134a", Ind.
Eng. Chem. Res. 42 (2003) 3163-3178:

  eta(T, rho)    = eta0(T) + eta_ref,bg(T0, rho0 psi(rho)) F_eta,
                   F_eta = f^(1/2) h^(-2/3) (M/M0)^(1/2)
  lambda(T, rho) = lambda_int(T) + lambda0(T)
                   + lambda_ref,res(T0, rho0 psi(rho)) F_lambda + lambda_crit,
                   F_lambda = f^(1/2) h^(-2/3) (M0/M)^(1/2)

where (T0, rho0) is the conformal state of the reference fluid, the state
with the same residual Helmholtz energy and compressibility factor as the
fluid at (T, rho) (f = T/T0, h = rho0/rho, molar densities; solved by
Newton's method with step halving), eta0 the Chapman-Enskog dilute gas with
the collision integral of P. D. Neufeld, A. R. Janzen and R. A. Aziz,
J. Chem. Phys. 57 (1972) 1100, lambda0 = 15 R eta0 / 4, lambda_int =
f_int eta0 (cp0 - 5R/2), and lambda_crit the simplified crossover term of
G. A. Olchowy and J. V. Sengers, Int. J. Thermophys. 10 (1989) 417 with its
generic constants. "_bg" is the reference fluid's viscosity less its dilute
gas, "_res" its conductivity less the dilute gas and the critical term.

Sources of the data below (transcribed from CoolProp's fluid files
dev/fluids/n-Propane.json, R134a.json, R141b.json, R116.json, R23.json,
R22.json and R115.json):
  Propane: equation of state E. W. Lemmon, M. O. McLinden and W. Wagner,
    J. Chem. Eng. Data 54 (2009) 3141; viscosity E. Vogel, C. Kuechenmeister,
    E. Bich and A. Laesecke, J. Phys. Chem. Ref. Data 27 (1998) 947;
    conductivity K. N. Marsh, R. A. Perkins and M. L. V. Ramires, J. Chem.
    Eng. Data 47 (2002) 932. Reference fluid of R141b.
  R134a: equation of state R. Tillner-Roth and H. D. Baehr, J. Phys. Chem.
    Ref. Data 23 (1994) 657; viscosity Huber et al. (2003); conductivity
    M. O. McLinden, S. A. Klein and R. A. Perkins, Int. J. Refrig. 23 (2000)
    43. Reference fluid of R116.
  R141b and R116: equations of state E. W. Lemmon and R. Span, J. Chem. Eng.
    Data 51 (2006) 785; Lennard-Jones parameters, psi and f_int of Huber et
    al. (2003).
  R23: equation of state S. G. Penoncello, E. W. Lemmon, R. T. Jacobsen and
    Z. Shan, J. Phys. Chem. Ref. Data 32 (2003) 1473; viscosity and
    conductivity Z. Shan, S. G. Penoncello and R. T. Jacobsen, ASHRAE
    Transactions 106 (2000) 757 (a correlation of its own, not
    corresponding states).
  R22: equation of state Kamei, Beyerlein and Jacobsen, Int. J.
    Thermophys. 16 (1995) 1155; viscosity S. A. Klein, M. O. McLinden and
    A. Laesecke, Int. J. Refrig. 20 (1997) 208, conductivity McLinden, Klein
    and Perkins (2000), both corresponding states with R134a as reference.
  R115: equation of state E. W. Lemmon and R. Span, J. Chem. Eng. Data 60
    (2015) 3745; no transport correlation (predicted, below).
The saturated states solve the equations of state for equal pressure and
Gibbs energy; the ancillary densities are the starting values only.

Checked against the check values of CoolProp's test suite
(src/Tests/CoolProp-Tests.cpp) by check():
  propane viscosity at four (T, rho) of Vogel et al. (1998), within 0.34 %
  (the test's own tolerance is 0.1-0.5 %); propane saturated-liquid
  conductivity at 368 K, 0.04 %; R134a saturated viscosities at 175, 185 and
  360 K and conductivities at 240 and 330 K, within 0.003 %; R23 viscosity
  and conductivity at three states of Shan et al. (2000), within 0.011 %.
"""
import math

NA = 6.02214129e23  # 1/mol
KB = 1.3806488e-23  # J/K

FLUIDS = {}

FLUIDS['Propane'] = { 'Tc': 369.89,
 'rhoc': 5000.000000000001,
 'pc': 4251200,
 'R': 8.314472,
 'M': 0.04409562,
 'alphar': [{'d': [4, 1, 1, 2, 2, 1, 3, 6, 6, 2, 3],
             'l': [0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2],
             'n': [0.042910051, 1.7313671, -2.4516524, 0.34157466, -0.46047898, -0.66847295, 0.20889705, 0.19421381,
                   -0.22917851, -0.60405866, 0.066680654],
             't': [1, 0.33, 0.8, 0.43, 0.9, 2.46, 2.09, 0.88, 1.09, 3.25, 4.62],
             'type': 'ResidualHelmholtzPower'},
            {'beta': [2.33, 3.47, 3.15, 3.19, 0.92, 18.8, 547.8],
             'd': [1, 1, 1, 2, 2, 4, 1],
             'epsilon': [1.283, 0.6936, 0.788, 0.473, 0.8577, 0.271, 0.948],
             'eta': [0.963, 1.977, 1.917, 2.307, 2.546, 3.28, 14.6],
             'gamma': [0.684, 0.829, 1.419, 0.817, 1.5, 1.426, 1.093],
             'n': [0.017534618, 0.33874242, 0.22228777, -0.23219062, -0.09220694, -0.47575718, -0.017486824],
             't': [0.76, 2.5, 2.75, 3.05, 2.55, 8.4, 6.75],
             'type': 'ResidualHelmholtzGaussian'}],
 'alpha0': [{'a': 3, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [3.043, 5.874, 9.337, 7.922],
             't': [1.062478, 3.344237, 5.363757, 11.762957],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 369.89,
                          'n': [2.104068052280433, 0.3371892411622086, 0.4401223810964251, -3.5679018989260567,
                                59.93889697061387, -70.9402469085883],
                          'reducing_value': 5000.000000000001,
                          't': [0.368, 0.875, 3.009, 9.51, 15.381, 17.001],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 369.89,
                          'n': [-3.401360845132903, -1.9443653795380451, -0.4101211459709529, -15.598374206544214,
                                15.844867806184942, -15.298907422332046],
                          'reducing_value': 5000.000000000001,
                          't': [0.431, 1.339, 2.091, 6.822, 8.214, 19.706],
                          'type': 'rhoV',
                          'using_tau_r': True}},
 'viscosity': {'dilute': {'C': 2.1357e-08,
                          'a': [0.25104574, -0.47271238, 0.060836515],
                          'molar_mass': 0.0440956,
                          't': [0, 1, 3],
                          'type': 'collision_integral'},
               'epsilon_over_k': 263.88,
               'higher_order': {'T_reduce': 369.825,
                                'a': [3.59873030195e-05, -0.000180512188564, 8.77124888223e-05, -0.000105773052525,
                                      0.000205319740877, -0.00012921093261, 5.89491587759e-05, -0.0001297400331,
                                      7.66280419971e-05, -9.59407868475e-06, 2.10726986598e-05, -1.43971968187e-05],
                                'd1': [2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5],
                                'd2': [1],
                                'f': [0.00161688405374],
                                'g': [2.50053938863, 2.1517543007382995],
                                'gamma': [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                                'h': [0, -0.5],
                                'l': [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1],
                                'p': [1],
                                'q': [0],
                                'rhomolar_reduce': 5000,
                                't1': [0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2],
                                't2': [0],
                                'type': 'modified_Batschinski_Hildebrand'},
               'initial_density': {'b': [-19.572881, 219.73999, -1015.3226, 2471.01251, -3375.1717, 2491.6597,
                                         -787.26086, 14.085455, -0.34664158],
                                   't': [0, -0.25, -0.5, -0.75, -1.0, -1.25, -1.5, -2.5, -5.5],
                                   'type': 'Rainwater-Friend'},
               'sigma_eta': 4.9748e-10},
 'conductivity': {'critical': {'GAMMA': 0.0496,
                               'R0': 1.03,
                               'gamma': 1.239,
                               'qD': 1395410494.88,
                               'type': 'simplified_Olchowy_Sengers',
                               'zeta0': 1.94e-10},
                  'dilute': {'A': [-0.00124778, 0.00816371, 0.0199374],
                             'B': [1.0],
                             'T_reducing': 369.85,
                             'm': [0],
                             'n': [0, 1, 2],
                             'type': 'ratio_of_polynomials'},
                  'residual': {'B': [-0.03695, 0.148658, -0.119986, 0.0412431, -0.00486905, 0.0482798, -0.135636,
                                     0.117588, -0.0436911, 0.00616079],
                               'T_reducing': 369.82,
                               'd': [1, 2, 3, 4, 5, 1, 2, 3, 4, 5],
                               'rhomass_reducing': 220.3,
                               't': [0, 0, 0, 0, 0, -1, -1, -1, -1, -1],
                               'type': 'polynomial'}}}

FLUIDS['R134a'] = { 'Tc': 374.18,
 'rhoc': 4978.830171000001,
 'pc': 4059280,
 'R': 8.314471,
 'M': 0.102032,
 'alphar': [{'d': [2, 1, 3, 6, 6, 1, 1, 2, 5, 2, 2, 4, 1, 4, 1, 2, 4, 1, 5, 3, 10],
             'l': [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4],
             'n': [0.05586817, 0.498223, 0.02458698, 0.0008570145, 0.0004788584, -1.800808, 0.2671641, -0.04781652,
                   0.01423987, 0.3324062, -0.007485907, 0.0001017263, -0.5184567, -0.08692288, 0.2057144,
                   -0.005000457, 0.0004603262, -0.003497836, 0.006995038, -0.01452184, -0.0001285458],
             't': [-0.5, 0, 0, 0, 1.5, 1.5, 2, 2, 1, 3, 5, 1, 5, 5, 6, 10, 10, 10, 18, 22, 50],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': -1.629789, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [-9.723916, -3.92717], 't': [-0.5, -0.75], 'type': 'IdealGasHelmholtzPower'}],
 'ancillaries': {'rhoL': {'T_r': 374.21,
                          'n': [18.772731940930015, -51.49939472178225, 40.793536440596085, -1481.6500471538966,
                                1600.534434298925, -67338.52423732559],
                          'reducing_value': 5017.053,
                          't': [0.673, 0.994, 1.257, 5.783, 5.943, 19.94],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 374.21,
                          'n': [-5.147386240766544, 5.34618043286371, -7.611015272838434, -28.85436432788653,
                                -9.079306067130748, 64.0],
                          'reducing_value': 5017.053,
                          't': [0.476, 0.966, 1.321, 8.491, 13.463, 13.463],
                          'type': 'rhoV',
                          'using_tau_r': True}},
 'viscosity': {'dilute': {'C': 2.1357e-08,
                          'a': [0.355404, -0.464337, 0.0257353],
                          'molar_mass': 0.102031,
                          't': [0, 1, 2],
                          'type': 'collision_integral'},
               'epsilon_over_k': 299.363,
               'higher_order': {'T_reduce': 374.21,
                                'a': [-2.06900719e-05, 3.56029549e-07, 2.11101816e-06, 1.39601415e-05, -4.5643502e-06,
                                      -3.51593275e-06],
                                'd1': [1, 2, 2, 2, 2, 3],
                                'd2': [0],
                                'f': [0.00021476332],
                                'g': [3.163695636],
                                'gamma': [0, 0, 0, 0, 0, 0],
                                'h': [0],
                                'l': [1, 1, 1, 1, 1, 1],
                                'p': [1, -0.0890173375, 0.100035295],
                                'q': [0, -1, -2],
                                'rhomolar_reduce': 5017.053,
                                't1': [0, 6, 2, 0.5, -2, 0],
                                't2': [0],
                                'type': 'modified_Batschinski_Hildebrand'},
               'initial_density': {'b': [-19.572881, 219.73999, -1015.3226, 2471.01251, -3375.1717, 2491.6597,
                                         -787.26086, 14.085455, -0.34664158],
                                   't': [0, -0.25, -0.5, -0.75, -1.0, -1.25, -1.5, -2.5, -5.5],
                                   'type': 'Rainwater-Friend'},
               'sigma_eta': 4.68932e-10},
 'conductivity': {'critical': {'GAMMA': 0.0496,
                               'R0': 1.03,
                               'gamma': 1.239,
                               'qD': 1892020000.0,
                               'type': 'simplified_Olchowy_Sengers',
                               'zeta0': 1.94e-10},
                  'dilute': {'A': [-0.0105248, 8.00982e-05],
                             'B': [1.0],
                             'T_reducing': 1,
                             'm': [0],
                             'n': [0, 1],
                             'type': 'ratio_of_polynomials'},
                  'residual': {'B': [0.0037740609300000003, 0.010534223865, -0.002952794565, 0.00128672592],
                               'T_reducing': 1,
                               'd': [1, 2, 3, 4],
                               'rhomass_reducing': 515.249968352,
                               't': [0, 0, 0, 0],
                               'type': 'polynomial'}}}

FLUIDS['R141b'] = { 'Tc': 477.5,
 'rhoc': 3921.000000000001,
 'pc': 4212000,
 'R': 8.314472,
 'M': 0.11694962,
 'alphar': [{'d': [1, 1, 1, 3, 7, 1, 2, 5, 1, 1, 4, 2],
             'l': [0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3],
             'n': [1.1469, -3.6799, 1.3469, 0.083329, 0.00025137, 0.3272, 0.46946, -0.029829, -0.31621, -0.026219,
                   -0.078043, -0.020498],
             't': [0.25, 1.25, 1.5, 0.25, 0.875, 2.375, 2, 2.125, 3.5, 6.5, 4.75, 12.5],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': 3, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [6.8978, 7.8157, 3.2039],
             't': [1.05130890052356, 3.290052356020942, 9.63979057591623],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 477.5,
                          'n': [-0.9378377457620258, 3.2148374020900103, 1.0653350522107268, -4378.068628183692,
                                272955.32986322936, -277906.31972088123],
                          'reducing_value': 3921.0000000000005,
                          't': [0.29, 0.341, 2.503, 15.166, 18.069, 18.242],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 477.5,
                          'n': [0.6509988493015847, -3.8560643644234873, -69.71635657603578, 75.36138733740711,
                                -12.174836839230538, -0.9652029917534032],
                          'reducing_value': 3921.0000000000005,
                          't': [0.279, 0.374, 1.89, 1.986, 3.019, 8.269],
                          'type': 'rhoV',
                          'using_tau_r': True}},
 'viscosity': {'epsilon_over_k': 370.44,
               'psi': {'a': [0.92135, 0.041091, 0.0], 'rhomolar_reducing': 3933.0, 't': [0, 1, 2]},
               'reference_fluid': 'Propane',
               'sigma_eta': 5.493000000000001e-10,
               'type': 'ECS'},
 'conductivity': {'f_int': {'T_reducing': 1.0, 'a': [0.000521722, 2.92456e-06], 't': [0, 1]},
                  'psi': {'a': [1.0867, -0.0216469], 'rhomolar_reducing': 3933.0, 't': [0, 1]},
                  'q_D': 1999999999.9999998,
                  'reference_fluid': 'Propane',
                  'type': 'ECS'}}

FLUIDS['R116'] = { 'Tc': 293.03,
 'rhoc': 4444,
 'pc': 3048000,
 'R': 8.314472,
 'M': 0.13801182,
 'alphar': [{'d': [1, 1, 1, 2, 3, 7, 2, 5, 1, 4, 3, 4],
             'l': [0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3],
             'n': [1.1632, -2.8123, 0.77202, -0.14331, 0.10227, 0.00024629, 0.30893, -0.028499, -0.30343, -0.068793,
                   -0.027218, 0.010665],
             't': [0.25, 1.125, 1.5, 1.375, 0.25, 0.875, 0.625, 1.75, 3.625, 3.625, 14.5, 12],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': 3, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [2.4818, 7.0622, 7.9951],
             't': [0.6483977749718459, 2.122649558065727, 5.016551206361124],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 293.03,
                          'n': [9.032000509756, -9.139042989359975, 4.35812391046927, -10.172985836578453,
                                3844.9059901716128, -8268.03247405404],
                          'reducing_value': 4444.0,
                          't': [0.481, 0.603, 1.19, 3.414, 9.072, 10.136],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 293.03,
                          'n': [-3.2238759240828108, -2.882263657854913, 8.52221952834173, -9.783624985988958,
                                -19811843.680679295, 33374328.47668358],
                          'reducing_value': 4444.0,
                          't': [0.42, 1.175, 2.321, 2.482, 19.211, 19.828],
                          'type': 'rhoV',
                          'using_tau_r': True}},
 'viscosity': {'epsilon_over_k': 226.16,
               'psi': {'a': [1.21996, -0.0647835, 0.0], 'rhomolar_reducing': 4518.0, 't': [0, 1, 2]},
               'reference_fluid': 'R134a',
               'sigma_eta': 5.249e-10,
               'type': 'ECS'},
 'conductivity': {'f_int': {'T_reducing': 1.0, 'a': [0.00132, 0.0], 't': [0, 1]},
                  'psi': {'a': [1.1804, -0.0539975], 'rhomolar_reducing': 4518.0, 't': [0, 1]},
                  'q_D': 1999999999.9999998,
                  'reference_fluid': 'R134a',
                  'type': 'ECS'}}

FLUIDS['R23'] = { 'Tc': 299.293,
 'rhoc': 7519.999999999999,
 'pc': 4832000,
 'R': 8.314472,
 'M': 0.07001385,
 'alphar': [{'d': [1, 1, 1, 2, 5, 1, 2, 3, 5, 1, 2, 2, 4, 4, 4, 2, 2],
             'l': [0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 4],
             'n': [7.041529, -8.259512, 0.00805304, -0.08617615, 0.00633341, -0.1863285, 0.328051, 0.5191023,
                   0.06916144, -0.005045875, -0.01744221, -0.05003972, 0.04729813, -0.06164031, 0.01583585,
                   -0.00179579, -0.001099007],
             't': [0.744, 0.94, 4.3, 1.46, 0.68, 4.8, 1.5, 2.07, 0.09, 9.6, 0.19, 11.2, 0.27, 1.6, 10.3, 14, 15],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': 2.999, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [2.371, 3.237, 2.61, 0.8274],
             't': [2.485858339486724, 4.874821663052594, 7.133477896242144, 16.4086697650797],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 299.293,
                          'n': [-3.3533086837494186, 5.426490146945459, -0.27772667131392875, 1.022401312663457,
                                8.263580367250993, -245.19616208727248],
                          'reducing_value': 7519.999999999999,
                          't': [0.212, 0.25, 0.358, 0.841, 9.921, 17.541],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 299.293,
                          'n': [-5.0704437393717505, 4.7882747149545795, -23.58027456800221, 23.333602102883393,
                                -9.217295829606783, 4.050830873748802],
                          'reducing_value': 7519.999999999999,
                          't': [0.475, 0.852, 1.451, 1.751, 2.978, 14.67],
                          'type': 'rhoV',
                          'using_tau_r': True}}}


FLUIDS['R22'] = {'Tc': 369.295,
 'rhoc': 6058.220000000001,
 'pc': 4990000,
 'R': 8.31451,
 'M': 0.086468,
 'alphar': [{'d': [1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6, 7, 7, 7, 8, 8, 2, 2, 2, 2, 3, 4, 4, 4, 4, 6, 6, 6, 8,
                   8, 8],
             'l': [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 3, 2, 2, 2, 4, 2, 2, 4, 2,
                   2, 4],
             'n': [0.0695645445236, 25.2275419999, -202.351148311, 350.063090302, -223.134648863, 48.8345904592,
                   0.0108874958556, 0.590315073614, -0.689043767432, 0.284224445844, 0.125436457897, -0.0113338666416,
                   -0.063138895917, 0.00974021015232, -0.000408406844722, 0.00074194877357, 0.000315912525922,
                   8.76009723338e-06, -0.000110343340301, -7.05323356879e-05, 0.23585073151, -0.192640494729,
                   0.00375218008557, -4.48926036678e-05, 0.0198120520635, -0.0356958425255, 0.0319594161562,
                   2.60284291078e-06, -0.00897629021967, 0.0345482791645, -0.00411831711251, 0.00567428536529,
                   -0.00563368989908, 0.00191384919423, -0.00178930036389],
             't': [-1, 1.75, 2.25, 2.5, 2.75, 3, 5.5, 1.5, 1.75, 3.5, 1, 4.5, 1.5, 0.5, 4.5, 1, 4, 5, -0.5, 3.5, 5, 7,
                   12, 15, 3.5, 3.5, 8, 15, 25, 3, 9, 19, 2, 7, 13],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': -1, 'type': 'IdealGasHelmholtzLogTau'},
            {'T0': 273.15, 'Tc': 369.295, 'cp_over_R': 4.00526140446, 'type': 'IdealGasHelmholtzCP0Constant'},
            {'T0': 273.15, 'Tc': 369.295, 'c': [0.000120662553], 't': [1], 'type': 'IdealGasHelmholtzCP0PolyT'},
            {'n': [1, 1, 1, 1, 1, 1, 1, 1, 1],
             't': [11.78545471777306, 5.240144329059424, 5.111575732138263, 4.589509308276581, 4.34795618678834,
                   3.147982615524174, 2.322026780757931, 1.640223615266927, 1.437630674663887],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 369.295,
                          'n': [1.854194439375902, 0.5825631843499427, 3.174073656022523, -10.117473443656856,
                                12.021023952475513, -39.819978547168276],
                          'reducing_value': 6058.220000000001,
                          't': [0.351, 0.588, 3.365, 5.022, 6.849, 16.221],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 369.295,
                          'n': [-1.7899191799956613, -1.332183889152018, -2.5626654031276335, -5.6750215901718954,
                                0.6059879695747222, 3.499235901423112],
                          'reducing_value': 6058.220000000001,
                          't': [0.343, 0.528, 1.104, 4.839, 7.214, 11.11],
                          'type': 'rhoV',
                          'using_tau_r': True}},
 'viscosity': {'epsilon_over_k': 284.72,
               'sigma_eta': 4.666e-10,
               'reference_fluid': 'R134a',
               'type': 'ECS',
               'psi': {'a': [1.106, -0.0491], 't': [0, 1], 'rhomolar_reducing': 6058.220000000001}},
 'conductivity': {'f_int': {'a': [0.00077817, 1.2536e-06], 't': [0, 1], 'T_reducing': 1.0},
                  'psi': {'a': [1.075, -0.038574], 't': [0, 1], 'rhomolar_reducing': 6058.220000000001},
                  'q_D': 1999999999.9999998,
                  'reference_fluid': 'R134a',
                  'type': 'ECS'}}

FLUIDS['R115'] = {'Tc': 353.1,
 'rhoc': 3980.0,
 'pc': 3129036.968278708,
 'R': 8.3144621,
 'M': 0.154466416,
 'alphar': [{'d': [1, 1, 1, 3, 7, 1, 2, 5, 1, 1, 4, 2],
             'l': [0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3],
             'n': [1.20873, -3.5446, 0.745302, 0.114128, 0.000436572, 0.988385, 1.13878, -0.0215633, -0.63023,
                   0.0167901, -0.149412, -0.0271153],
             't': [0.25, 1.25, 1.5, 0.25, 0.875, 2.375, 2.0, 2.125, 3.5, 6.5, 4.75, 12.5],
             'type': 'ResidualHelmholtzPower'}],
 'alpha0': [{'a': 3, 'type': 'IdealGasHelmholtzLogTau'},
            {'n': [7.142, 10.61],
             't': [0.8184650240725007, 3.6845086377796656],
             'type': 'IdealGasHelmholtzPlanckEinstein'}],
 'ancillaries': {'rhoL': {'T_r': 353.1,
                          'n': [18.245, -57.373, 78.511, -50.979, 14.361],
                          'reducing_value': 3980,
                          't': [0.556, 0.75, 0.95, 1.2, 1.5],
                          'type': 'rhoLnoexp',
                          'using_tau_r': False},
                 'rhoV': {'T_r': 353.1,
                          'n': [-10.179, 49.312, -150.13, 219.87, -129.65, -54.218],
                          'reducing_value': 3980.0,
                          't': [0.53, 0.9, 1.2, 1.5, 1.75, 6.0],
                          'type': 'rhoV',
                          'using_tau_r': False}}}


class Eos:
    """A Helmholtz equation of state in tau = Tc/T, delta = rho/rhoc (molar)."""

    def __init__(self, d):
        self.Tc, self.rhoc, self.pc = d["Tc"], d["rhoc"], d["pc"]
        self.R, self.M = d["R"], d["M"]
        self.terms = d["alphar"]
        self.ideal = d["alpha0"]
        self.anc = d["ancillaries"]

    # residual Helmholtz energy and derivatives: (a, ad, add, at, att, adt), ad = d/ddelta etc.
    def ar(self, tau, delta):
        A = [0.0] * 6
        for term in self.terms:
            ty = term["type"]
            if ty == "ResidualHelmholtzPower":
                for i, n in enumerate(term["n"]):
                    d, t, l = term["d"][i], term["t"][i], term["l"][i]
                    f = n * delta ** d * tau ** t
                    if l > 0:
                        dl = delta ** l
                        f *= math.exp(-dl)
                        g = d - l * dl
                        gd = (d - l * dl) * (d - 1 - l * dl) - l * l * dl
                    else:
                        g = d
                        gd = d * (d - 1)
                    A[0] += f
                    A[1] += f * g / delta
                    A[2] += f * gd / delta ** 2
                    A[3] += f * t / tau
                    A[4] += f * t * (t - 1) / tau ** 2
                    A[5] += f * g / delta * t / tau
            elif ty == "ResidualHelmholtzGaussian":
                for i, n in enumerate(term["n"]):
                    d, t = term["d"][i], term["t"][i]
                    eta, eps, beta, gam = term["eta"][i], term["epsilon"][i], term["beta"][i], term["gamma"][i]
                    f = n * delta ** d * tau ** t * math.exp(-eta * (delta - eps) ** 2 - beta * (tau - gam) ** 2)
                    gd = d / delta - 2 * eta * (delta - eps)
                    gt = t / tau - 2 * beta * (tau - gam)
                    A[0] += f
                    A[1] += f * gd
                    A[2] += f * (gd * gd - d / delta ** 2 - 2 * eta)
                    A[3] += f * gt
                    A[4] += f * (gt * gt - t / tau ** 2 - 2 * beta)
                    A[5] += f * gd * gt
            else:
                raise ValueError(ty)
        return A

    def cv0_R(self, T):
        tau = self.Tc / T
        c = 0.0
        for term in self.ideal:
            ty = term["type"]
            if ty == "IdealGasHelmholtzLogTau":
                c += term["a"]
            elif ty == "IdealGasHelmholtzPlanckEinstein":
                for n, t in zip(term["n"], term["t"]):
                    x = t * tau
                    c += n * x * x * math.exp(-x) / (1 - math.exp(-x)) ** 2
            elif ty == "IdealGasHelmholtzPower":
                for n, t in zip(term["n"], term["t"]):
                    c += -n * t * (t - 1) * tau ** t
            elif ty == "IdealGasHelmholtzCP0Constant":
                c += term["cp_over_R"]
            elif ty == "IdealGasHelmholtzCP0PolyT":
                c += sum(ck * T ** t for ck, t in zip(term["c"], term["t"]))
            elif ty in ("IdealGasHelmholtzLead", "IdealGasHelmholtzEnthalpyEntropyOffset"):
                pass
            else:
                raise ValueError(ty)
        return c

    def p(self, T, rho):
        A = self.ar(self.Tc / T, rho / self.rhoc)
        return rho * self.R * T * (1 + rho / self.rhoc * A[1])

    def dpdrho(self, T, rho, tau=None):
        tau = self.Tc / T if tau is None else tau
        delta = rho / self.rhoc
        A = self.ar(tau, delta)
        return self.R * (self.Tc / tau) * (1 + 2 * delta * A[1] + delta * delta * A[2])

    def Z(self, T, rho):
        return 1 + rho / self.rhoc * self.ar(self.Tc / T, rho / self.rhoc)[1]

    def cp_cv(self, T, rho):
        tau, delta = self.Tc / T, rho / self.rhoc
        A = self.ar(tau, delta)
        cv = self.R * (self.cv0_R(T) - tau * tau * A[4])
        num = (1 + delta * A[1] - delta * tau * A[5]) ** 2
        cp = cv + self.R * num / (1 + 2 * delta * A[1] + delta * delta * A[2])
        return cp, cv

    def anc_value(self, key, T):
        a = self.anc[key]
        th = 1 - T / a["T_r"]
        s = sum(n * th ** t for n, t in zip(a["n"], a["t"]))
        if a["type"] == "rhoLnoexp":
            return a["reducing_value"] * (1 + s)
        if a["using_tau_r"]:
            s *= a["T_r"] / T
        return a["reducing_value"] * math.exp(s)

    def rho_tp(self, T, p, guess):
        rho = guess
        for _ in range(100):
            f = self.p(T, rho) - p
            d = self.dpdrho(T, rho)
            step = f / d
            if d <= 0:  # inside the spinodal: creep towards the branch
                step = 0.02 * rho * (1 if f > 0 else -1)
            rho_new = rho - step
            if rho_new <= 0:
                rho_new = rho / 2
            if abs(rho_new - rho) < 1e-12 * rho:
                return rho_new
            rho = rho_new
        raise ValueError("density did not converge at T=%g p=%g" % (T, p))

    def saturation(self, T):
        """(p, rhoL, rhoV) by equal pressure and Gibbs energy, Newton in (rhoL, rhoV)."""
        rl, rv = self.anc_value("rhoL", T), self.anc_value("rhoV", T)
        tau = self.Tc / T

        def F(rl, rv):
            al, av = self.ar(tau, rl / self.rhoc), self.ar(tau, rv / self.rhoc)
            pl = rl * self.R * T * (1 + rl / self.rhoc * al[1])
            pv = rv * self.R * T * (1 + rv / self.rhoc * av[1])
            gl = al[0] + rl / self.rhoc * al[1] + math.log(rl)
            gv = av[0] + rv / self.rhoc * av[1] + math.log(rv)
            return (pl - pv) / (self.R * T * self.rhoc), gl - gv

        for _ in range(100):
            f1, f2 = F(rl, rv)
            hl, hv = rl * 1e-7, rv * 1e-7
            a1, a2 = F(rl + hl, rv)
            b1, b2 = F(rl, rv + hv)
            j11, j21 = (a1 - f1) / hl, (a2 - f2) / hl
            j12, j22 = (b1 - f1) / hv, (b2 - f2) / hv
            det = j11 * j22 - j12 * j21
            drl = (-f1 * j22 + f2 * j12) / det
            drv = (-j11 * f2 + j21 * f1) / det
            lam = 1.0
            while rl + lam * drl <= 0 or rv + lam * drv <= 0:
                lam /= 2
            rl += lam * drl
            rv += lam * drv
            if abs(drl) < 1e-10 * rl and abs(drv) < 1e-10 * rv:
                break
        return self.p(T, rl), rl, rv




class RefTransport:
    """Viscosity background and conductivity residual of a reference fluid."""

    def __init__(self, d, eos):
        self.eos = eos
        self.v = d["viscosity"]
        self.k = d["conductivity"]

    def eta_dilute(self, T):
        v = self.v
        di = v["dilute"]
        ts = T / v["epsilon_over_k"]
        S = math.exp(sum(a * math.log(ts) ** t for a, t in zip(di["a"], di["t"])))
        return di["C"] * math.sqrt(di["molar_mass"] * 1000 * T) / ((v["sigma_eta"] * 1e9) ** 2 * S)

    def eta_background(self, T, rho):
        v = self.v
        ini = v["initial_density"]
        ts = T / v["epsilon_over_k"]
        Bs = sum(b * ts ** t for b, t in zip(ini["b"], ini["t"]))
        initial = self.eta_dilute(T) * NA * v["sigma_eta"] ** 3 * Bs * rho
        ho = v["higher_order"]
        delta, tau = rho / ho["rhomolar_reduce"], ho["T_reduce"] / T
        S = sum(ho["a"][i] * delta ** ho["d1"][i] * tau ** ho["t1"][i] * math.exp(ho["gamma"][i] * delta ** ho["l"][i])
                for i in range(len(ho["a"])))
        F = sum(f * delta ** d2 * tau ** t2 for f, d2, t2 in zip(ho["f"], ho["d2"], ho["t2"]))
        num = sum(g * tau ** h for g, h in zip(ho["g"], ho["h"]))
        den = sum(p * tau ** q for p, q in zip(ho["p"], ho["q"]))
        d0 = num / den
        return initial + S + F * (1 / (d0 - delta) - 1 / d0)

    def k_dilute(self, T):
        di = self.k["dilute"]
        tr = T / di["T_reducing"]
        return sum(a * tr ** n for a, n in zip(di["A"], di["n"])) / sum(b * tr ** m for b, m in zip(di["B"], di["m"]))

    def k_residual(self, T, rho):
        r = self.k["residual"]
        tau = r["T_reducing"] / T
        delta = rho * self.eos.M / r["rhomass_reducing"]
        return sum(b * tau ** t * delta ** d for b, t, d in zip(r["B"], r["t"], r["d"]))

    def viscosity(self, T, rho):
        return self.eta_dilute(T) + self.eta_background(T, rho)

    def conductivity(self, T, rho):
        c = self.k["critical"]
        return (self.k_dilute(T) + self.k_residual(T, rho)
                + crit_enhancement(self.eos, T, rho, self.viscosity(T, rho), c))


def crit_enhancement(eos, T, rho, mu, c):
    k, R0, nu, gamma = KB, c.get("R0", 1.03), 0.63, c.get("gamma", 1.239)
    GAMMA, zeta0, qD = c.get("GAMMA", 0.0496), c.get("zeta0", 1.94e-10), c.get("qD", 2e9)
    Tref = c.get("T_ref", 1.5 * eos.Tc)
    delta = rho / eos.rhoc
    X = eos.pc / eos.rhoc ** 2 * rho / eos.dpdrho(T, rho)
    Xref = eos.pc / eos.rhoc ** 2 * rho / eos.dpdrho(Tref, rho) * Tref / T
    num = X - Xref
    if num < 1e-14:
        return 0.0
    zeta = zeta0 * (num / GAMMA) ** (nu / gamma)
    cp, cv = eos.cp_cv(T, rho)
    Om = 2 / math.pi * ((cp - cv) / cp * math.atan(zeta * qD) + cv / cp * zeta * qD)
    Om0 = 2 / math.pi * (1 - math.exp(-1 / (1 / (qD * zeta) + (zeta * qD) ** 2 / 3 / delta ** 2)))
    return rho * cp * R0 * k * T / (6 * math.pi * mu * zeta) * (Om - Om0)


def conformal(eos, ref, T, rho):
    tau, delta = eos.Tc / T, rho / eos.rhoc
    A = eos.ar(tau, delta)
    alphar, Z = A[0], 1 + delta * A[1]
    T0, r0 = T * ref.Tc / eos.Tc, rho * ref.rhoc / eos.rhoc

    def resid(T0, r0):
        B = ref.ar(ref.Tc / T0, r0 / ref.rhoc)
        return B, B[0] - alphar, r0 / ref.rhoc * B[1] + 1 - Z

    for _ in range(60):
        B, r1, r2 = resid(T0, r0)
        res = math.hypot(r1, r2)
        if res < 1e-11:
            return T0, r0
        dtau = -ref.Tc / T0 ** 2
        dd = 1 / ref.rhoc
        d0 = r0 / ref.rhoc
        j11, j12 = B[3] * dtau, B[1] * dd
        j21, j22 = d0 * B[5] * dtau, (d0 * B[2] + B[1]) * dd
        det = j11 * j22 - j12 * j21
        s1 = (-r1 * j22 + r2 * j12) / det
        s2 = (-j11 * r2 + j21 * r1) / det
        frac = 1.0
        while frac > 1e-3:
            Tn, rn = T0 + frac * s1, r0 + frac * s2
            if Tn > 0 and rn > 0:
                _, q1, q2 = resid(Tn, rn)
                if math.hypot(q1, q2) <= res:
                    break
            frac /= 2
        T0, r0 = Tn, rn
    raise ValueError("conformal state did not converge at T=%g rho=%g" % (T, rho))


class EcsFluid:
    def __init__(self, d, eos, ref_eos, ref_tr):
        self.eos, self.ref_eos, self.ref = eos, ref_eos, ref_tr
        self.v, self.k = d["viscosity"], d["conductivity"]

    def eta_dilute(self, T):
        ts = T / self.v["epsilon_over_k"]
        om = 1.16145 * ts ** -0.14874 + 0.52487 * math.exp(-0.77320 * ts) + 2.16178 * math.exp(-2.43787 * ts)
        return 26.692e-9 * math.sqrt(self.eos.M * 1000 * T) / ((self.v["sigma_eta"] * 1e9) ** 2 * om)

    @staticmethod
    def psi(block, rho):
        ps = block["psi"]
        return sum(a * (rho / ps["rhomolar_reducing"]) ** t for a, t in zip(ps["a"], ps["t"]))

    def viscosity(self, T, rho):
        T0, r0 = conformal(self.eos, self.ref_eos, T, rho)
        f, h = T / T0, r0 / rho
        eta_r = self.ref.eta_background(T0, r0 * self.psi(self.v, rho))
        F = math.sqrt(f) * h ** (-2 / 3) * math.sqrt(self.eos.M / self.ref_eos.M)
        return self.eta_dilute(T) + eta_r * F

    def dilute_conductivity(self, T):
        """lambda_int + lambda0, the zero-density limit."""
        eos = self.eos
        R = eos.R / eos.M
        fi = self.k["f_int"]
        fint = sum(a * (T / fi["T_reducing"]) ** t for a, t in zip(fi["a"], fi["t"]))
        eta_u = self.eta_dilute(T) * 1e6
        cp0 = (eos.cv0_R(T) + 1) * R
        lam_int = fint * eta_u * (cp0 - 2.5 * R) / 1e3
        lam_dil = 15e-3 / 4 * (R / 1e3) * eta_u
        return lam_int + lam_dil

    def conductivity(self, T, rho, critical=True):
        eos = self.eos
        T0, r0 = conformal(eos, self.ref_eos, T, rho)
        f, h = T / T0, r0 / rho
        lam_r = self.ref.k_residual(T0, r0 * self.psi(self.k, rho))
        F = math.sqrt(f) * h ** (-2 / 3) * math.sqrt(self.ref_eos.M / eos.M)
        crit = (crit_enhancement(eos, T, rho, self.viscosity(T, rho), {"qD": self.k.get("q_D", 2e9)})
                if critical else 0.0)
        return self.dilute_conductivity(T) + lam_r * F + crit


class R23Shan:
    """R23 viscosity and conductivity of Shan, Penoncello and Jacobsen (2000)."""

    def __init__(self, eos):
        self.eos = eos

    def viscosity(self, T, rho):
        C1, C2, dG, rhoL, rhoc, Tc, dmax, Ru, M = (1.3163, 0.1832, 771.23, 32.174, 7.5114, 299.2793, 3.967,
                                                   8.31451, 70.014)
        a = [0.4425728, -0.5138403, 0.1547566, -0.02821844, 0.001578286]
        lt = math.log(T / 243.91)
        om = math.exp(sum(ai * lt ** i for i, ai in enumerate(a)))
        eta_dg = 1.25 * 0.021357 * math.sqrt(M * T) / (0.4278 ** 2 * om)
        rb = rho / 1000
        eta_l = C2 * rhoL ** 2 / (rhoL - rb) * math.sqrt(T) * math.exp(rb / (rhoL - rb) * dG / (Ru * T))
        dc = 4 * dmax / ((math.exp(rb - rhoc) + math.exp(rhoc - rb)) * (math.exp(T - Tc) + math.exp(Tc - T)))
        return (((rhoL - rb) / rhoL) ** C1 * eta_dg + (rb / rhoL) ** C1 * eta_l + dc) / 1e6

    def conductivity(self, T, rho):
        B1, B2, C1, C2, dG, rhoL, rhoc, dmax, Ru, Tc = (-2.5370, 0.05366, 0.94215, 0.14914, 2508.58, 68.345,
                                                        7.5114, 25, 8.31451, 299.2793)
        rb = rho / 1000
        lam_dg = B1 + B2 * T
        lam_l = C2 * rhoL ** 2 / (rhoL - rb) * math.sqrt(T) * math.exp(rb / (rhoL - rb) * dG / (Ru * T))
        dc = 4 * dmax / ((math.exp(rb - rhoc) + math.exp(rhoc - rb)) * (math.exp(T - Tc) + math.exp(Tc - T)))
        return (((rhoL - rb) / rhoL) ** C1 * lam_dg + (rb / rhoL) ** C1 * lam_l + dc) / 1e3


# The fluids the fitting tool uses.
PROPANE_EOS = Eos(FLUIDS["Propane"])
PROPANE = RefTransport(FLUIDS["Propane"], PROPANE_EOS)
R134A_EOS = Eos(FLUIDS["R134a"])
R134A = RefTransport(FLUIDS["R134a"], R134A_EOS)
R141B_EOS = Eos(FLUIDS["R141b"])
R141B = EcsFluid(FLUIDS["R141b"], R141B_EOS, PROPANE_EOS, PROPANE)
R116_EOS = Eos(FLUIDS["R116"])
R116 = EcsFluid(FLUIDS["R116"], R116_EOS, R134A_EOS, R134A)
R23_EOS = Eos(FLUIDS["R23"])
R23 = R23Shan(R23_EOS)
R22_EOS = Eos(FLUIDS["R22"])
R22 = EcsFluid(FLUIDS["R22"], R22_EOS, R134A_EOS, R134A)
R115_EOS = Eos(FLUIDS["R115"])


# ---------------------------------------------------------------------------
# Prediction for a fluid with no transport correlation of its own (R115).
#
# Dilute gas by the method of T. H. Chung, M. Ajlan, L. L. Lee and K. E.
# Starling, Ind. Eng. Chem. Res. 27 (1988) 671, as given by B. E. Poling,
# J. M. Prausnitz and J. P. O'Connell, The Properties of Gases and Liquids,
# 5th ed. (McGraw-Hill, 2001):
#   eta0 = 40.785 Fc sqrt(M T) / (Vc^(2/3) Omega_v)  [uP]       (eq. 9-4.10)
#     M in g/mol, Vc in cm3/mol, Omega_v Neufeld's collision integral
#     (eq. 9-4.3) at T* = 1.2593 T/Tc, Fc = 1 - 0.2756 omega + 0.059035
#     mu_r^4, mu_r = 131.3 mu / sqrt(Vc Tc) (mu in debye);
#   lambda0 = 3.75 Psi R eta0 / M'  [W/(m K)], M' in kg/mol    (eq. 10-3.14)
#     Psi = 1 + alpha (0.215 + 0.28288 alpha - 1.061 beta + 0.26665 Z)
#               / (0.6366 + beta Z + 1.061 alpha beta),
#     alpha = cv0/R - 3/2, beta = 0.7862 - 0.7109 omega + 1.3168 omega^2,
#     Z = 2.0 + 10.5 Tr^2.
# Chung's eta0 is the Chapman-Enskog value with sigma = 0.809 Vc^(1/3)
# (Angstrom) and eps/k = Tc/1.2593, times Fc.
#
# Dense liquid by the extended corresponding-states model above in its
# predictive form (Huber et al. 2003, for fluids without transport data):
# those Lennard-Jones parameters, psi_eta = psi_lambda = 1, f_int = 1.32e-3
# and R134a as reference fluid.
#
# One measured liquid viscosity calibrates the prediction by a constant
# factor on the viscosity, not by a constant psi_eta: psi scales the
# reference fluid's density, and in the cold liquid (reduced density near 3)
# the reference surface is so steep that a psi set at one warm point
# overshoots grossly. Tried on R116, whose fitted model is known, with one
# point at T/Tc = 0.844 taken from it: a constant psi (1.0805) is 49 % high
# at 175 K, the constant factor (1.296) within -8 % to +6 % over 175..285 K,
# against -29 % to -18 % uncalibrated (check_prediction() below).
#
# R115: Tc 353.1 K and Vc = 1/rhoc = 251.26 cm3/mol of the equation of state
# of E. W. Lemmon and R. Span, J. Chem. Eng. Data 60 (2015) 3745 (CoolProp's
# dev/fluids/R115.json); acentric factor 0.2484 of that equation; dipole
# moment 0.52 D (Poling et al., Appendix A).
# ---------------------------------------------------------------------------
def neufeld_omega_v(ts):
    return 1.16145 * ts ** -0.14874 + 0.52487 * math.exp(-0.77320 * ts) + 2.16178 * math.exp(-2.43787 * ts)


def chung_viscosity(T, M, Tc, Vc, omega, dipole):
    """Pa s; M in g/mol, Vc in cm3/mol, dipole in debye."""
    mu_r = 131.3 * dipole / math.sqrt(Vc * Tc)
    fc = 1 - 0.2756 * omega + 0.059035 * mu_r ** 4
    return 40.785 * fc * math.sqrt(M * T) / (Vc ** (2 / 3) * neufeld_omega_v(1.2593 * T / Tc)) * 1e-7


def chung_conductivity(T, M, Tc, omega, cv_R, eta, R=8.314472):
    """W/(m K); M in kg/mol, cv_R the ideal-gas cv over R, eta in Pa s."""
    alpha = cv_R - 1.5
    beta = 0.7862 - 0.7109 * omega + 1.3168 * omega ** 2
    Z = 2.0 + 10.5 * (T / Tc) ** 2
    psi = 1 + alpha * (0.215 + 0.28288 * alpha - 1.061 * beta + 0.26665 * Z) / (
        0.6366 + beta * Z + 1.061 * alpha * beta)
    return 3.75 * psi * R * eta / M


class ChungGas:
    def __init__(self, eos, omega, dipole_debye):
        self.eos, self.omega, self.dipole = eos, omega, dipole_debye
        self.vc = 1e6 / eos.rhoc  # cm3/mol

    def viscosity(self, T):
        """Pa s"""
        return chung_viscosity(T, self.eos.M * 1000, self.eos.Tc, self.vc, self.omega, self.dipole)

    def conductivity(self, T):
        """W/(m K)"""
        return chung_conductivity(T, self.eos.M, self.eos.Tc, self.omega, self.eos.cv0_R(T), self.viscosity(T),
                                  self.eos.R)

    def lennard_jones(self):
        """(sigma m, eps/k K) of the method."""
        return 0.809 * self.vc ** (1 / 3) * 1e-10, self.eos.Tc / 1.2593


class PredictedEcsFluid(EcsFluid):
    """The corresponding-states model in its predictive form; the dilute gas
    is Chung's; the viscosity times a constant calibration factor."""

    def __init__(self, eos, gas, ref_eos, ref_tr, factor=1.0):
        sigma, eps_k = gas.lennard_jones()
        d = {"viscosity": {"epsilon_over_k": eps_k, "sigma_eta": sigma,
                           "psi": {"a": [1.0], "t": [0], "rhomolar_reducing": eos.rhoc}},
             "conductivity": {"f_int": {"a": [1.32e-3], "t": [0], "T_reducing": 1.0},
                              "psi": {"a": [1.0], "t": [0], "rhomolar_reducing": eos.rhoc}, "q_D": 2e9}}
        EcsFluid.__init__(self, d, eos, ref_eos, ref_tr)
        self.gas, self.factor = gas, factor

    def eta_dilute(self, T):
        return self.gas.viscosity(T)

    def viscosity(self, T, rho):
        return self.factor * EcsFluid.viscosity(self, T, rho)

    def conductivity(self, T, rho, critical=True):
        # the critical term's viscosity is the uncalibrated prediction's
        f, self.factor = self.factor, 1.0
        try:
            return EcsFluid.conductivity(self, T, rho, critical)
        finally:
            self.factor = f


R115_GAS = ChungGas(R115_EOS, 0.24843499306634587, 0.52)
R115_PREDICTED = PredictedEcsFluid(R115_EOS, R115_GAS, R134A_EOS, R134A)

# The one measured liquid viscosity of R115 found: 0.193 cP at 25 C, saturated
# liquid (chemical data sheet "Chloropentafluoroethane",
# microkat.gr/msdspd90-99/Chloropentafluoroethane.html).
R115_MEASURED = (298.15, 0.193e-3)


def saturated_liquid(model, eos, T):
    """(viscosity Pa s, conductivity W/(m K)) of the saturated liquid at T."""
    _, rho_l, _ = eos.saturation(T)
    return model.viscosity(T, rho_l), model.conductivity(T, rho_l)



R115_FACTOR = R115_MEASURED[1] / saturated_liquid(R115_PREDICTED, R115_EOS, R115_MEASURED[0])[0]
R115 = PredictedEcsFluid(R115_EOS, R115_GAS, R134A_EOS, R134A, R115_FACTOR)


def check_prediction():
    """The predictive method tried on fluids whose fitted models are known
    (R22, R116 and R141b above): the uncalibrated and the calibrated (one
    point at T/Tc = 0.844) saturated-liquid viscosity, the liquid
    conductivity and Chung's dilute gas against the fitted models; and
    R115's prediction against its one measured viscosity."""
    for name, eos, model, omega, dipole, temps in (
            ("R22", R22_EOS, R22, 0.22082, 1.458, (170, 200, 250, 300, 340, 360)),
            ("R116", R116_EOS, R116, 0.2566, 0.0, (175, 200, 240, 270, 285)),
            ("R141b", R141B_EOS, R141B, 0.2195, 2.014, (250, 300, 350, 400, 450))):
        gas = ChungGas(eos, omega, dipole)
        pred = PredictedEcsFluid(eos, gas, R134A_EOS, R134A)
        tcal = 0.844 * eos.Tc
        _, rl, _ = eos.saturation(tcal)
        factor = model.viscosity(tcal, rl) / pred.viscosity(tcal, rl)
        print("%s (omega %g, dipole %g D; calibration factor %.4f at %.1f K)" % (name, omega, dipole, factor, tcal))
        for T in temps:
            _, rl, _ = eos.saturation(T)
            mu, mu_p = model.viscosity(T, rl), pred.viscosity(T, rl)
            k, k_p = model.conductivity(T, rl), pred.conductivity(T, rl)
            print("  %5g K liquid viscosity %+6.1f %% (calibrated %+6.1f %%), conductivity %+6.1f %%;"
                  " gas viscosity %+5.1f %%, conductivity %+5.1f %%" % (
                      T, 100 * (mu_p / mu - 1), 100 * (factor * mu_p / mu - 1), 100 * (k_p / k - 1),
                      100 * (gas.viscosity(T) / model.eta_dilute(T) - 1),
                      100 * (gas.conductivity(T) / model.dilute_conductivity(T) - 1)))
    T, mu = R115_MEASURED
    print("R115 at %g K: predicted %.4g Pa s, measured %.4g (%+.1f %%); calibration factor %.4f" % (
        T, saturated_liquid(R115_PREDICTED, R115_EOS, T)[0], mu, 100 * (1 / R115_FACTOR - 1), R115_FACTOR))


def check():
    """Compares the reference fluids with the check values of CoolProp's
    test suite; returns the largest relative deviation."""
    worst = 0.0

    def dev(name, got, want):
        nonlocal worst
        worst = max(worst, abs(got / want - 1))
        print("  %-34s %.6g  check %.6g  %+.4f %%" % (name, got, want, 100 * (got / want - 1)))

    # Vogel et al. (1998), propane viscosity at (T, rho mol/m3)
    for T, D, V in ((90, 16.52e3, 7388e-6), (150, 15.14e3, 656.9e-6), (600, 10.03e3, 73.92e-6),
                    (280, 11.78e3, 117.4e-6)):
        dev("propane viscosity %g K %g mol/m3" % (T, D), PROPANE.viscosity(T, D), V)
    _, rl, _ = PROPANE_EOS.saturation(368)
    dev("propane sat. liquid conductivity 368 K", PROPANE.conductivity(368, rl), 0.07282154952457)
    for T, q, V in ((175, 0, 0.0017558494524138289), (185, 0, 0.0012698376398294414),
                    (185, 1, 7.4290821400170869e-06), (360, 0, 7.8146319978982133e-05),
                    (360, 1, 1.7140264998576107e-05)):
        _, rl, rv = R134A_EOS.saturation(T)
        dev("R134a viscosity %g K x=%d" % (T, q), R134A.viscosity(T, rl if q == 0 else rv), V)
    _, rl, _ = R134A_EOS.saturation(330)
    dev("R134a sat. liquid conductivity 330 K", R134A.conductivity(330, rl), 0.06746432253)
    _, _, rv = R134A_EOS.saturation(240)
    dev("R134a sat. vapour conductivity 240 K", R134A.conductivity(240, rv), 0.00873242359)
    for T, D, V, L in ((180, 21097, 353.88e-6, 143.19e-3), (420, 7564, 39.459e-6, 50.19e-3),
                       (370, 32.62, 18.213e-6, 17.455e-3)):
        dev("R23 viscosity %g K %g mol/m3" % (T, D), R23.viscosity(T, D), V)
        dev("R23 conductivity %g K %g mol/m3" % (T, D), R23.conductivity(T, D), L)
    # Chung's method against the worked examples of Poling, Prausnitz and
    # O'Connell (example 9-1: sulfur dioxide at 573.15 K, Tc 430.8 K, Vc
    # 122 cm3/mol, omega 0.257, 1.6 D, 245.5 uP as the example's method
    # gives it) and of Reid, Prausnitz and Poling, 4th ed. (2-methylbutane at
    # 373.15 K: Tc 460.4 K, omega 0.227, cv 135.9 J/(mol K), eta 8.77e-6 Pa s,
    # 0.0230 W/(m K)).
    dev("Chung viscosity SO2 573.15 K", chung_viscosity(573.15, 64.065, 430.8, 122.0, 0.257, 1.6), 245.5e-7)
    dev("Chung conductivity 2-methylbutane", chung_conductivity(373.15, 0.072151, 460.4, 0.227, 135.9 / 8.314472,
                                                                 8.77e-6), 0.0230)
    return worst


if __name__ == "__main__":
    print("largest deviation %.3f %%" % (100 * check()))
    check_prediction()
