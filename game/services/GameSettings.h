#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Settings of this build kept out of code: the legal page addresses and the ad network's
// application key. Read from assets/Resources/settings.json; a "settings.json" in the persistent
// data directory overrides single keys (for a test install or a store build).
struct GameSettings {
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;        // the consent panel's privacy page
    std::string secondPrivacyPolicyUrl;  // the privacy button's page
    // The ad network's application key: 9 lower-case hexadecimal characters, or empty when no
    // valid one is set. A secret of the account: never logged or shown.
    std::string adAppKey;

    static bool IsValidAdAppKey(std::string_view key);

    static constexpr size_t maxFileBytes = size_t(1) << 20;

    static const GameSettings& Get();
    // Takes the keys a settings text sets into `into`; false (with error) when the text is not a
    // JSON object. A refused adAppKey leaves `into`'s key and names the key (not its value) in error.
    static bool Read(const std::string& text, GameSettings& into, std::string& error);
    // Forgets the loaded values (tests, data dir change).
    static void Reload();
};
