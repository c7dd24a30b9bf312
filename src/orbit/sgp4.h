// SGP4 with its deep-space part (SDP4, for periods of 225 minutes and more), after
// Spacetrack Report #3 as revised by Vallado, Crawford, Hujsak and Kelso, "Revisiting
// Spacetrack Report #3" (AIAA 2006-6753), with the WGS-72 constants the element sets are made
// for, and the authors' improved mode ('i'). Positions and velocities come out in the
// true-equator, mean-equinox (TEME) frame of the epoch, in km and km/s.
#pragma once

#include <memory>

#include "orbit/elements.h"

namespace rp::orbit {

// The reference code's error numbers.
enum class Sgp4Error {
    None = 0,
    MeanEccentricity = 1,       // mean eccentricity out of [0, 1), or semi-major axis under 0.95 earth radii
    MeanMotion = 2,             // mean motion less than 0
    PerturbedEccentricity = 3,  // perturbed eccentricity out of [0, 1]
    SemiLatusRectum = 4,        // semi-latus rectum less than 0
    Decayed = 6,                // the orbit has decayed: the satellite is below the earth's surface
    NotFinite = 7,              // not the reference code's: the arithmetic gave no finite number
};

// A clear sentence for the error, in lower case ("the orbit has decayed").
const char* describe(Sgp4Error error);

struct StateVector {
    double r[3] = {0, 0, 0};  // km, TEME
    double v[3] = {0, 0, 0};  // km/s, TEME
};

// The propagator of one element set. Made once (the initialisation is most of the work), then
// asked for any time. For the 12 h and 24 h orbits it keeps, as the reference code does, the
// place where the resonance integration stopped: a call later than the last goes on from
// there, an earlier one (or one on the other side of the epoch) starts again from the epoch.
// The steps are the same either way, so every call gives, to the bit, what a fresh propagator
// gives, whatever was asked before: one propagator serves callers at different times. Its
// calls are const but change that place, so two threads share none: each takes a copy.
class Propagator {
public:
    Propagator() = default;
    explicit Propagator(const ElementSet& elements);
    // Where the elements cannot be propagated at all; None otherwise.
    Sgp4Error error() const { return initError_; }
    bool deepSpace() const;
    // Minutes of the elements' period (2 pi / mean motion).
    double periodMinutes() const;
    // The state `minutes` after the epoch (negative before it), or the error that stops it.
    Sgp4Error propagate(double minutes, StateVector& out) const;

    struct Model;  // the initialised constants (in sgp4.cpp)
    // Where the resonance integration stopped: minutes after the epoch (a multiple of 720,
    // 0 for none yet), the mean motion and the resonance angle there.
    struct Resonance {
        double atime = 0, xni = 0, xli = 0;
    };

private:
    Sgp4Error initError_ = Sgp4Error::MeanEccentricity;
    std::shared_ptr<const Model> m_;
    mutable Resonance resonance_;
};

}  // namespace rp::orbit
