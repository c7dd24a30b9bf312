// SGP4/SDP4. The names of the quantities are the ones of Spacetrack Report #3 and of the
// revised code of Vallado et al. (2006), so that each line can be checked against the paper;
// the order of the operations is kept too, since the verification output is matched to
// 1e-8 km. Units inside: earth radii, minutes, radians.
#include "orbit/sgp4.h"

#include <cmath>

#include "orbit/station.h"

namespace rp::orbit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDeg = kPi / 180.0;
// Kepler's third law in these units reads a = (ke / n)^(2/3), so this exponent turns a mean motion
// in rad/min into a semi-major axis in earth radii wherever kXke / n or its inverse appears below.
constexpr double kX2o3 = 2.0 / 3.0;
// Stands in for 1 + cos i as the divisor of xlcof when the inclination is so near 180 degrees that
// the sum falls to 1.5e-12 or less. The constructor and propagate both use it, and the two
// branches must stay alike.
constexpr double kTemp4 = 1.5e-12;

// WGS-72.
constexpr double kMu = 398600.8;           // km^3/s^2
// This radius belongs with the kMu and J values beside it, as element sets are fitted with WGS-72.
// It is not the 6378.137 km that orbit.cpp uses for its visibility estimate; swapping one for the
// other here would shift every position.
constexpr double kEarthRadiusKm = 6378.135;
// Square root of mu in earth radii^1.5 per minute: 60 / sqrt(6378.135^3 / 398600.8) is about
// 0.0743669.
const double kXke = 60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMu);
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3oJ2 = kJ3 / kJ2;

// The earth's rotation as the resonance terms take it, radians per minute.
constexpr double kRptim = 4.37526908801129966e-3;

// Sun and moon.
constexpr double kZns = 1.19459e-5;
// Used twice over: as the eccentricity in the sun's equation of centre in periodics, and as a
// factor of sl4 and sgh4 in deepCommon. kZel plays the same two parts for the moon.
constexpr double kZes = 0.01675;
constexpr double kZnl = 1.5835218e-4;
constexpr double kZel = 0.05490;

}  // namespace

// Everything the initialisation computes once for an element set.
struct Propagator::Model {
    // Mean elements at epoch (the deep-space periodics at epoch already applied).
    double bstar = 0, ecco = 0, argpo = 0, inclo = 0, mo = 0, nodeo = 0;
    // The value the secular rates, the resonance and the period are built on. The published Kozai
    // motion serves only to derive it, so code added here should start from this one.
    double noUnkozai = 0;  // Brouwer mean motion, rad/min
    bool deepSpace = false;
    bool simple = false;  // isimp: perigee under 220 km, or deep space: drag terms cut short

    // Near earth.
    double aycof = 0, con41 = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0, delmo = 0, eta = 0;
    double argpdot = 0, omgcof = 0, sinmao = 0, t2cof = 0, t3cof = 0, t4cof = 0, t5cof = 0;
    double x1mth2 = 0, x7thm1 = 0, mdot = 0, nodedot = 0, xlcof = 0, xmcof = 0, nodecf = 0;

    // Deep space: lunar-solar periodics.
    double e3 = 0, ee2 = 0, peo = 0, pgho = 0, pho = 0, pinco = 0, plo = 0;
    double se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0, sh3 = 0, si2 = 0, si3 = 0;
    double sl2 = 0, sl3 = 0, sl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0, xh3 = 0;
    double xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, zmol = 0, zmos = 0;
    // Deep space: secular rates and resonance.
    int irez = 0;  // 0 none, 1 one-day (synchronous), 2 half-day (Molniya)
    double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0, d5232 = 0;
    double d5421 = 0, d5433 = 0, dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
    // xlamo is the resonance angle at epoch and xfact the constant part of its rate; deepSecular
    // starts its integration from the first and adds the second to the running mean motion. del1
    // to del3 serve the one-day case, the d-numbered terms above the half-day one.
    double del1 = 0, del2 = 0, del3 = 0, xfact = 0, xlamo = 0, gsto = 0;

    // The lunar-solar long-period periodics at `t` minutes (at epoch, `init`), applied to
    // the elements given (dpper).
    void periodics(double t, bool init, double& ep, double& inclp, double& nodep, double& argpp,
                   double& mp) const;
};

namespace {

// The sun's and moon's terms common to the secular and periodic parts (dscom).
struct DeepCommon {
    // One set of names serves both bodies in turn. After deepCommon returns, s1 to s7 and z1 to
    // z33 hold the moon's values, while the ss and sz fields hold the sun's; taking one for the
    // other gives wrong rates without any error.
    double snodm, cnodm, sinim, cosim, sinomm, cosomm, day, em, emsq, gam, rtemsq;
    double s1, s2, s3, s4, s5, s6, s7, ss1, ss2, ss3, ss4, ss5, ss6, ss7;
    double sz1, sz2, sz3, sz11, sz12, sz13, sz21, sz22, sz23, sz31, sz32, sz33;
    double nm, z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// Has two outputs: the returned terms, which deepInit turns into secular rates, and the periodic
// coefficients written straight into m, which periodics reads at each later propagation. It must
// therefore run before deepInit.
DeepCommon deepCommon(double epoch, double ep, double argpp, double tc, double inclp, double nodep,
                      double np, Propagator::Model& m) {
    constexpr double c1ss = 2.9864797e-6;
    constexpr double c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416;
    constexpr double zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905;
    constexpr double zsings = -0.98088458;

    DeepCommon d{};
    d.nm = np;
    d.em = ep;
    d.snodm = std::sin(nodep);
    d.cnodm = std::cos(nodep);
    d.sinomm = std::sin(argpp);
    d.cosomm = std::cos(argpp);
    d.sinim = std::sin(inclp);
    d.cosim = std::cos(inclp);
    d.emsq = d.em * d.em;
    const double betasq = 1.0 - d.emsq;
    d.rtemsq = std::sqrt(betasq);

    m.peo = m.pinco = m.plo = m.pgho = m.pho = 0.0;
    // Moves the day count from 1949 December 31 0h to the origin of the sun and moon formulas:
    // Julian date 2433281.5 - 18261.5 = 2415020.0, which is noon on 31 December 1899.
    d.day = epoch + 18261.5 + tc / 1440.0;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * d.day, kTwoPi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    // The cosine of the lunar orbit's inclination to the equator stays between about 0.878 and
    // 0.949 (28.6 to 18.3 degrees) as the moon's node goes round. zsinil is thus well away from
    // zero, and the divisions by it below always have a proper divisor.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    d.gam = 5.8351514 + 0.0019443680 * d.day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // atan2 keeps the quadrant, which the quotient zx / zy alone would lose. The next line turns
    // the angle into the moon's perigee direction referred to the equator.
    zx = std::atan2(zx, zy);
    zx = d.gam + zx - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);

    // First the sun's terms, then the moon's.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = d.cnodm, zsinh = d.snodm;
    double cc = c1ss;
    const double xnoi = 1.0 / d.nm;
    // The first pass works with the sun's direction cosines and the second with the moon's. At the
    // end of the first, the results are copied aside and the inputs replaced, so the body of the
    // loop must not depend on which pass it is in.
    for (int lsflg = 1; lsflg <= 2; ++lsflg) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = d.cosim * a7 + d.sinim * a8;
        const double a4 = d.cosim * a9 + d.sinim * a10;
        const double a5 = -d.sinim * a7 + d.cosim * a8;
        const double a6 = -d.sinim * a9 + d.cosim * a10;

        const double x1 = a1 * d.cosomm + a2 * d.sinomm;
        const double x2 = a3 * d.cosomm + a4 * d.sinomm;
        const double x3 = -a1 * d.sinomm + a2 * d.cosomm;
        const double x4 = -a3 * d.sinomm + a4 * d.cosomm;
        const double x5 = a5 * d.sinomm;
        const double x6 = a6 * d.sinomm;
        const double x7 = a5 * d.cosomm;
        const double x8 = a6 * d.cosomm;

        d.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        d.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        d.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        d.z1 = 3.0 * (a1 * a1 + a2 * a2) + d.z31 * d.emsq;
        d.z2 = 6.0 * (a1 * a3 + a2 * a4) + d.z32 * d.emsq;
        d.z3 = 3.0 * (a3 * a3 + a4 * a4) + d.z33 * d.emsq;
        d.z11 = -6.0 * a1 * a5 + d.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        d.z12 = -6.0 * (a1 * a6 + a3 * a5) + d.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        d.z13 = -6.0 * a3 * a6 + d.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        d.z21 = 6.0 * a2 * a5 + d.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        d.z22 = 6.0 * (a4 * a5 + a2 * a6) + d.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        d.z23 = 6.0 * a4 * a6 + d.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        // z1 to z3 are doubled here and gain the z31 to z33 terms. These lines have to follow the
        // first assignments of z1 to z3 above, since they build on those values rather than
        // replace them.
        d.z1 = d.z1 + d.z1 + betasq * d.z31;
        d.z2 = d.z2 + d.z2 + betasq * d.z32;
        d.z3 = d.z3 + d.z3 + betasq * d.z33;
        d.s3 = cc * xnoi;
        d.s2 = -0.5 * d.s3 / d.rtemsq;
        d.s4 = d.s3 * d.rtemsq;
        d.s1 = -15.0 * d.em * d.s4;
        d.s5 = x1 * x3 + x2 * x4;
        d.s6 = x2 * x3 + x1 * x4;
        d.s7 = x2 * x4 - x1 * x3;

        // The sun's results are saved before the second pass overwrites the working fields. The
        // moon's node is measured relative to the satellite's by the angle-difference formulas:
        // cos(a - b) for zcosh and sin(a - b) for zsinh.
        if (lsflg == 1) {
            d.ss1 = d.s1; d.ss2 = d.s2; d.ss3 = d.s3; d.ss4 = d.s4;
            d.ss5 = d.s5; d.ss6 = d.s6; d.ss7 = d.s7;
            d.sz1 = d.z1; d.sz2 = d.z2; d.sz3 = d.z3;
            d.sz11 = d.z11; d.sz12 = d.z12; d.sz13 = d.z13;
            d.sz21 = d.z21; d.sz22 = d.z22; d.sz23 = d.z23;
            d.sz31 = d.z31; d.sz32 = d.z32; d.sz33 = d.z33;
            zcosg = zcosgl;
            zsing = zsingl;
            zcosi = zcosil;
            zsini = zsinil;
            zcosh = zcoshl * d.cnodm + zsinhl * d.snodm;
            zsinh = d.snodm * zcoshl - d.cnodm * zsinhl;
            cc = c1l;
        }
    }

    // Mean anomalies of the moon and the sun at epoch. periodics advances them by kZnl and kZns
    // radians per minute, so they have to belong to the same instant as the elements.
    m.zmol = std::fmod(4.7199672 + 0.22997150 * d.day - d.gam, kTwoPi);
    m.zmos = std::fmod(6.2565837 + 0.017201977 * d.day, kTwoPi);

    // Solar terms.
    m.se2 = 2.0 * d.ss1 * d.ss6;
    m.se3 = 2.0 * d.ss1 * d.ss7;
    m.si2 = 2.0 * d.ss2 * d.sz12;
    m.si3 = 2.0 * d.ss2 * (d.sz13 - d.sz11);
    m.sl2 = -2.0 * d.ss3 * d.sz2;
    m.sl3 = -2.0 * d.ss3 * (d.sz3 - d.sz1);
    m.sl4 = -2.0 * d.ss3 * (-21.0 - 9.0 * d.emsq) * kZes;
    m.sgh2 = 2.0 * d.ss4 * d.sz32;
    m.sgh3 = 2.0 * d.ss4 * (d.sz33 - d.sz31);
    m.sgh4 = -18.0 * d.ss4 * kZes;
    m.sh2 = -2.0 * d.ss2 * d.sz22;
    m.sh3 = -2.0 * d.ss2 * (d.sz23 - d.sz21);
    // Lunar terms.
    m.ee2 = 2.0 * d.s1 * d.s6;
    m.e3 = 2.0 * d.s1 * d.s7;
    m.xi2 = 2.0 * d.s2 * d.z12;
    m.xi3 = 2.0 * d.s2 * (d.z13 - d.z11);
    m.xl2 = -2.0 * d.s3 * d.z2;
    m.xl3 = -2.0 * d.s3 * (d.z3 - d.z1);
    m.xl4 = -2.0 * d.s3 * (-21.0 - 9.0 * d.emsq) * kZel;
    m.xgh2 = 2.0 * d.s4 * d.z32;
    m.xgh3 = 2.0 * d.s4 * (d.z33 - d.z31);
    m.xgh4 = -18.0 * d.s4 * kZel;
    m.xh2 = -2.0 * d.s2 * d.z22;
    m.xh3 = -2.0 * d.s2 * (d.z23 - d.z21);
    return d;
}

// The mean elements that the secular terms and the resonance carry (dsinit's and dspace's
// outputs).
struct MeanElements {
    // Passed by reference as both input and output: the caller fills in the elements with their
    // near-earth secular part, and the deep-space functions add to them or, under resonance,
    // replace mm and nm.
    double em, argpm, inclm, mm, nm, nodem;
};

}  // namespace

// Each body contributes five corrections: to eccentricity, inclination, mean anomaly, perigee and
// node. Sun and moon are summed, the epoch values are taken off, and the result is added to the
// caller's elements in place. The node term ph still lacks its division by sin i, which is why the
// two branches at the end treat it differently.
void Propagator::Model::periodics(double t, bool init, double& ep, double& inclp, double& nodep,
                                  double& argpp, double& mp) const {
    // The sun.
    double zm = init ? zmos : zmos + kZns * t;
    // First-order equation of centre: true anomaly is roughly M + 2e sin M. For the sun at M = 90
    // degrees this adds 2 x 0.01675 = 0.0335 rad.
    double zf = zm + 2.0 * kZes * std::sin(zm);
    double sinzf = std::sin(zf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * std::cos(zf);
    const double ses = se2 * f2 + se3 * f3;
    const double sis = si2 * f2 + si3 * f3;
    const double sls = sl2 * f2 + sl3 * f3 + sl4 * sinzf;
    const double sghs = sgh2 * f2 + sgh3 * f3 + sgh4 * sinzf;
    const double shs = sh2 * f2 + sh3 * f3;
    // The moon.
    zm = init ? zmol : zmol + kZnl * t;
    zf = zm + 2.0 * kZel * std::sin(zm);
    sinzf = std::sin(zf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * std::cos(zf);
    const double sel = ee2 * f2 + e3 * f3;
    const double sil = xi2 * f2 + xi3 * f3;
    const double sll = xl2 * f2 + xl3 * f3 + xl4 * sinzf;
    const double sghl = xgh2 * f2 + xgh3 * f3 + xgh4 * sinzf;
    const double shll = xh2 * f2 + xh3 * f3;

    double pe = ses + sel;
    double pinc = sis + sil;
    double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;
    if (init) return;  // by design the periodics are zero at epoch

    pe = pe - peo;
    pinc = pinc - pinco;
    pl = pl - plo;
    pgh = pgh - pgho;
    ph = ph - pho;
    // The inclination is corrected before its sine and cosine are taken, so both the division and
    // the choice of branch below work with the perturbed value.
    inclp = inclp + pinc;
    ep = ep + pe;
    const double sinip = std::sin(inclp);
    const double cosip = std::cos(inclp);

    // Lyddane's modification for low inclinations, switched by the perturbed inclination
    // (0.2 rad = 11.46 degrees), as the revised code does.
    if (inclp >= 0.2) {
        // Away from the equator the node correction may be divided by sin i. The perigee then
        // gives back cos i times the node shift, so ph must already be divided when pgh is
        // computed.
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        argpp = argpp + pgh;
        nodep = nodep + ph;
        mp = mp + pl;
    } else {
        const double sinop = std::sin(nodep);
        const double cosop = std::cos(nodep);
        // With sin i small, ph / sin i would blow up. The correction is made instead to sin i
        // sin(node) and sin i cos(node), which stay regular down to zero inclination, and the node
        // is recovered from the pair by atan2. A perturbed inclination below zero also comes this
        // way; propagate folds it back afterwards.
        double alfdp = sinip * sinop;
        double betdp = sinip * cosop;
        const double dalf = ph * cosop + pinc * cosip * sinop;
        const double dbet = -ph * sinop + pinc * cosip * cosop;
        alfdp = alfdp + dalf;
        betdp = betdp + dbet;
        nodep = std::fmod(nodep, kTwoPi);
        const double xls = mp + argpp + pl + pgh + (cosip - pinc * sinip) * nodep;
        const double xnoh = nodep;
        nodep = std::atan2(alfdp, betdp);
        // atan2 answers between -pi and pi and may land a full turn from the old node. For
        // example, an old node of 6.2 and a new one of -0.1 differ by 6.3, more than pi, so 2 pi
        // is added and the node becomes 6.183. The turn matters because the perigee below takes
        // cos i times the node, where a spare 2 pi does not cancel.
        if (std::fabs(xnoh - nodep) > kPi) {
            if (nodep < xnoh) {
                nodep = nodep + kTwoPi;
            } else {
                nodep = nodep - kTwoPi;
            }
        }
        // The anomaly has to be updated first: the perigee is what remains of the corrected
        // longitude xls once the new anomaly and the new node term are taken away.
        mp = mp + pl;
        argpp = xls - mp - cosip * nodep;
    }
}

namespace {

// The deep-space secular rates and, for the one-day and half-day resonances, the
// resonance coefficients (dsinit). `mean` comes in as dscom left it and goes out at `t`.
void deepInit(Propagator::Model& m, const DeepCommon& d, double t, double tc, double xpidot,
              double eccsq, MeanElements& mean) {
    constexpr double q22 = 1.7891679e-6;
    constexpr double q31 = 2.1460748e-6;
    constexpr double q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6;
    constexpr double root44 = 7.3636953e-9;
    constexpr double root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7;
    constexpr double root52 = 1.1428639e-7;

    double& em = mean.em;
    double& nm = mean.nm;
    double emsq = d.emsq;
    const double cosim = d.cosim;
    const double sinim = d.sinim;

    m.irez = 0;
    // Limits in rad/min, both excluded: periods between 1200 and 1800 minutes. A geosynchronous
    // orbit, at about 1436 minutes and 0.004375 rad/min, falls inside.
    if (nm < 0.0052359877 && nm > 0.0034906585) m.irez = 1;
    // Periods of about 680 to 761 minutes, limits included, and only with an eccentricity of 0.5
    // or more. A near-circular 718-minute orbit meets the first condition but not the second,
    // keeps irez at 0 and gets the plain secular rates.
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) m.irez = 2;

    // Solar secular terms.
    const double ses = d.ss1 * kZns * d.ss5;
    const double sis = d.ss2 * kZns * (d.sz11 + d.sz13);
    const double sls = -kZns * d.ss3 * (d.sz1 + d.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = d.ss4 * kZns * (d.sz31 + d.sz33 - 6.0);
    double shs = -kZns * d.ss2 * (d.sz21 + d.sz23);
    // Within 3 degrees of the equatorial plane, prograde or retrograde, the node term is dropped,
    // because the next line divides by sin i. The moon's term below is treated the same way.
    if (mean.inclm < 5.2359877e-2 || mean.inclm > kPi - 5.2359877e-2) shs = 0.0;
    if (sinim != 0.0) shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    // Lunar secular terms.
    m.dedt = ses + d.s1 * kZnl * d.s5;
    m.didt = sis + d.s2 * kZnl * (d.z11 + d.z13);
    m.dmdt = sls - kZnl * d.s3 * (d.z1 + d.z3 - 14.0 - 6.0 * emsq);
    const double sghl = d.s4 * kZnl * (d.z31 + d.z33 - 6.0);
    double shll = -kZnl * d.s2 * (d.z21 + d.z23);
    if (mean.inclm < 5.2359877e-2 || mean.inclm > kPi - 5.2359877e-2) shll = 0.0;
    m.domdt = sgs + sghl;
    m.dnodt = shs;
    if (sinim != 0.0) {
        m.domdt = m.domdt - cosim / sinim * shll;
        m.dnodt = m.dnodt + shll / sinim;
    }

    // The secular rates applied at t.
    const double dndt = 0.0;
    const double theta = std::fmod(m.gsto + tc * kRptim, kTwoPi);
    // The constructor calls with t = 0, so these five lines leave the elements as they came; the
    // rates stored in m are what deepSecular applies later.
    em = em + m.dedt * t;
    mean.inclm = mean.inclm + m.didt * t;
    mean.argpm = mean.argpm + m.domdt * t;
    mean.nodem = mean.nodem + m.dnodt * t;
    mean.mm = mean.mm + m.dmdt * t;

    if (m.irez == 0) return;
    // (n / ke)^(2/3) is the inverse of the semi-major axis, so each further factor of aonv below
    // divides by one more earth-radius distance.
    const double aonv = std::pow(nm / kXke, kX2o3);

    if (m.irez == 2) {
        // The half-day resonance, geopotential terms.
        const double cosisq = cosim * cosim;
        const double emo = em;
        // The eccentricity polynomials are evaluated at the epoch eccentricity. em and emsq are
        // borrowed for that and put back at the end of the block, so the caller still receives its
        // own value of em.
        em = m.ecco;
        const double emsqo = emsq;
        emsq = eccsq;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g533, g521, g532;
        // The fits are split by eccentricity, with different break points for different functions.
        // At 0.70, g211 to g422 take the upper branch here, g520 the quadratic one since 0.70 is
        // not above 0.715, and g533, g521 and g532 their upper branch since 0.70 is not below 0.7.
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            if (em > 0.715) {
                g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            } else {
                g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
            }
        }
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }

        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
                            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                             0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));

        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        // temp1 starts as 3 n^2 / a^2 and gains a factor 1 / a before each new group: the 22 terms
        // use a^-2, the 32 terms a^-3, the 44 terms a^-4, and the 52 and 54 terms a^-5. The groups
        // cannot be reordered without changing the powers.
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        m.d2201 = temp * f220 * g201;
        m.d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        m.d3210 = temp * f321 * g310;
        m.d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * root44;
        m.d4410 = temp * f441 * g410;
        m.d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        m.d5220 = temp * f522 * g520;
        m.d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        m.d5421 = temp * f542 * g521;
        m.d5433 = temp * f543 * g533;
        // The resonance angle for two revolutions a day: M + 2 node - 2 theta. deepSecular undoes
        // exactly this sum when it turns the integrated angle back into a mean anomaly, so the two
        // expressions must be changed together.
        m.xlamo = std::fmod(m.mo + m.nodeo + m.nodeo - theta - theta, kTwoPi);
        m.xfact = m.mdot + m.dmdt + 2.0 * (m.nodedot + m.dnodt - kRptim) - m.noUnkozai;
        em = emo;
        emsq = emsqo;
    }

    if (m.irez == 1) {
        // The one-day resonance.
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        // del1 first holds the factor that all three coefficients share. del2 and del3 are
        // computed from it, and only then is del1 given its own value; moving that last assignment
        // up would spoil the other two.
        m.del1 = 3.0 * nm * nm * aonv * aonv;
        m.del2 = 2.0 * m.del1 * f220 * g200 * q22;
        m.del3 = 3.0 * m.del1 * f330 * g300 * q33 * aonv;
        m.del1 = m.del1 * f311 * g310 * q31 * aonv;
        // For one revolution a day the angle is M + node + perigee - theta, which matches the
        // subtraction at the end of deepSecular for this case.
        m.xlamo = std::fmod(m.mo + m.nodeo + m.argpo - theta, kTwoPi);
        m.xfact = m.mdot + xpidot - kRptim + m.dmdt + m.domdt + m.dnodt - m.noUnkozai;
    }
    nm = m.noUnkozai + dndt;
}

// The deep-space secular terms at t and the resonance, integrated in steps of 720 minutes
// (dspace). The integration goes on from where `at` says the last call stopped when t lies
// beyond it on the same side of the epoch, and starts again from the epoch otherwise, as the
// reference code does. Its steps fall on the same multiples of 720 minutes either way, each
// taken from the same values, so the result is the one a start from the epoch gives.
void deepSecular(const Propagator::Model& m, double t, MeanElements& mean, Propagator::Resonance& at) {
    constexpr double fasx2 = 0.13130908;
    constexpr double fasx4 = 2.8843198;
    constexpr double fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396;
    constexpr double g32 = 0.95240898;
    constexpr double g44 = 1.8014998;
    constexpr double g52 = 1.0508330;
    constexpr double g54 = 4.4108898;
    constexpr double stepp = 720.0;
    constexpr double stepn = -720.0;
    // Half the square of the step, 720 x 720 / 2, for the second-order Taylor term. Being a
    // square, it has the same sign for backward steps, so a change of step length has to be made
    // in all three constants.
    constexpr double step2 = 259200.0;

    const double tc = t;
    const double theta = std::fmod(m.gsto + tc * kRptim, kTwoPi);
    mean.em = mean.em + m.dedt * t;
    mean.inclm = mean.inclm + m.didt * t;
    mean.argpm = mean.argpm + m.domdt * t;
    mean.nodem = mean.nodem + m.dnodt * t;
    mean.mm = mean.mm + m.dmdt * t;
    if (m.irez == 0) return;

    // With the last stop at 1440, t = 2000 goes on from there, while t = 1000 or t = -100 starts
    // again from the epoch. Going back from 1440 to 1000 would otherwise need a step against the
    // direction of delt.
    if (at.atime == 0.0 || t * at.atime <= 0.0 || std::fabs(t) < std::fabs(at.atime)) {
        at.atime = 0.0;
        at.xni = m.noUnkozai;
        at.xli = m.xlamo;
    }
    double atime = at.atime;
    double xni = at.xni;
    double xli = at.xli;
    const double delt = t > 0.0 ? stepp : stepn;
    double ft = 0.0;
    double xndt = 0, xldot = 0, xnddt = 0;
    // Each round computes the derivatives at atime and then either stops or takes a full step, so
    // on leaving they belong to the last grid point. From the epoch, t = 1000 takes one step to
    // 720 and leaves ft = 280; t = 720 also takes one step, as 720 is not less than 720, and
    // leaves ft = 0.
    for (;;) {
        if (m.irez != 2) {
            xndt = m.del1 * std::sin(xli - fasx2) + m.del2 * std::sin(2.0 * (xli - fasx4)) +
                   m.del3 * std::sin(3.0 * (xli - fasx6));
            xldot = xni + m.xfact;
            xnddt = m.del1 * std::cos(xli - fasx2) + 2.0 * m.del2 * std::cos(2.0 * (xli - fasx4)) +
                    3.0 * m.del3 * std::cos(3.0 * (xli - fasx6));
            xnddt = xnddt * xldot;
        } else {
            // The perigee is taken at the grid time atime, not at t, so that a grid point's
            // derivatives are the same whatever time is asked for.
            const double xomi = m.argpo + m.argpdot * atime;
            const double x2omi = xomi + xomi;
            const double x2li = xli + xli;
            xndt = m.d2201 * std::sin(x2omi + xli - g22) + m.d2211 * std::sin(xli - g22) +
                   m.d3210 * std::sin(xomi + xli - g32) + m.d3222 * std::sin(-xomi + xli - g32) +
                   m.d4410 * std::sin(x2omi + x2li - g44) + m.d4422 * std::sin(x2li - g44) +
                   m.d5220 * std::sin(xomi + xli - g52) + m.d5232 * std::sin(-xomi + xli - g52) +
                   m.d5421 * std::sin(xomi + x2li - g54) + m.d5433 * std::sin(-xomi + x2li - g54);
            xldot = xni + m.xfact;
            xnddt = m.d2201 * std::cos(x2omi + xli - g22) + m.d2211 * std::cos(xli - g22) +
                    m.d3210 * std::cos(xomi + xli - g32) + m.d3222 * std::cos(-xomi + xli - g32) +
                    m.d5220 * std::cos(xomi + xli - g52) + m.d5232 * std::cos(-xomi + xli - g52) +
                    2.0 * (m.d4410 * std::cos(x2omi + x2li - g44) + m.d4422 * std::cos(x2li - g44) +
                           m.d5421 * std::cos(xomi + x2li - g54) + m.d5433 * std::cos(-xomi + x2li - g54));
            xnddt = xnddt * xldot;
        }
        if (std::fabs(t - atime) < stepp) {
            ft = t - atime;
            break;
        }
        // Angle and rate both move by a second-order Taylor step. The angle goes first because it
        // needs xldot, which was formed from the rate as it stood before the step.
        xli = xli + xldot * delt + xndt * step2;
        xni = xni + xndt * delt + xnddt * step2;
        atime = atime + delt;
    }
    // The grid point is stored, not the state at t. The remainder ft is applied to local results
    // below, so it never enters the next call's starting values.
    at.atime = atime;
    at.xni = xni;
    at.xli = xli;

    mean.nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
    if (m.irez != 1) {
        // Takes the resonance angle apart again with the node and sidereal angle at t. The mean
        // anomaly accumulated above is replaced here, not corrected.
        mean.mm = xl - 2.0 * mean.nodem + 2.0 * theta;
    } else {
        mean.mm = xl - mean.nodem - mean.argpm + theta;
    }
    const double dndt = mean.nm - m.noUnkozai;
    mean.nm = m.noUnkozai + dndt;
}

}  // namespace

// Returns string literals, so the pointer stays valid and needs no release. The final return
// answers for a value outside the listed enumerators.
const char* describe(Sgp4Error error) {
    switch (error) {
    case Sgp4Error::None: return "no error";
    case Sgp4Error::MeanEccentricity:
        return "the mean eccentricity is not between 0 and 1: no closed orbit (SGP4 error 1)";
    case Sgp4Error::MeanMotion: return "the mean motion has fallen below zero: the orbit has decayed (SGP4 error 2)";
    case Sgp4Error::PerturbedEccentricity:
        return "the perturbed eccentricity is not between 0 and 1: no closed orbit (SGP4 error 3)";
    case Sgp4Error::SemiLatusRectum:
        return "the semi-latus rectum has fallen below zero: no orbit, by an eccentricity near 1 or by decay "
               "(SGP4 error 4)";
    case Sgp4Error::Decayed: return "the orbit has decayed: the satellite is below the earth's surface (SGP4 error 6)";
    case Sgp4Error::NotFinite: return "the elements give no finite position";
    }
    return "unknown error";
}

// Builds the model in a local object and hands it to m_ once it is complete. The order is: mean
// motion and constants, rejection of impossible elements, drag and secular coefficients,
// deep-space terms, higher drag terms, and finally a trial propagation to the epoch whose result
// decides error().
Propagator::Propagator(const ElementSet& e) {
    auto model = std::make_shared<Model>();
    Model& m = *model;
    constexpr double xpdotp = 1440.0 / (2.0 * kPi);  // rev/day to rad/min
    m.bstar = e.bstar;
    m.ecco = e.eccentricity;
    m.argpo = e.argPerigeeDeg * kDeg;
    m.inclo = e.inclinationDeg * kDeg;
    m.mo = e.meanAnomalyDeg * kDeg;
    m.nodeo = e.raanDeg * kDeg;
    // Divides because xpdotp is 1440 / 2 pi, about 229.18: 15.5 rev/day gives about 0.06763
    // rad/min.
    const double noKozai = e.meanMotion / xpdotp;
    // Days since 1949 December 31 0h UT.
    const double epoch = julianDate(e.epochUnix) - 2433281.5;

    const double ss = 78.0 / kEarthRadiusKm + 1.0;
    const double qzms2ttemp = (120.0 - 78.0) / kEarthRadiusKm;
    const double qzms2t = qzms2ttemp * qzms2ttemp * qzms2ttemp * qzms2ttemp;

    // initl: the Brouwer mean motion from the Kozai one, and the orbit's constants.
    const double eccsq = m.ecco * m.ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(m.inclo);
    const double cosio2 = cosio * cosio;
    // ak is a first semi-major axis from the Kozai motion. The J2 correction del is worked out
    // with it, then again with the improved axis adel, and the second value is the one that
    // converts the motion.
    const double ak = std::pow(kXke / noKozai, kX2o3);
    const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    m.noUnkozai = noKozai / (1.0 + del);
    const double ao = std::pow(kXke / m.noUnkozai, kX2o3);
    const double sinio = std::sin(m.inclo);
    const double po = ao * omeosq;
    const double con42 = 1.0 - 5.0 * cosio2;
    m.con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1.0 - m.ecco);
    m.gsto = gmst(epoch + 2433281.5);

    // An element set that cannot start: no closed orbit, or a mean motion that is not one.
    if (!(m.ecco >= 0.0 && m.ecco < 1.0) || !(noKozai > 0.0) || !std::isfinite(ao)) {
        // The conditions are written as negations so that a NaN fails them too. The arithmetic
        // above has already run on bad values, but its results are dropped with the local model.
        // m_ stays empty, which is why deepSpace and periodMinutes test it; where both elements
        // are bad, the mean motion is the one reported.
        initError_ = !(noKozai > 0.0) ? Sgp4Error::MeanMotion : Sgp4Error::MeanEccentricity;
        return;
    }

    // rp is the perigee distance in earth radii, and the limit is about 1.0345. An rp of 1.03 is a
    // height of 191 km and gets the shortened drag terms.
    m.simple = rp < 220.0 / kEarthRadiusKm + 1.0;
    double sfour = ss;
    double qzms24 = qzms2t;
    const double perige = (rp - 1.0) * kEarthRadiusKm;
    // For perigees below 156 km the values of s and qoms2t are altered.
    if (perige < 156.0) {
        // Both changes join smoothly: at 156 km perige - 78 equals the standard 78, and at 98 km
        // it equals the floor of 20. A perigee of 140 km gives 62, so s becomes 1 + 62 / 6378.135,
        // about 1.00972. sfour is in km until the last line of the block, and qzms24 has to be
        // computed before that conversion.
        sfour = perige - 78.0;
        if (perige < 98.0) sfour = 20.0;
        const double qzms24temp = (120.0 - sfour) / kEarthRadiusKm;
        qzms24 = qzms24temp * qzms24temp * qzms24temp * qzms24temp;
        sfour = sfour / kEarthRadiusKm + 1.0;
    }
    const double pinvsq = 1.0 / posq;

    const double tsi = 1.0 / (ao - sfour);
    m.eta = ao * m.ecco * tsi;
    const double etasq = m.eta * m.eta;
    const double eeta = m.ecco * m.eta;
    // eta exceeds 1 when the perigee lies below s, making 1 - eta^2 negative. The absolute value
    // keeps the 3.5 power below a real number.
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * m.noUnkozai *
                       (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * kJ2 * tsi / psisq * m.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    m.cc1 = m.bstar * cc2;
    double cc3 = 0.0;
    // Skipped for nearly circular orbits, where dividing by the eccentricity would inflate the
    // term; cc3 and with it omgcof stay zero. xmcof below has the same limit, as eeta contains the
    // eccentricity too.
    if (m.ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * kJ3oJ2 * m.noUnkozai * sinio / m.ecco;
    m.x1mth2 = 1.0 - cosio2;
    m.cc4 = 2.0 * m.noUnkozai * coef1 * ao * omeosq *
            (m.eta * (2.0 + 0.5 * etasq) + m.ecco * (0.5 + 2.0 * etasq) -
             kJ2 * tsi / (ao * psisq) *
                 (-3.0 * m.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                  0.75 * m.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * m.argpo)));
    m.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * kJ2 * pinvsq * m.noUnkozai;
    const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
    const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * m.noUnkozai;
    m.mdot = m.noUnkozai + 0.5 * temp1 * rteosq * m.con41 +
             0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    m.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    m.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    const double xpidot = m.argpdot + m.nodedot;
    m.omgcof = m.bstar * cc3 * std::cos(m.argpo);
    m.xmcof = 0.0;
    if (m.ecco > 1.0e-4) m.xmcof = -kX2o3 * coef * m.bstar / eeta;
    m.nodecf = 3.5 * omeosq * xhdot1 * m.cc1;
    m.t2cof = 1.5 * m.cc1;
    // Division by zero guarded for an inclination of 180 degrees.
    if (std::fabs(cosio + 1.0) > 1.5e-12) {
        m.xlcof = -0.25 * kJ3oJ2 * sinio * (3.0 + 5.0 * cosio) / (1.0 + cosio);
    } else {
        m.xlcof = -0.25 * kJ3oJ2 * sinio * (3.0 + 5.0 * cosio) / kTemp4;
    }
    m.aycof = -0.5 * kJ3oJ2 * sinio;
    const double delmotemp = 1.0 + m.eta * std::cos(m.mo);
    m.delmo = delmotemp * delmotemp * delmotemp;
    m.sinmao = std::sin(m.mo);
    m.x7thm1 = 7.0 * cosio2 - 1.0;

    // Deep space: periods of 225 minutes and more.
    if (2.0 * kPi / m.noUnkozai >= 225.0) {
        // Reached when the Brouwer motion is 6.4 rev/day or less (1440 / 225). simple is set as
        // well, so the higher drag terms further down are skipped and propagate takes its short
        // path.
        m.deepSpace = true;
        m.simple = true;
        const double tc = 0.0;
        const double inclm = m.inclo;
        const DeepCommon d = deepCommon(epoch, m.ecco, m.argpo, tc, m.inclo, m.nodeo, m.noUnkozai, m);
        // The periodics at epoch are zero by design and leave the elements as they are; their
        // epoch values (peo ...) stay zero, as in the reference code.
        MeanElements mean{d.em, 0.0, inclm, 0.0, d.nm, 0.0};
        deepInit(m, d, 0.0, tc, xpidot, eccsq, mean);
    }

    if (!m.simple) {
        // Coefficients of the higher powers of time in the drag polynomials: d2 to d4 act on the
        // semi-major axis, and t3cof to t5cof on the mean longitude. For simple models they keep
        // their zeros and propagate does not read them.
        const double cc1sq = m.cc1 * m.cc1;
        m.d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = m.d2 * tsi * m.cc1 / 3.0;
        m.d3 = (17.0 * ao + sfour) * temp;
        m.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * m.cc1;
        m.t3cof = m.d2 + 2.0 * cc1sq;
        m.t4cof = 0.25 * (3.0 * m.d3 + m.cc1 * (12.0 * m.d2 + 10.0 * cc1sq));
        m.t5cof = 0.2 * (3.0 * m.d4 + 12.0 * m.cc1 * m.d3 + 6.0 * m.d2 * m.d2 + 15.0 * cc1sq * (2.0 * m.d2 + cc1sq));
    }

    // Has to come before the trial propagation, which reads the model through m_.
    m_ = std::move(model);
    // The reference code propagates to the epoch at the end of its initialisation and keeps
    // the error that gives.
    StateVector atEpoch;
    // Cleared first because propagate returns a standing initError_ at once. If the epoch itself
    // fails, the error is kept and every later call returns it without computing.
    initError_ = Sgp4Error::None;
    initError_ = propagate(0.0, atEpoch);
}

bool Propagator::deepSpace() const { return m_ && m_->deepSpace; }

double Propagator::periodMinutes() const { return m_ ? kTwoPi / m_->noUnkozai : 0.0; }

// Takes minutes from epoch, negative before it. The stages run in a fixed order: secular and drag
// terms, deep-space secular terms, lunar-solar periodics, long-period terms, Kepler's equation,
// short-period terms, then vectors in km and km/s. An early error leaves out untouched; Decayed
// and NotFinite are found after out has been written, so callers must look at the return value
// first.
Sgp4Error Propagator::propagate(double t, StateVector& out) const {
    if (initError_ != Sgp4Error::None) return initError_;
    const Model& m = *m_;
    // Converts canonical speed to km/s: 6378.135 x 0.0743669 / 60 is about 7.905.
    const double vkmpersec = kEarthRadiusKm * kXke / 60.0;

    // Secular gravity and atmospheric drag.
    const double xmdf = m.mo + m.mdot * t;
    const double argpdf = m.argpo + m.argpdot * t;
    const double nodedf = m.nodeo + m.nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + m.nodecf * t2;
    // tempa scales the semi-major axis through its square, tempe is taken off the eccentricity,
    // and templ, times the mean motion, is added to the mean longitude. At t = 0 they are 1, 0 and
    // 0.
    double tempa = 1.0 - m.cc1 * t;
    double tempe = m.bstar * m.cc4 * t;
    double templ = m.t2cof * t2;

    if (!m.simple) {
        const double delomg = m.omgcof * t;
        const double delmtemp = 1.0 + m.eta * std::cos(xmdf);
        const double delm = m.xmcof * (delmtemp * delmtemp * delmtemp - m.delmo);
        const double temp = delomg + delm;
        // What the anomaly gains the perigee loses, so their sum, and with it the mean longitude,
        // is unchanged. The sine in tempe below uses the updated anomaly, so this has to stay
        // ahead of it.
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - m.d2 * t2 - m.d3 * t3 - m.d4 * t4;
        tempe = tempe + m.bstar * m.cc5 * (std::sin(mm) - m.sinmao);
        templ = templ + m.t3cof * t3 + t4 * (m.t4cof + t * m.t5cof);
    }

    MeanElements mean{m.ecco, argpm, m.inclo, mm, m.noUnkozai, nodem};
    // Updates resonance_ although propagate is const: the integrator's last grid point is kept
    // between calls to save steps. Times asked for in growing distance from the epoch profit; a
    // return towards it starts the integration again.
    if (m.deepSpace) deepSecular(m, t, mean, resonance_);
    double nm = mean.nm;
    double em = mean.em;
    const double inclm = mean.inclm;
    argpm = mean.argpm;
    mm = mean.mm;
    nodem = mean.nodem;

    // Must precede the power below, which has no real value for a negative base. A NaN passes this
    // test and is caught through am a few lines on.
    if (nm <= 0.0) return Sgp4Error::MeanMotion;
    const double am = std::pow(kXke / nm, kX2o3) * tempa * tempa;
    // The motion is recomputed from the shrunken axis so that the two stay consistent. With tempa
    // = 0.99 the axis falls by the factor 0.9801 and the motion rises by 1 / 0.99^3, about 1.0306.
    nm = kXke / std::pow(am, 1.5);
    em = em - tempe;
    if (em >= 1.0 || em < -0.001 || !std::isfinite(am)) return Sgp4Error::MeanEccentricity;
    // Drag can push a nearly circular orbit's eccentricity slightly below zero. Values from -0.001
    // up are accepted and lifted to this floor: 0.0001 less 0.0005 gives -0.0004, which becomes
    // 0.000001.
    if (em < 1.0e-6) em = 1.0e-6;
    mm = mm + m.noUnkozai * templ;
    // The longitude is summed before its parts are reduced, and the anomaly is then recovered from
    // the reduced angles. fmod keeps the sign of its argument, so these angles can be negative.
    double xlm = mm + argpm + nodem;
    nodem = std::fmod(nodem, kTwoPi);
    argpm = std::fmod(argpm, kTwoPi);
    xlm = std::fmod(xlm, kTwoPi);
    mm = std::fmod(xlm - argpm - nodem, kTwoPi);

    // Lunar-solar periodics.
    double ep = em;
    double xincp = inclm;
    double argpp = argpm;
    double nodep = nodem;
    double mp = mm;
    double sinip = std::sin(inclm);
    double cosip = std::cos(inclm);
    double aycof = m.aycof;
    double xlcof = m.xlcof;
    if (m.deepSpace) {
        m.periodics(t, false, ep, xincp, nodep, argpp, mp);
        if (xincp < 0.0) {
            // A negative inclination describes the same orbit as the positive one with the node
            // turned half a revolution and the perigee turned back by as much. This must be done
            // before the sine and cosine are taken below.
            xincp = -xincp;
            nodep = nodep + kPi;
            argpp = argpp - kPi;
        }
        if (ep < 0.0 || ep > 1.0) return Sgp4Error::PerturbedEccentricity;
        sinip = std::sin(xincp);
        cosip = std::cos(xincp);
        // The constructor's aycof and xlcof belong to the epoch inclination. For deep space they
        // are recomputed from the perturbed one, with the same guard near 180 degrees; near-earth
        // orbits keep the stored values.
        aycof = -0.5 * kJ3oJ2 * sinip;
        if (std::fabs(cosip + 1.0) > 1.5e-12) {
            xlcof = -0.25 * kJ3oJ2 * sinip * (3.0 + 5.0 * cosip) / (1.0 + cosip);
        } else {
            xlcof = -0.25 * kJ3oJ2 * sinip * (3.0 + 5.0 * cosip) / kTemp4;
        }
    }

    // Long-period periodics.
    const double axnl = ep * std::cos(argpp);
    double temp = 1.0 / (am * (1.0 - ep * ep));
    // The eccentricity is carried as the pair e cos(perigee) and e sin(perigee), which stays well
    // defined when the orbit is nearly circular. The J3 long-period term is added to the sine part
    // here and to the longitude in the next line.
    const double aynl = ep * std::sin(argpp) + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;

    // Kepler's equation.
    const double u = std::fmod(xl - nodep, kTwoPi);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = 0, coseo1 = 0;
    // Newton's method for eccentric anomaly plus argument of perigee. The starting tem5 of 9999.9
    // forces at least one round; ten rounds are the limit, after which the last value is used as
    // it stands. sineo1 and coseo1 belong to the angle before the final correction, which is below
    // 1e-12 once the method has converged.
    for (int ktr = 1; std::fabs(tem5) >= 1.0e-12 && ktr <= 10; ++ktr) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        // Near an eccentricity of 1 the divisor gets small and a step could overshoot widely, so
        // each correction is held to 0.95 rad either way.
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    // Negative when the long-period terms have carried the eccentricity vector's length beyond 1.
    // The test comes before the square roots of pl and 1 - el2, which would give NaN.
    if (pl < 0.0) return Sgp4Error::SemiLatusRectum;

    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    // Sine and cosine of the argument of latitude, from which atan2 takes the angle in the right
    // quadrant. They also give the double-angle values below without further trigonometric calls.
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;

    double con41 = m.con41, x1mth2 = m.x1mth2, x7thm1 = m.x7thm1;
    if (m.deepSpace) {
        const double cosisq = cosip * cosip;
        // The inclination factors stored in the model are for the epoch. Deep-space orbits need
        // them for the perturbed inclination, so the copies are replaced and the shared model is
        // left alone.
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }
    // From here the J2 short-period corrections are added to radius, argument of latitude, node,
    // inclination and the two speed components. sin2u and cos2u were taken from the uncorrected
    // angle, so changing su in the next line does not affect the lines after it.
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su = su - 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / kXke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / kXke;

    // Orientation vectors.
    const double sinsu = std::sin(su);
    const double cossu = std::cos(su);
    const double snod = std::sin(xnode);
    const double cnod = std::cos(xnode);
    const double sini = std::sin(xinc);
    const double cosi = std::cos(xinc);
    // Builds two unit vectors: u points from the earth's centre to the satellite, and v lies in
    // the orbital plane at right angles to it, in the direction of motion. Position is the radius
    // along u; velocity is the radial speed along u plus the transverse speed along v.
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;

    const double mr = mrt * kEarthRadiusKm;
    out.r[0] = mr * ux;
    out.r[1] = mr * uy;
    out.r[2] = mr * uz;
    out.v[0] = (mvt * ux + rvdot * vx) * vkmpersec;
    out.v[1] = (mvt * uy + rvdot * vy) * vkmpersec;
    out.v[2] = (mvt * uz + rvdot * vz) * vkmpersec;

    // mrt is in earth radii, so below 1 means closer to the centre than 6378.135 km. A NaN is not
    // less than 1 and goes on to the loop, which reports it as NotFinite.
    if (mrt < 1.0) return Sgp4Error::Decayed;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(out.r[i]) || !std::isfinite(out.v[i])) return Sgp4Error::NotFinite;
    }
    return Sgp4Error::None;
}

}  // namespace rp::orbit
