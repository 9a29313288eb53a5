#pragma once
#include <functional>

#include "engine/core/Context.h"

// Our stand-ins for the social and analytics SDKs: they keep the calls' shape and log what they do.
class SocialSdk {
public:
    static bool IsInitialized() { return S().initialized; }
    // Completes at once; onHideKelvane is kept for when the SDK shows its own screens.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideKelvane);
    static void ActivateApp();
    // The SDK covering (false) or uncovering (true) the game.
    static void SimulateOverlay(bool isGameShown);

private:
    // What the SDK keeps, per engine (a real one is per process; tests and parallel matches want
    // a fresh one with each engine).
    struct Session : engine::EngineState {
        bool initialized = false;
        std::function<void(bool)> onHide;
    };
    static Session& S() { return engine::State<Session>(); }
};

class AnalyticsSdk {
public:
    static void Initialize();
    static bool IsInitialized() { return S().initialized; }

private:
    struct Session : engine::EngineState {
        bool initialized = false;
    };
    static Session& S() { return engine::State<Session>(); }
};
