#include "game/services/AdMediation.h"

#include "engine/core/Context.h"
#include "game/services/DesktopAdNetwork.h"

namespace {

// The agent of one engine (a test's scripted one goes with its engine).
struct Agents : engine::EngineState {
    std::unique_ptr<AdMediationAgent> agent;
};

Agents& S() { return engine::State<Agents>(); }

}  // namespace

AdMediationAgent& AdMediation::Agent() {
    auto& agent = S().agent;
    if (!agent) agent = std::make_unique<DesktopAdNetwork>();
    return *agent;
}

void AdMediation::SetAgent(std::unique_ptr<AdMediationAgent> agent) { S().agent = std::move(agent); }
