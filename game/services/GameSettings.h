#pragma once
#include <cstddef>
#include <string>

// Settings of this build kept out of code: the legal page addresses. Read from
// assets/Resources/settings.json; a "settings.json" in the persistent data directory overrides
// single keys (for a test install or a store build).
struct GameSettings {
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;        // the consent panel's privacy page
    std::string secondPrivacyPolicyUrl;  // the privacy button's page

    static constexpr size_t maxFileBytes = size_t(1) << 20;

    static const GameSettings& Get();
    // Takes the keys a settings text sets into `into`; false (with error) when the text is not a
    // JSON object.
    static bool Read(const std::string& text, GameSettings& into, std::string& error);
    // Forgets the loaded values (tests, data dir change).
    static void Reload();
};
