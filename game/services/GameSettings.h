#pragma once
#include <string>

// Settings of this build kept out of code: the legal page addresses. Read from
// assets/Resources/settings.json; a "settings.json" in the persistent data directory overrides
// single keys (for a test install or a store build).
struct GameSettings {
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;        // the consent panel's privacy page
    std::string secondPrivacyPolicyUrl;  // the privacy button's page

    static const GameSettings& Get();
    // Forgets the loaded values (tests, data dir change).
    static void Reload();
};
