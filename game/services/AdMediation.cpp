#include "game/services/AdMediation.h"

#include "game/services/DesktopAdNetwork.h"

namespace {

struct State {
    std::unique_ptr<AdMediationAgent> agent;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

AdMediationAgent& AdMediation::Agent() {
    auto& agent = S().agent;
    if (!agent) agent = std::make_unique<DesktopAdNetwork>();
    return *agent;
}

void AdMediation::SetAgent(std::unique_ptr<AdMediationAgent> agent) { S().agent = std::move(agent); }
