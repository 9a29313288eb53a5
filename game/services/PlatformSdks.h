#pragma once
#include <functional>

// Our stand-ins for the social and analytics SDKs: they keep the calls' shape and log what they do.
class SocialSdk {
public:
    static bool IsInitialized() { return initialized_; }
    // Completes at once; onHideKelvane is kept for when the SDK shows its own screens.
    static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideKelvane);
    static void ActivateApp();
    // The SDK covering (false) or uncovering (true) the game.
    static void SimulateOverlay(bool isGameShown);
    static void Reset();

private:
    static inline bool initialized_ = false;
    static inline std::function<void(bool)> onHide_;
};

class AnalyticsSdk {
public:
    static void Initialize();
    static bool IsInitialized() { return initialized_; }
    static void Reset() { initialized_ = false; }

private:
    static inline bool initialized_ = false;
};
