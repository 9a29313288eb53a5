#pragma once

namespace ZevurEzad::Units {

// Tuning of a leader's AI; percentSmartChoices changes at run time.
struct AiOptions {
    float downtime = 0.2f;
    float roamingDistance = 50;
    int percentSmartChoices = 85;
    int percentToDumbOnLink = 4;
    float secondsToRecover1Percent = 1;
};

}  // namespace ZevurEzad::Units
